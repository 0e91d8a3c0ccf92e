// Makes the printer port that stands behind a port target named by the user.
#pragma once

#include <memory>
#include <string_view>

#include "platform/printer_port.h"

namespace torven {

// The port for target: for now every target is a capture file path; "" binds no port (null).
std::unique_ptr<PrinterPort> MakePrinterPort(std::string_view target);

}  // namespace torven
