// Choosing each screen byte's glyph for the terminal's character set.
#include "terminal/glyph_table.h"

#include <climits>
#include <cwchar>
#include <optional>

#include "terminal/glyph_fallback.h"
#include "text/closest_character.h"
#include "text/cp437.h"

namespace torven {

namespace {

constexpr char kNoGlyph = '?';  // a character the terminal has nothing near

}  // namespace

GlyphTable ChooseGlyphs(const TerminalCaps& caps) {
  GlyphTable glyphs;
  for (std::size_t byte = 0; byte < glyphs.size(); ++byte) {
    char32_t character = Cp437Glyph(static_cast<std::uint8_t>(byte));
    ShownGlyph& glyph = glyphs[byte];
    std::array<char, MB_LEN_MAX> encoded{};
    // The state is new for each byte, since a failed wcrtomb leaves it unspecified and could spoil
    // the next conversion.
    std::mbstate_t state{};
    std::size_t length = std::wcrtomb(encoded.data(), static_cast<wchar_t>(character), &state);
    if (length != static_cast<std::size_t>(-1)) {
      glyph.bytes.assign(encoded.data(), length);
      // A width other than 1, such as 2 or the -1 of an unprintable character, makes
      // ScreenPainter::Draw forget the cursor position, so that the next move is written with cup.
      glyph.oneCell = wcwidth(static_cast<wchar_t>(character)) == 1;
      continue;
    }
    if (std::optional<char> letter = LineDrawingLetter(static_cast<std::uint8_t>(byte))) {
      if (char drawn = caps.acs[static_cast<unsigned char>(*letter)]; drawn != 0) {
        glyph.bytes.assign(1, drawn);
        glyph.lineDrawing = true;
        continue;
      }
    }
    glyph.bytes.assign(1, AsciiClosest(character).value_or(kNoGlyph));
  }
  return glyphs;
}

}  // namespace torven
