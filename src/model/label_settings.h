// What a label looks like and where it goes: the label settings and the output target.
#pragma once

#include <cstdint>

#include "devices/lpt_ports.h"
#include "model/label_sizes.h"
#include "text/bounded_string.h"

namespace torven {

enum UserFontCode : std::uint8_t { kFontStandard, kFontCondensed };
enum OutputKindCode : std::uint8_t { kToPrinter, kToFile };

// The rows a label of size F may have, and the number start-up chooses.
inline constexpr std::uint8_t kUserRowsMin = 5;
inline constexpr std::uint8_t kUserRowsMax = 20;
inline constexpr std::uint8_t kDefaultUserRows = 8;

// The line spacing a label is printed at: 1/8 inch, at which every fixed size is exactly its
// height, or the 1/6 inch that ESC @ leaves, for a printer whose spacing is set up otherwise.
enum class LineSpacing : std::uint8_t { kEighthInch, kSixthInch };

struct LabelSettings {
  std::uint8_t LabelSize = 0;  // kSizeA .. kSizeF
  std::uint8_t UserRows = 0;   // kUserRowsMin to kUserRowsMax once start-up has run
  std::uint8_t UserFont = 0;   // kFontStandard or kFontCondensed
  LineSpacing Spacing = LineSpacing::kEighthInch;  // --line-spacing, for the whole run
};

struct OutputTarget {
  std::uint8_t OutputKind = 0;  // kToPrinter or kToFile
  std::uint8_t PortChoice = 0;  // row of the PORT menu: 0 LPT1, 1 LPT2
  BoundedString<4> PrinterDevice;
  std::uint8_t BiosPort = 0;  // 0 with "LPT1", 1 with "LPT2"
};

/// Makes the port of menu row choice the target's printer (a row beyond the ports counts as
/// LPT1); the row, the device name and the BIOS port always change together. The PORT menu
/// lists the ports in the order of their BIOS numbers.
inline void SelectPort(OutputTarget& output, std::uint8_t choice) {
  if (choice >= kPrinterPorts) choice = 0;
  output.PortChoice = choice;
  output.PrinterDevice = kPrinterDeviceNames[choice];
  output.BiosPort = choice;
}

}  // namespace torven
