// The print job's output step and the printer port operations it relies on.
#include "labels/print_job.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/devices.h"
#include "platform/halt.h"
#include "platform/printer_port.h"
#include "platform/text_file.h"
#include "screen/error_box.h"

namespace torven {

namespace {

constexpr std::string_view kPrinterErrorMessage = " Printer error - ";
constexpr std::string_view kPrintLabelWhere = "PrintLabel";
constexpr std::string_view kSendPrinterInitWhere = "SendPrinterInit";
constexpr std::uint16_t kBeepHz = 400;
constexpr std::uint32_t kBeepMs = 200;

[[noreturn]] void PortFailed(int err, std::string_view subject) {
  RunError(DosErrorFromErrno(err, false), kSendPrinterInitWhere,
           std::string(subject) + ": " + std::strerror(err));
}

// The label through the DOS printer device, which hands it on at every write.
void SendToPrinter(const LabelJob& job) {
  SendPrinterInit(job.printerInit, job.biosPort);
  TextFile printer(kPrintLabelWhere);
  printer.Bind(job.printerDevice);
  printer.Append();
  printer.Write(WriteLabel(job.content, job.shape));
  printer.Close();
}

// One record at the end of the ".QSL" file: its own initialisation line, then the label.
void SendToFile(const LabelJob& job) {
  TextFile qsl(kPrintLabelWhere);
  qsl.Bind(job.qslFileName);
  qsl.Append();
  qsl.WriteLine(job.printerInit);
  qsl.Write(WriteLabel(job.content, job.shape));
  qsl.Close();
  Beep();
}

}  // namespace

bool CheckPrinter(int biosPort) {
  PrinterPort* port = BoundPort(biosPort);
  bool ready = port != nullptr && port->Status() == kStatusReady;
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

void Beep() {
  Tone(kBeepHz);
  Pause(kBeepMs);
  ToneOff();
}

void SendLabel(const LabelJob& job) {
  if (job.toFile) {
    SendToFile(job);
  } else {
    SendToPrinter(job);
  }
}

}  // namespace torven
