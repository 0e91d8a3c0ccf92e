// The UTF-8 sequence forms, in one table.
#include "text/utf8.h"

#include <array>

namespace torven {

namespace {

constexpr unsigned char kAsciiEnd = 0x80;
constexpr unsigned char kContinuationMask = 0xC0;
constexpr unsigned char kContinuationBits = 0x80;
constexpr char32_t kContinuationPayload = 0x3F;
constexpr int kContinuationShift = 6;
constexpr char32_t kMaxCodePoint = 0x10FFFF;
constexpr char32_t kSurrogateFirst = 0xD800;
constexpr char32_t kSurrogateLast = 0xDFFF;

// Lead bytes of the multi-byte forms: the mask and bits that tell them, the payload mask, and the
// smallest character of that length (a smaller one would be an overlong form).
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

}  // namespace

std::size_t Utf8LengthOfLead(unsigned char lead) {
  if (lead < kAsciiEnd) return 1;
  for (const Lead& form : kLeads)
    if ((lead & form.mask) == form.bits) return form.length;
  return 0;
}

bool IsUtf8Continuation(unsigned char byte) {
  return (byte & kContinuationMask) == kContinuationBits;
}

char32_t Utf8CharacterAt(std::string_view bytes, std::size_t at, std::size_t length) {
  auto lead = static_cast<unsigned char>(bytes[at]);
  if (length == 1) return lead;
  char32_t point = lead & kLeads[length - 2].payload;
  for (std::size_t i = 1; i < length; ++i)
    point = (point << kContinuationShift) |
            (static_cast<unsigned char>(bytes[at + i]) & kContinuationPayload);
  return point;
}

std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t at) {
  if (at >= bytes.size()) return 0;
  std::size_t length = Utf8LengthOfLead(static_cast<unsigned char>(bytes[at]));
  if (length <= 1) return length;
  if (bytes.size() - at < length) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if (!IsUtf8Continuation(static_cast<unsigned char>(bytes[at + i]))) return 0;
  char32_t point = Utf8CharacterAt(bytes, at, length);
  if (point < kLeads[length - 2].smallest || point > kMaxCodePoint ||
      (point >= kSurrogateFirst && point <= kSurrogateLast))
    return 0;
  return length;
}

void AppendUtf8(std::string& out, char32_t character) {
  if (character < kAsciiEnd) {
    out += static_cast<char>(character);
    return;
  }
  // The shortest form that holds it: each form's smallest character is the one past the form
  // before.
  std::size_t length = character < kLeads[1].smallest ? 2 : character < kLeads[2].smallest ? 3 : 4;
  const Lead& lead = kLeads[length - 2];
  int shift = kContinuationShift * static_cast<int>(length - 1);
  out += static_cast<char>(lead.bits | (character >> shift));
  for (shift -= kContinuationShift; shift >= 0; shift -= kContinuationShift)
    out += static_cast<char>(kContinuationBits | ((character >> shift) & kContinuationPayload));
}

}  // namespace torven
