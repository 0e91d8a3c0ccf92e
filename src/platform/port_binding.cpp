// The choice of printer port by target: one branch per kind of target.
#include "platform/port_binding.h"

#include "platform/capture_port.h"
#include "platform/cups_port.h"
#include "platform/lp_device_port.h"

namespace torven {

namespace {

// Device nodes live here; any other path is a capture file.
constexpr std::string_view kDeviceFolder = "/dev/";

}  // namespace

std::unique_ptr<PrinterPort> MakePrinterPort(std::string_view target, CaptureOrigin origin) {
  if (target.empty()) return nullptr;
  if (target.starts_with(kCupsTargetPrefix)) {
    return std::make_unique<CupsPort>(target.substr(kCupsTargetPrefix.size()));
  }
  if (target.starts_with(kDeviceFolder)) return std::make_unique<LpDevicePort>(target);
  return std::make_unique<CapturePort>(target, origin);
}

}  // namespace torven
