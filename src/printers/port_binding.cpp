// The choice of printer port by target: one branch per kind of target.
#include "printers/port_binding.h"

#include "printers/capture_port.h"
#include "printers/cups_port.h"
#include "printers/lp_device_port.h"

namespace torven {

namespace {

// Device nodes live here; any other path is a capture file.
constexpr std::string_view kDeviceFolder = "/dev/";

}  // namespace

TargetKind KindOfTarget(std::string_view target) {
  if (target.empty()) return TargetKind::kNone;
  if (target.starts_with(kCupsTargetPrefix)) return TargetKind::kCupsQueue;
  if (target.starts_with(kDeviceFolder)) return TargetKind::kDeviceNode;
  return TargetKind::kCaptureFile;
}

std::unique_ptr<PrinterPort> MakePrinterPort(std::string_view target, CaptureOrigin origin) {
  switch (KindOfTarget(target)) {
    case TargetKind::kNone:
      return nullptr;
    case TargetKind::kCupsQueue:
      return std::make_unique<CupsPort>(target.substr(kCupsTargetPrefix.size()));
    case TargetKind::kDeviceNode:
      return std::make_unique<LpDevicePort>(target);
    case TargetKind::kCaptureFile:
      break;
  }
  return std::make_unique<CapturePort>(target, origin);
}

}  // namespace torven
