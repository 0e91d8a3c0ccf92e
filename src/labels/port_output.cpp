// The printer port's side of a label and the probe of a chosen port, with the run-time errors of
// a failed hand-over.
#include "labels/port_output.h"

#include <cerrno>
#include <cstdint>
#include <span>
#include <string>

#include "devices/lpt_ports.h"
#include "files/fd_write.h"
#include "process/halt.h"

namespace torven {

namespace {

constexpr std::string_view kInitWhere = "SendPrinterInit";

[[noreturn]] void PortFailed(int err, std::string_view where, std::string_view subject) {
  RunError(RunTimeErrorFromErrno(err, false), where,
           std::string(subject) + ": " + PortErrorText(err));
}

// The port as the DOS device it stands for and what it is bound to.
std::string DeviceAndTarget(int number, const PrinterPort& port) {
  return std::string(kPrinterDeviceNames[number]) + " (" + port.Target() + ")";
}

// Gives up the port's job unless it was closed: a failure or a stop leaves no part of the label
// held back in the port for the next one.
class OpenJob {
 public:
  explicit OpenJob(PrinterPort& port) : port_(&port) {}
  ~OpenJob() {
    if (port_ != nullptr) port_->Abandon();
  }
  OpenJob(const OpenJob&) = delete;
  OpenJob& operator=(const OpenJob&) = delete;
  // The port as the job left it; it is no longer given up.
  PrinterPort& Release() {
    PrinterPort& port = *port_;
    port_ = nullptr;
    return port;
  }
  void Abandon() {
    if (port_ != nullptr) Release().Abandon();
  }

 private:
  PrinterPort* port_;
};

}  // namespace

void PortOutput::Send(std::string_view printerInit, std::string_view text) {
  SendInit(printerInit);
  SendText(text);
}

void PortOutput::SendInit(std::string_view printerInit) {
  if (port_ == nullptr) PortFailed(ENODEV, kInitWhere, kPrinterDeviceNames[number_]);
  for (char byte : printerInit) {
    if (int err = port_->PrintByte(static_cast<std::uint8_t>(byte)); err != 0)
      PortFailed(err, kInitWhere, port_->Target());
  }
}

void PortOutput::SendText(std::string_view text) {
  if (int err = port_->Open(); err != 0) TextFailed(err);
  OpenJob job(*port_);
  if (!text.empty()) {
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                        text.size());
    if (int err = port_->Write(bytes); err != 0) {
      job.Abandon();
      TextFailed(err);
    }
  }
  if (int err = job.Release().Close(); err != 0) TextFailed(err);
}

void PortOutput::TextFailed(int err) {
  PortFailed(err, kLabelOutputWhere, DeviceAndTarget(number_, *port_));
}

// Nothing is given up after a failure: a failed open leaves no job, and an empty one holds
// nothing back.
void ProbePort(PrinterPort* port, int number, std::string_view where) {
  if (port == nullptr) PortFailed(ENODEV, where, kPrinterDeviceNames[number]);
  if (int err = port->Open(); err != 0) PortFailed(err, where, DeviceAndTarget(number, *port));
  if (int err = port->Close(); err != 0) PortFailed(err, where, DeviceAndTarget(number, *port));
}

}  // namespace torven
