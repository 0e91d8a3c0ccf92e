// How each screen byte is written to a terminal: in its character set, its line-drawing set or
// as the nearest ASCII character.
#pragma once

#include <array>
#include <string>

#include "terminal/terminal_caps.h"

namespace torven {

// How one screen byte is written: its bytes in the terminal's character set, in the terminal's
// line-drawing set when lineDrawing.
struct ShownGlyph {
  std::string bytes = " ";
  bool lineDrawing = false;
  bool oneCell = true;  // the terminal moves the cursor one cell on (else it is asked where)
};
using GlyphTable = std::array<ShownGlyph, 256>;

// Every code page 437 byte as a terminal with caps shows it in the character set of the locale
// (LC_CTYPE): its own glyph where the set has it, else the nearest line-drawing character, else
// the nearest ASCII character ('?' where there is none).
GlyphTable ChooseGlyphs(const TerminalCaps& caps);

}  // namespace torven
