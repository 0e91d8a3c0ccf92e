// The printer ports of the PC the program stands in for: how many there are and their DOS names.
#pragma once

#include <array>
#include <string_view>

namespace torven {

inline constexpr int kPrinterPorts = 2;  // LPT1 and LPT2

// The DOS device names of the printer ports, by BIOS port number.
inline constexpr std::array<std::string_view, kPrinterPorts> kPrinterDeviceNames = {"LPT1", "LPT2"};

}  // namespace torven
