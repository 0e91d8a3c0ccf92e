// The installed devices.
#include "devices/devices.h"

namespace torven {

namespace {
Devices installed;
}

void InstallDevices(const Devices& devices) {
  installed = devices;
}

const Devices& InstalledDevices() {
  return installed;
}

// Numbers outside the port array also give null, so callers need no range check.
PrinterPort* BoundPort(int port) {
  return port >= 0 && port < kPrinterPorts ? installed.ports[port] : nullptr;
}

// Counts the non-null ports: two bound give 2 << 14 = 0x8000, with the other equipment bits left
// 0.
std::uint16_t EquipmentList() {
  unsigned printers = 0;
  for (PrinterPort* port : installed.ports) printers += port != nullptr;
  return static_cast<std::uint16_t>(printers << kEquipmentPrinterShift);
}

}  // namespace torven
