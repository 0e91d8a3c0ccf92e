// UTF-8 validation and decoding, Windows-1252, and the step to code page 437.
#include "adif/text_decoding.h"

#include <array>
#include <cstdint>

#include "text/cp437.h"
#include "text/utf8.h"

namespace torven::adif {

namespace {

// Takes log bytes to UTF-8 and on to code page 437. DecodeValue settles one encoding for a whole
// value, Utf8Characters splits the result into code points and Utf8ToCp437 maps them one by one;
// ShownInReport runs the whole chain for a quotation. Utf8CharactersEnd stands apart, counting
// characters in the raw bytes.
constexpr unsigned char kAsciiEnd = 0x80;

// Windows-1252 80h-9Fh; the rest of the upper half is Latin-1 as it stands.
constexpr unsigned char kC1First = 0x80;
constexpr unsigned char kC1Last = 0x9F;
// Indexed by the byte less 80h, so 80h gives the first entry, U+20AC. An unassigned byte such as
// 81h maps to its own value, which leaves no byte without a character.
constexpr std::array<char32_t, 32> kC1 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

std::optional<std::size_t> Utf8CharactersEnd(std::string_view bytes, std::size_t from,
                                             std::size_t count) {
  std::size_t at = from;
  for (std::size_t taken = 0; taken < count; ++taken) {
    if (at >= bytes.size()) return std::nullopt;
    std::size_t length = Utf8SequenceAt(bytes, at);
    // Length 0 marks an invalid byte, and stepping over it alone keeps the count going: three
    // characters of 41 C3 A9 FF end at offset 4.
    at += length == 0 ? 1 : length;
  }
  return at;
}

bool IsUtf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    if (static_cast<unsigned char>(bytes[at]) < kAsciiEnd) {
      ++at;
      continue;
    }
    std::size_t length = Utf8SequenceAt(bytes, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char ch : bytes) {
    auto byte = static_cast<unsigned char>(ch);
    if (byte >= kC1First && byte <= kC1Last)
      AppendUtf8(out, kC1[byte - kC1First]);
    else
      AppendUtf8(out, byte);
  }
  return out;
}

std::string DecodeValue(std::string_view bytes) {
  // A single invalid sequence sends the whole value through Windows-1252, so a valid C3 A9
  // elsewhere in it becomes two characters.
  return IsUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
}

std::u32string Utf8Characters(std::string_view utf8) {
  std::u32string characters;
  for (std::size_t at = 0; at < utf8.size();) {
    std::size_t length = Utf8SequenceAt(utf8, at);
    if (length == 0) length = 1;  // not reached for DecodeValue's results
    characters += Utf8CharacterAt(utf8, at, length);
    at += length;
  }
  return characters;
}

std::optional<std::string> Utf8ToCp437(std::string_view utf8, std::optional<char> replacement) {
  std::string out;
  out.reserve(utf8.size());
  for (char32_t character : Utf8Characters(utf8)) {
    std::optional<std::uint8_t> byte = Cp437TextFromUnicode(character);
    if (byte.has_value())
      out += static_cast<char>(*byte);
    else if (replacement.has_value())
      out += *replacement;
    else
      return std::nullopt;
  }
  return out;
}

std::string ShownInReport(std::string_view bytes, std::size_t max) {
  constexpr char kUnshown = '?';
  constexpr unsigned char kFirstShown = 0x20;
  constexpr std::string_view kCut = "...";
  // Given a replacement, Utf8ToCp437 has no path to nullopt, so the result can be dereferenced
  // unchecked.
  std::string shown = *Utf8ToCp437(DecodeValue(bytes), kUnshown);
  for (char& ch : shown)
    if (static_cast<unsigned char>(ch) < kFirstShown) ch = kUnshown;
  // Each character is one byte by now, so the cut splits none. The dots come on top of max: with
  // 5, ABCDEFG becomes ABCDE... at eight bytes.
  if (shown.size() > max) shown = shown.substr(0, max) + std::string(kCut);
  return shown;
}

}  // namespace torven::adif
