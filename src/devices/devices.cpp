// The installed devices.
#include "devices/devices.h"

namespace torven {

namespace {
// All three pointers stay null until InstallDevices runs.
Devices installed;
}

void InstallDevices(const Devices& devices) {
  installed = devices;
}

const Devices& InstalledDevices() {
  return installed;
}

std::uint16_t EquipmentList(const std::array<PrinterPort*, kPrinterPorts>& ports) {
  unsigned printers = 0;
  for (PrinterPort* port : ports) printers += port != nullptr;
  // Both ports bound give 2 << 14 = 0x8000; with kPrinterPorts at 2, the count fits the two bits.
  return static_cast<std::uint16_t>(printers << kEquipmentPrinterShift);
}

}  // namespace torven
