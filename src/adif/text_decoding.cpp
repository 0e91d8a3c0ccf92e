// UTF-8 validation and decoding, Windows-1252, and the step to code page 437.
#include "adif/text_decoding.h"

#include <array>
#include <cstdint>

#include "platform/cp437.h"

namespace torven::adif {

namespace {

constexpr unsigned char kAsciiEnd = 0x80;
constexpr unsigned char kContinuationMask = 0xC0;
constexpr unsigned char kContinuationBits = 0x80;
constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr char32_t kSurrogateFirst = 0xD800;
constexpr char32_t kSurrogateLast = 0xDFFF;

// Lead bytes: the sequence length, its payload mask, and the smallest code point of that length
// (a smaller one would be an overlong form).
struct Lead {
  unsigned char mask;
  unsigned char bits;
  std::size_t length;
  char32_t payload;
  char32_t smallest;
};
constexpr std::array<Lead, 3> kLeads = {{
    {0xE0, 0xC0, 2, 0x1F, 0x80},
    {0xF0, 0xE0, 3, 0x0F, 0x800},
    {0xF8, 0xF0, 4, 0x07, 0x10000},
}};
constexpr char32_t kContinuationPayload = 0x3F;
constexpr int kContinuationShift = 6;

// Windows-1252 80h-9Fh; the rest of the upper half is Latin-1 as it stands.
constexpr unsigned char kC1First = 0x80;
constexpr unsigned char kC1Last = 0x9F;
constexpr std::array<char32_t, 32> kC1 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The code point of the valid sequence of length bytes at bytes[at].
char32_t DecodeAt(std::string_view bytes, std::size_t at, std::size_t length) {
  auto lead = static_cast<unsigned char>(bytes[at]);
  if (length == 1) return lead;
  char32_t point = lead & kLeads[length - 2].payload;
  for (std::size_t i = 1; i < length; ++i)
    point = (point << kContinuationShift) |
            (static_cast<unsigned char>(bytes[at + i]) & kContinuationPayload);
  return point;
}

void AppendUtf8(std::string& out, char32_t point) {
  constexpr char32_t kOneByte = 0x80, kTwoBytes = 0x800, kThreeBytes = 0x10000;
  if (point < kOneByte) {
    out += static_cast<char>(point);
    return;
  }
  std::size_t length = point < kTwoBytes ? 2 : point < kThreeBytes ? 3 : 4;
  const Lead& lead = kLeads[length - 2];
  int shift = kContinuationShift * static_cast<int>(length - 1);
  out += static_cast<char>(lead.bits | (point >> shift));
  for (shift -= kContinuationShift; shift >= 0; shift -= kContinuationShift)
    out += static_cast<char>(kContinuationBits | ((point >> shift) & kContinuationPayload));
}

}  // namespace

std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t at) {
  if (at >= bytes.size()) return 0;
  auto first = static_cast<unsigned char>(bytes[at]);
  if (first < kAsciiEnd) return 1;
  for (const Lead& lead : kLeads) {
    if ((first & lead.mask) != lead.bits) continue;
    if (bytes.size() - at < lead.length) return 0;
    for (std::size_t i = 1; i < lead.length; ++i)
      if ((static_cast<unsigned char>(bytes[at + i]) & kContinuationMask) != kContinuationBits)
        return 0;
    char32_t point = DecodeAt(bytes, at, lead.length);
    if (point < lead.smallest || point > kMaxCodePoint ||
        (point >= kSurrogateFirst && point <= kSurrogateLast))
      return 0;
    return lead.length;
  }
  return 0;
}

std::optional<std::size_t> Utf8CharactersEnd(std::string_view bytes, std::size_t from,
                                             std::size_t count) {
  std::size_t at = from;
  for (std::size_t taken = 0; taken < count; ++taken) {
    if (at >= bytes.size()) return std::nullopt;
    std::size_t length = Utf8SequenceAt(bytes, at);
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
  return IsUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
}

std::u32string Utf8Characters(std::string_view utf8) {
  std::u32string characters;
  for (std::size_t at = 0; at < utf8.size();) {
    std::size_t length = Utf8SequenceAt(utf8, at);
    if (length == 0) length = 1;  // not reached for DecodeValue's results
    characters += DecodeAt(utf8, at, length);
    at += length;
  }
  return characters;
}

std::optional<std::string> Utf8ToCp437(std::string_view utf8, std::optional<char> replacement) {
  std::string out;
  out.reserve(utf8.size());
  for (char32_t character : Utf8Characters(utf8)) {
    std::optional<std::uint8_t> byte = Cp437FromUnicode(character);
    if (byte.has_value())
      out += static_cast<char>(*byte);
    else if (replacement.has_value())
      out += *replacement;
    else
      return std::nullopt;
  }
  return out;
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string utf8;
  for (char byte : cp437) AppendUtf8(utf8, Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
  return utf8;
}

std::string ShownInReport(std::string_view bytes, std::size_t max) {
  constexpr char kUnshown = '?';
  constexpr unsigned char kFirstShown = 0x20;
  constexpr std::string_view kCut = "...";
  std::string shown = *Utf8ToCp437(DecodeValue(bytes), kUnshown);
  for (char& ch : shown)
    if (static_cast<unsigned char>(ch) < kFirstShown) ch = kUnshown;
  if (shown.size() > max) shown = shown.substr(0, max) + std::string(kCut);
  return shown;
}

}  // namespace torven::adif
