// The devices the console, the files and the printers run on, installed once by main (or by a
// test).
#pragma once

#include <array>

#include "devices/clock.h"
#include "devices/printer_port.h"
#include "devices/speaker.h"
#include "devices/terminal.h"

namespace torven {

inline constexpr int kPrinterPorts = 2;  // LPT1 and LPT2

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

// The BIOS equipment word (INT 11h): bits 14-15 hold the number of bound printer ports.
std::uint16_t EquipmentList();

}  // namespace torven
