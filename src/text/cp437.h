// Code page 437, the character set of the PC text screen, to and from Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torven {

// The Unicode character of a code page 437 byte: the PC glyphs for 1-31 and 127 (smileys, arrows,
// ...), box drawing and blocks above 127; byte 0 is U+0000. Each byte has its own character.
char32_t Cp437ToUnicode(std::uint8_t byte);

// The character a terminal shows for a screen byte: as Cp437ToUnicode, but byte 0 is a blank.
char32_t Cp437Glyph(std::uint8_t byte);

// The code page 437 byte of a Unicode character, or nullopt when code page 437 has none.
std::optional<std::uint8_t> Cp437FromUnicode(char32_t character);

// The byte of a character in text that goes to a printer: as Cp437FromUnicode, but nullopt for
// byte 0 and the PC's glyphs of the control bytes 1-31 and 127, which a printer obeys (← is ESC).
std::optional<std::uint8_t> Cp437TextFromUnicode(char32_t character);

// Code page 437 bytes as UTF-8, each byte its own character (0 as U+0000).
std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace torven
