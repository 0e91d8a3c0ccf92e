// The code page 437 table and its reverse look-up.
#include "text/cp437.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "text/utf8.h"

namespace torven {

namespace {

// Both directions of the conversion rest on one constant table of 256 characters, built at compile
// time and indexed by the byte. Going to Unicode is a plain index; going back is a linear search
// whose position is the byte. The printer variant filters the result of that search, and the UTF-8
// conversion runs each byte through the forward look-up. Nothing here changes at run time, so the
// calls need no order.
constexpr std::size_t kBytes = 256;
constexpr std::uint8_t kFirstPrintable = 0x20;  // 20h-7Eh are ASCII as they stand
constexpr std::uint8_t kLastPrintable = 0x7E;
constexpr std::uint8_t kDelete = 0x7F;  // a control byte to a printer, the house on the screen
constexpr char32_t kBlank = U' ';

// Rows of sixteen bytes; 20h-7Eh are filled in from ASCII below.
constexpr std::array<char32_t, kBytes> kTable = [] {
  // Only the first 32 entries are listed; the rest start as zero until the two steps below fill
  // 20h-7Eh and 7Fh-FFh.
  std::array<char32_t, kBytes> table = {
      // 00h-1Fh: the glyphs the PC shows for control bytes
      0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //
      0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
      0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
      0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
  };
  for (unsigned byte = kFirstPrintable; byte <= kLastPrintable; ++byte) table[byte] = byte;
  // An entry's place decides its byte, 7Fh plus its index: 0x00E9 at index 3 is byte 82h. A
  // missing entry would still compile, shifting those after it and leaving a zero at the end.
  constexpr std::array<char32_t, 129> kHigh = {
      0x2302,  // 7Fh, the house
      // 80h-9Fh: accented letters and currency
      0x00C7,
      0x00FC,
      0x00E9,
      0x00E2,
      0x00E4,
      0x00E0,
      0x00E5,
      0x00E7,  //
      0x00EA,
      0x00EB,
      0x00E8,
      0x00EF,
      0x00EE,
      0x00EC,
      0x00C4,
      0x00C5,  //
      0x00C9,
      0x00E6,
      0x00C6,
      0x00F4,
      0x00F6,
      0x00F2,
      0x00FB,
      0x00F9,  //
      0x00FF,
      0x00D6,
      0x00DC,
      0x00A2,
      0x00A3,
      0x00A5,
      0x20A7,
      0x0192,  //
      // A0h-AFh: more letters and punctuation
      0x00E1,
      0x00ED,
      0x00F3,
      0x00FA,
      0x00F1,
      0x00D1,
      0x00AA,
      0x00BA,  //
      0x00BF,
      0x2310,
      0x00AC,
      0x00BD,
      0x00BC,
      0x00A1,
      0x00AB,
      0x00BB,  //
      // B0h-DFh: shades, box drawing and blocks
      0x2591,
      0x2592,
      0x2593,
      0x2502,
      0x2524,
      0x2561,
      0x2562,
      0x2556,  //
      0x2555,
      0x2563,
      0x2551,
      0x2557,
      0x255D,
      0x255C,
      0x255B,
      0x2510,  //
      0x2514,
      0x2534,
      0x252C,
      0x251C,
      0x2500,
      0x253C,
      0x255E,
      0x255F,  //
      0x255A,
      0x2554,
      0x2569,
      0x2566,
      0x2560,
      0x2550,
      0x256C,
      0x2567,  //
      0x2568,
      0x2564,
      0x2565,
      0x2559,
      0x2558,
      0x2552,
      0x2553,
      0x256B,  //
      0x256A,
      0x2518,
      0x250C,
      0x2588,
      0x2584,
      0x258C,
      0x2590,
      0x2580,  //
      // E0h-FFh: Greek letters and mathematics
      0x03B1,
      0x00DF,
      0x0393,
      0x03C0,
      0x03A3,
      0x03C3,
      0x00B5,
      0x03C4,  //
      0x03A6,
      0x0398,
      0x03A9,
      0x03B4,
      0x221E,
      0x03C6,
      0x03B5,
      0x2229,  //
      0x2261,
      0x00B1,
      0x2265,
      0x2264,
      0x2320,
      0x2321,
      0x00F7,
      0x2248,  //
      0x00B0,
      0x2219,
      0x00B7,
      0x221A,
      0x207F,
      0x00B2,
      0x25A0,
      0x00A0,
  };
  // The copy starts at 7Fh, and 127 + 129 = 256 fills the table exactly.
  std::copy(kHigh.begin(), kHigh.end(), table.begin() + kLastPrintable + 1);
  return table;
}();

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t byte) {
  return kTable[byte];
}

char32_t Cp437Glyph(std::uint8_t byte) {
  return byte == 0 ? kBlank : kTable[byte];
}

// Matches exactly, with no nearest character. U+0000 yields byte 0, so callers must test for a
// value, not for a nonzero byte.
std::optional<std::uint8_t> Cp437FromUnicode(char32_t character) {
  const auto* found = std::find(kTable.begin(), kTable.end(), character);
  if (found == kTable.end()) return std::nullopt;
  return static_cast<std::uint8_t>(std::distance(kTable.begin(), found));
}

// U+2190 is found at 1Bh, below 20h, and so is refused; U+00A0 at FFh passes.
std::optional<std::uint8_t> Cp437TextFromUnicode(char32_t character) {
  std::optional<std::uint8_t> byte = Cp437FromUnicode(character);
  if (!byte || *byte < kFirstPrintable || *byte == kDelete) return std::nullopt;
  return byte;
}

// Control bytes become their glyphs too: CR LF turns into U+266A U+25D9, so line ends must be
// handled before the call.
std::string Cp437ToUtf8(std::string_view cp437) {
  std::string utf8;
  for (char byte : cp437) AppendUtf8(utf8, Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
  return utf8;
}

}  // namespace torven
