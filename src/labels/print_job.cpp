// The print job's output step and the printer port operations it relies on.
#include "labels/print_job.h"

#include <cerrno>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "devices/devices.h"
#include "devices/printer_port.h"
#include "files/fd_write.h"
#include "files/text_file.h"
#include "model/panels.h"
#include "process/exit_codes.h"
#include "process/halt.h"
#include "process/signals.h"
#include "process/voice.h"
#include "screen/error_box.h"

namespace torven {

namespace {

constexpr std::string_view kPrinterErrorMessage = " Printer error - ";
constexpr std::string_view kPrintLabelWhere = "PrintLabel";
constexpr std::string_view kSendPrinterInitWhere = "SendPrinterInit";
constexpr std::uint16_t kBeepHz = 400;
constexpr std::uint32_t kBeepMs = 200;
constexpr std::uint16_t kCheckToneHz = 200;
constexpr std::uint32_t kCheckToneMs = 100;
constexpr int kPrinterChecks = 3;
constexpr char kPrinterFailure[] = "Program terminated - printer error !";

// Whether the printer of port (none when not bound) is ready; its status byte in status.
bool PortReady(PrinterPort* port, std::uint8_t& status) {
  status = port != nullptr ? port->Status() : kStatusNoDevice;
  return status == kStatusReady;
}

// Why the printer on biosPort is not ready, with status its last status byte: the port's own
// reason when it has one.
std::string NotReadyLine(int biosPort, std::uint8_t status) {
  std::string line = "printer error on LPT" + std::to_string(biosPort + 1) + ": ";
  PrinterPort* port = BoundPort(biosPort);
  if (port == nullptr) return line + "no printer is bound to it";
  std::string failure = port->Failure();
  return line +
         (failure.empty() ? port->Target() + ": " + std::string(NotReadyText(status)) : failure);
}

[[noreturn]] void PortFailed(int err, std::string_view subject) {
  RunError(RunTimeErrorFromErrno(err, false), kSendPrinterInitWhere,
           std::string(subject) + ": " + PortErrorText(err));
}

// One record at the end of the ".QSL" file: its own initialisation line, then the label.
void SendToFile(const LabelJob& job) {
  TextFile qslFile(kPrintLabelWhere);
  qslFile.Bind(job.qslFileName);
  qslFile.Append();
  qslFile.WriteLine(job.printerInit);
  qslFile.Write(WriteLabel(job.content, job.shape));
  qslFile.Close();
  // The record is in the file: a stop during the tone must not end the program before the
  // caller has recorded the label as printed (in the log, too).
  StopsDeferred untilRecorded;
  Beep();
}

}  // namespace

LabelContent LabelContentOf(const ContactEntry& contact, const UserProfile& profile,
                            std::string_view date) {
  return LabelContent{contact.HisCall, date,           contact.Time, contact.Band,
                      contact.Mode,    contact.Rst,    profile.Rig,  profile.Antenna,
                      profile.OwnName, profile.OwnCall};
}

LabelShape LabelShapeOf(const LabelSettings& label) {
  return LabelShape{label.LabelSize, label.UserRows, label.UserFont};
}

std::vector<LabelContact> LabelContactsOf(const ContactEntry& contact, std::string_view firstDate,
                                          const LabelExtras& extras,
                                          std::vector<std::string>& dates) {
  if (extras.others.empty()) return {};
  dates.assign(1, std::string(firstDate));
  for (const ContactEntry& other : extras.others) dates.push_back(DashedDate(other.Date));
  std::vector<LabelContact> contacts{
      {dates[0], contact.Time, contact.Band, contact.Mode, contact.Rst}};
  for (std::size_t i = 0; i < extras.others.size(); ++i) {
    const ContactEntry& other = extras.others[i];
    contacts.push_back({dates[i + 1], other.Time, other.Band, other.Mode, other.Rst});
  }
  return contacts;
}

void AddExtras(LabelContent& content, const LabelExtras* extras,
               std::span<const LabelContact> contacts) {
  if (extras == nullptr) return;
  content.Manager = extras->manager;
  content.Request = extras->request;
  content.Contacts = contacts;
}

void PrintLabel(const PrintSource& source, PrintRecord record) {
  if (!source.contact.Date.empty()) record.labelDate = DashedDate(source.contact.Date);
  RecordPrintedCall(record.printed, source.contact.HisCall);
  const OutputTarget& output = source.output;
  LabelContent content = LabelContentOf(source.contact, source.profile, record.labelDate);
  std::vector<std::string> dates;
  std::vector<LabelContact> contacts;
  if (source.extras != nullptr)
    contacts = LabelContactsOf(source.contact, record.labelDate, *source.extras, dates);
  AddExtras(content, source.extras, contacts);
  const std::string init = PrinterInitFor(source.label);
  SendLabel(LabelJob{content, LabelShapeOf(source.label), init, output.OutputKind == kToFile,
                     output.BiosPort, output.PrinterDevice, source.qslFileName});
}

void CheckPrinterOrEnd(int biosPort, bool& printerError) {
  std::uint8_t status = 0;
  for (int check = 0; check < kPrinterChecks; ++check) {
    printerError = !PortReady(BoundPort(biosPort), status);
    if (printerError) ShowError(kPrinterErrorMessage);
    Tone(kCheckToneHz);
    Pause(kCheckToneMs);
    ToneOff();
    if (!printerError) return;
  }
  SetWindow(kWholeScreen);
  ResetAttr();
  ClearWindow();
  WriteText(kPrinterFailure);
  WriteLineEnd();
  // The screen is gone with the terminal: the reason stays after it, and the caller's script
  // learns that the label is not out.
  HaltWithReason(kExitFailure, kPrinterFailure, Voiced(NotReadyLine(biosPort, status)));
}

bool CheckPrinter(int biosPort) {
  std::uint8_t status = 0;
  bool ready = PortReady(BoundPort(biosPort), status);
  if (!ready) ShowError(kPrinterErrorMessage);
  return ready;
}

void SendPrinterInit(std::string_view printerInit, int biosPort) {
  PrinterPort* port = BoundPort(biosPort);
  if (port == nullptr) PortFailed(ENODEV, "LPT" + std::to_string(biosPort + 1));
  for (char byte : printerInit) {
    if (int err = port->PrintByte(static_cast<std::uint8_t>(byte)); err != 0) {
      PortFailed(err, port->Target());
    }
  }
}

// The label through the DOS printer device, which hands it on at every write.
void SendToPrinter(std::string_view printerInit, std::string_view label, int biosPort,
                   std::string_view printerDevice) {
  SendPrinterInit(printerInit, biosPort);
  TextFile printerFile(kPrintLabelWhere);
  printerFile.Bind(printerDevice);
  printerFile.Append();
  printerFile.Write(label);
  printerFile.Close();
}

void Beep() {
  Tone(kBeepHz);
  Pause(kBeepMs);
  ToneOff();
}

void SendLabel(const LabelJob& job) {
  if (job.toFile) {
    SendToFile(job);
  } else {
    SendToPrinter(job.printerInit, WriteLabel(job.content, job.shape), job.biosPort,
                  job.printerDevice);
  }
}

}  // namespace torven
