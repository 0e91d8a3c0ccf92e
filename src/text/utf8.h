// UTF-8, the form of the text terminals send and show and logs hold: which bytes make a valid
// sequence, the character it carries, and the bytes of a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace torven {

/// The byte-order mark some editors put at the start of a UTF-8 file.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

/// The bytes of a sequence that starts with lead: 1 for ASCII, 2 to 4 for a lead byte, 0 for a
/// byte that starts none (a continuation byte, or one that UTF-8 never uses).
std::size_t Utf8LengthOfLead(unsigned char lead);

/// Whether byte continues a sequence (10xxxxxx).
bool IsUtf8Continuation(unsigned char byte);

/// The length (1-4) of the valid sequence at bytes[at]; 0 when none starts there: a bad lead, a
/// missing or bad continuation, an overlong form, a surrogate or a value past U+10FFFF.
std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t at);

/// The character of the valid sequence of length bytes at bytes[at], as Utf8SequenceAt found it.
char32_t Utf8CharacterAt(std::string_view bytes, std::size_t at, std::size_t length);

/// Appends the UTF-8 bytes of character (a Unicode scalar value).
void AppendUtf8(std::string& out, char32_t character);

}  // namespace torven
