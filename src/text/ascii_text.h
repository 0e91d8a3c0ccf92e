// Plain ASCII text handling: raising a-z to A-Z, the only case change DOS names and the program's
// answers know (every other byte, code page 437 letters included, stays as it is), and trimming
// the blanks around a value.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace torven {

/// The byte with a-z raised to A-Z.
constexpr char UpperCaseChar(char ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}

/// Whether ch is one of 0-9.
constexpr bool IsAsciiDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

/// Whether every byte of text is one of 0-9 (true for no text).
constexpr bool AllAsciiDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsAsciiDigit);
}

/// Whether ch is one of a-z.
constexpr bool IsAsciiLower(char ch) {
  return ch >= 'a' && ch <= 'z';
}

/// The byte with A-Z lowered to a-z.
constexpr char LowerCaseChar(char ch) {
  return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

/// The key's byte raised as UpperCaseChar does.
constexpr char UpperCaseKey(std::uint8_t key) {
  return UpperCaseChar(static_cast<char>(key));
}

/// A copy of text with a-z raised to A-Z.
inline std::string UpperCaseAscii(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), UpperCaseChar);
  return upper;
}

/// Whether a and b are the same text but for the case of a-z.
inline bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return UpperCaseChar(x) == UpperCaseChar(y);
         });
}

/// Whether text holds part anywhere, but for the case of a-z; true for an empty part.
inline bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view part) {
  return std::search(text.begin(), text.end(), part.begin(), part.end(),
                     [](char x, char y) { return UpperCaseChar(x) == UpperCaseChar(y); }) !=
             text.end() ||
         part.empty();
}

/// Whether ch is ASCII white space: blank, tab, CR, LF, vertical tab or form feed.
constexpr bool IsAsciiSpace(char ch) {
  return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

/// text without the ASCII white space at its ends.
constexpr std::string_view TrimmedAscii(std::string_view text) {
  while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace torven
