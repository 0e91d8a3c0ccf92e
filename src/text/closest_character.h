// The nearest character that a smaller character set has for one it lacks: for letters typed
// outside code page 437, and for glyphs a terminal without UTF-8 cannot show.
#pragma once

#include <cstdint>
#include <optional>

namespace torven {

// The code page 437 byte for a typed character: its own where code page 437 has it, else its
// closest letter when that is a single code page 437 character (Ł as L, ő as ö); nullopt where
// there is none, and for the PC's glyphs of control bytes (←, ♥), which a printer would obey.
// Does not depend on the locale the program runs in.
std::optional<std::uint8_t> Cp437Closest(char32_t character);

// The closest printable ASCII character (ü as u); nullopt where there is none. Does not depend on
// the locale.
std::optional<char> AsciiClosest(char32_t character);

}  // namespace torven
