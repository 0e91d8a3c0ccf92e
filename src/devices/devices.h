// The devices the console, the files and the printers run on, installed once by main (or by a
// test).
#pragma once

#include <array>
#include <cstdint>

#include "devices/clock.h"
#include "devices/lpt_ports.h"
#include "devices/printer_port.h"
#include "devices/speaker.h"
#include "devices/terminal.h"

namespace torven {

struct Devices {
  Terminal* terminal = nullptr;
  Clock* clock = nullptr;
  Speaker* speaker = nullptr;
  std::array<PrinterPort*, kPrinterPorts> ports{};  // null where a port is not bound
};

// Makes devices the ones every service below the application uses; the caller keeps them alive.
void InstallDevices(const Devices& devices);
const Devices& InstalledDevices();

// The printer bound to BIOS port number port (0 LPT1, 1 LPT2), or null.
PrinterPort* BoundPort(int port);

// Where the BIOS equipment word holds the number of printer ports: bits 14-15.
inline constexpr int kEquipmentPrinterShift = 14;
inline constexpr std::uint16_t kEquipmentPrinterBits = 0x3 << kEquipmentPrinterShift;

// The BIOS equipment word (INT 11h), with the number of bound printer ports in its printer bits.
std::uint16_t EquipmentList();

}  // namespace torven
