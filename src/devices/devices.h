// The devices the console runs on (terminal, clock, speaker), installed once by main or a test,
// and the BIOS equipment word that counts the bound printer ports.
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
};

// Makes devices the ones every service below the application uses; the caller keeps them alive.
void InstallDevices(const Devices& devices);
const Devices& InstalledDevices();

// Where the BIOS equipment word holds the number of printer ports: bits 14-15.
inline constexpr int kEquipmentPrinterShift = 14;
inline constexpr std::uint16_t kEquipmentPrinterBits = 0x3 << kEquipmentPrinterShift;

// The BIOS equipment word (INT 11h), with the number of ports bound (not null) in its printer
// bits.
std::uint16_t EquipmentList(const std::array<PrinterPort*, kPrinterPorts>& ports);

}  // namespace torven
