// Code page 437 to Unicode and back.
#include "text/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace torven::testing {
namespace {

// The tests pin the mapping from both sides: all 256 bytes give distinct characters that convert
// back, chosen glyphs fix the actual values, and characters outside the code page give no byte.
TEST(Cp437Test, EveryByteHasItsOwnCharacterAndComesBack) {
  std::set<char32_t> seen;
  for (int byte = 0; byte < 256; ++byte) {
    char32_t character = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
    EXPECT_TRUE(seen.insert(character).second) << "byte " << byte << " repeats a character";
    EXPECT_EQ(Cp437FromUnicode(character), byte) << "byte " << byte;
  }
}

TEST(Cp437Test, AsciiIsItself) {
  for (char32_t ch = U' '; ch <= U'~'; ++ch) EXPECT_EQ(Cp437ToUnicode(ch), ch);
}

TEST(Cp437Test, KnownGlyphs) {
  struct Case {
    std::uint8_t byte;
    char32_t character;
  };
  // A round trip alone would also pass with two glyphs swapped, so these pairs tie bytes to their
  // characters.
  for (Case c :
       {Case{0x01, U'☺'}, Case{0x07, U'•'}, Case{0x10, U'►'}, Case{0x18, U'↑'}, Case{0x19, U'↓'},
        Case{0x1A, U'→'}, Case{0x1B, U'←'}, Case{0x1F, U'▼'}, Case{0x7F, U'⌂'}, Case{0x82, U'é'},
        Case{0x9B, U'¢'}, Case{0xB0, U'░'}, Case{0xB3, U'│'}, Case{0xBA, U'║'}, Case{0xC4, U'─'},
        Case{0xC9, U'╔'}, Case{0xCD, U'═'}, Case{0xDA, U'┌'}, Case{0xDB, U'█'}, Case{0xDC, U'▄'},
        Case{0xDF, U'▀'}, Case{0xE1, U'ß'}, Case{0xFE, U'■'}}) {
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.character) << "byte " << int{c.byte};
  }
}

TEST(Cp437Test, GlyphShowsByteZeroAsBlank) {
  // Only the glyph form may blank byte 0: in Cp437ToUnicode the space belongs to 0x20, and a
  // second one would break uniqueness.
  EXPECT_EQ(Cp437Glyph(0x00), U' ');
  EXPECT_EQ(Cp437Glyph(0x18), U'↑');
  EXPECT_EQ(Cp437Glyph(0xDB), U'█');
}

TEST(Cp437Test, CharactersOutsideTheCodePageHaveNoByte) {
  // The last value lies just past U+10FFFF, the end of Unicode, so no character literal can spell
  // it.
  for (char32_t character : {U'€', U'ł', U'Ϊ', U'😀', U'\u00AD', U'\u00A4', char32_t{0x110000}})
    EXPECT_EQ(Cp437FromUnicode(character), std::nullopt) << static_cast<std::uint32_t>(character);
}

}  // namespace
}  // namespace torven::testing
