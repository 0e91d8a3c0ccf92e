// Makes the printer port that stands behind a port target named by the user.
#pragma once

#include <memory>
#include <string_view>

#include "devices/printer_port.h"
#include "printers/capture_port.h"

namespace torven {

// The kinds of port target, told apart by their form alone.
enum class TargetKind { kNone, kCupsQueue, kDeviceNode, kCaptureFile };

// What target names: "" no port, "cups:QUEUE" a CUPS queue ("cups:" the default one), a path
// under /dev/ a printer device node, any other path a capture file.
TargetKind KindOfTarget(std::string_view target);

// The port for target, of its kind; "" binds no port (null). A capture file of origin kOwnFolder
// is held to the folder's rules (no links, regular files only).
std::unique_ptr<PrinterPort> MakePrinterPort(std::string_view target,
                                             CaptureOrigin origin = CaptureOrigin::kOperator);

}  // namespace torven
