// A label sent to a printer port: the initialisation byte by byte through the BIOS side, then the
// text through the port's device file.
#pragma once

#include <string_view>

#include "devices/printer_port.h"
#include "labels/label_output.h"

namespace torven {

class PortOutput : public LabelOutput {
 public:
  // The output on port, bound as BIOS port number (0 LPT1, 1 LPT2); null for a port bound to
  // nothing, whose every label ends the program. port must outlive the output.
  PortOutput(PrinterPort* port, int number) : port_(port), number_(number) {}

  // A byte of printerInit the port cannot take at all ends the program, the status it reports is
  // not looked at; a failed write or a stop drops what the port holds of the text.
  void Send(std::string_view printerInit, std::string_view text) override;

 private:
  void SendInit(std::string_view printerInit);
  void SendText(std::string_view text);
  [[noreturn]] void TextFailed(int err);

  PrinterPort* port_;
  int number_;
};

}  // namespace torven
