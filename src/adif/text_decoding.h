// The text of log values: UTF-8 where it is valid, Windows-1252 where it is not, and the code
// page 437 bytes the form holds.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace torven::adif {

/// The offset after count characters from bytes[from], a byte that starts no valid UTF-8 sequence
/// counting as one character; nullopt when bytes end first.
std::optional<std::size_t> Utf8CharactersEnd(std::string_view bytes, std::size_t from,
                                             std::size_t count);

/// Whether bytes are all valid UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsUtf8(std::string_view bytes);

/// The bytes read as Windows-1252, written as UTF-8; its five unassigned bytes give U+0081 ...
std::string Windows1252ToUtf8(std::string_view bytes);

/// A log value as UTF-8: the bytes themselves when they are valid UTF-8, else read as
/// Windows-1252.
std::string DecodeValue(std::string_view bytes);

/// The Unicode characters of valid UTF-8 text (DecodeValue's result).
std::u32string Utf8Characters(std::string_view utf8);

/// UTF-8 text as code page 437 bytes, each character without a byte there given as replacement;
/// nullopt when there is such a character and replacement is nullopt. A control character and
/// one the PC shows for a control byte (←, ♥) have none, as a printer would obey it.
std::optional<std::string> Utf8ToCp437(std::string_view utf8, std::optional<char> replacement);

/// Log bytes as a report quotes them: code page 437, with '?' for control characters and for
/// characters code page 437 lacks, cut after max characters with "...".
std::string ShownInReport(std::string_view bytes, std::size_t max);

}  // namespace torven::adif
