// Telling UTF-8 lines from code page 437 ones, and UTF-8 taken down to code page 437.
#include "text/editor_text.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "text/closest_character.h"
#include "text/utf8.h"

namespace torven {

namespace {

constexpr std::size_t kUtf8LongestSequence = 4;
constexpr unsigned char kAsciiEnd = 0x80;
constexpr char kNoLetter = '?';
constexpr char32_t kFirstPrintable = U' ';
constexpr char32_t kDelete = 0x7F;
constexpr char32_t kLastC1 = 0x9F;
// Combining Diacritical Marks: the accent an editor in decomposed form writes after its letter.
constexpr char32_t kFirstCombining = 0x0300;
constexpr char32_t kLastCombining = 0x036F;

// The line's bytes after the byte-order mark, if it starts with one.
std::string_view WithoutMark(std::string_view bytes) {
  return bytes.starts_with(kUtf8ByteOrderMark) ? bytes.substr(kUtf8ByteOrderMark.size()) : bytes;
}

// Whether bytes are valid UTF-8 for their first max characters; what follows them is never
// printed, and may be cut in the middle of a character by the read.
bool IsUtf8Head(std::string_view bytes, std::size_t max) {
  std::size_t at = 0;
  for (std::size_t taken = 0; taken < max && at < bytes.size(); ++taken) {
    std::size_t length = Utf8SequenceAt(bytes, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

bool HoldsNonAscii(std::string_view bytes) {
  for (char ch : bytes)
    if (static_cast<unsigned char>(ch) >= kAsciiEnd) return true;
  return false;
}

bool ReadAsUtf8(std::span<const EditorLine> lines) {
  if (lines.empty()) return false;
  if (std::string_view(lines.front().bytes).starts_with(kUtf8ByteOrderMark)) return true;
  bool beyondAscii = false;
  for (const EditorLine& line : lines) {
    if (!IsUtf8Head(line.bytes, line.max)) return false;
    beyondAscii = beyondAscii || HoldsNonAscii(line.bytes);
  }
  return beyondAscii;
}

// The code page 437 byte that stands for character on a label; nullopt for an accent of the
// letter before it.
std::optional<char> Cp437Letter(char32_t character) {
  if (character >= kFirstCombining && character <= kLastCombining) return std::nullopt;
  if (character < kFirstPrintable || (character >= kDelete && character <= kLastC1))
    return kNoLetter;
  std::optional<std::uint8_t> byte = Cp437Closest(character);
  return byte ? static_cast<char>(*byte) : kNoLetter;
}

// The first max characters of UTF-8 bytes in code page 437; a byte that starts no valid sequence
// is a character without a letter.
std::string Utf8FieldInCp437(std::string_view bytes, std::size_t max) {
  std::string field;
  for (std::size_t at = 0; at < bytes.size() && field.size() < max;) {
    std::size_t length = Utf8SequenceAt(bytes, at);
    if (length == 0) {
      field += kNoLetter;
      ++at;
      continue;
    }
    if (std::optional<char> letter = Cp437Letter(Utf8CharacterAt(bytes, at, length)))
      field += *letter;
    at += length;
  }
  return field;
}

}  // namespace

std::size_t EditorLineBytes(std::size_t max) {
  return kUtf8ByteOrderMark.size() + max * kUtf8LongestSequence;
}

std::vector<std::string> EditorFieldsInCp437(std::span<const EditorLine> lines) {
  bool utf8 = ReadAsUtf8(lines);
  std::vector<std::string> fields;
  fields.reserve(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view bytes = lines[i].bytes;
    if (!utf8) {
      fields.emplace_back(bytes.substr(0, lines[i].max));
    } else {
      fields.push_back(Utf8FieldInCp437(i == 0 ? WithoutMark(bytes) : bytes, lines[i].max));
    }
  }
  return fields;
}

}  // namespace torven
