// The Epson ESC/P control bytes that labels are written with and that label sheets read back.
#pragma once

namespace torven::escp {

inline constexpr char kEsc = 0x1B;
inline constexpr char kReset = '@';            // after ESC: initialise the printer (10 cpi, 6 lpi)
inline constexpr char kEighthInchLines = '0';  // after ESC: lines 1/8 inch apart (8 lpi)
inline constexpr char kSixthInchLines = '2';   // after ESC: lines 1/6 inch apart (6 lpi)
inline constexpr int kEighthInchLinesPerInch = 8;  // after ESC 0
inline constexpr int kSixthInchLinesPerInch = 6;   // after ESC 2 or ESC @
inline constexpr char kCondensedOn = 0x0F;         // SI
inline constexpr char kCondensedOff = 0x12;        // DC2
inline constexpr char kCarriageReturn = '\r';      // back to the line's start, the paper stays
inline constexpr char kLineFeed = '\n';            // one line down

}  // namespace torven::escp
