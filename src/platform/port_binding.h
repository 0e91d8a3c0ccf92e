// Makes the printer port that stands behind a port target named by the user.
#pragma once

#include <memory>
#include <string_view>

#include "platform/capture_port.h"
#include "platform/printer_port.h"

namespace torven {

// The port for target: "cups:QUEUE" a CUPS queue ("cups:" the default one), a path under /dev/
// a printer device node, any other path a capture file; "" binds no port (null). A capture file
// of origin kOwnFolder is held to the folder's rules (no links, regular files only).
std::unique_ptr<PrinterPort> MakePrinterPort(std::string_view target,
                                             CaptureOrigin origin = CaptureOrigin::kOperator);

}  // namespace torven
