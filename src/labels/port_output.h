// A label sent to a printer port: the initialisation byte by byte through the BIOS side, then the
// text through the port's device file; and the probe of a port when it is chosen.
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

// Opens and closes port, bound as BIOS port number, once and sends nothing, so that a port that
// cannot take a label ends the program when it is chosen rather than at the first label. A null
// port, a failed open or a failed close ends it with a run-time error that names where and the
// port as PortOutput's errors do.
void ProbePort(PrinterPort* port, int number, std::string_view where);

}  // namespace torven
