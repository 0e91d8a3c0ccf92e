// The choice of printer port by target: one branch per kind of target.
#include "platform/port_binding.h"

#include "platform/capture_port.h"

namespace torven {

std::unique_ptr<PrinterPort> MakePrinterPort(std::string_view target) {
  if (target.empty()) return nullptr;
  return std::make_unique<CapturePort>(target);
}

}  // namespace torven
