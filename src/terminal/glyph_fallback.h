// The terminal's line-drawing set standing in for code page 437 glyphs where UTF-8 cannot be
// shown.
#pragma once

#include <cstdint>
#include <optional>

namespace torven {

// The letter by which terminfo's acsc names the line-drawing character nearest the code page 437
// byte (single and double lines alike, shades and blocks as the board and block, the arrows);
// nullopt where the set has nothing near it.
std::optional<char> LineDrawingLetter(std::uint8_t byte);

}  // namespace torven
