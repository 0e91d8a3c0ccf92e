// How ADI text is written: the bytes of its tags, the blanks between them and a record's end, for
// every part that reads or rewrites a log.
#pragma once

#include <string>
#include <string_view>

namespace torven::adif {

inline constexpr char kTagOpen = '<';
inline constexpr char kTagClose = '>';
inline constexpr char kTagSeparator = ':';              // between a tag's name, length and type
inline constexpr std::string_view kTagStops = ":<>";    // what ends a tag's name, and its length
inline constexpr std::string_view kBlanks = " \t\r\n";  // what may stand between fields
inline constexpr std::string_view kEorTag = "<EOR>";    // how every record ends, in any case

/// A field as ADI writes it: <NAME:LENGTH>VALUE, the length in bytes.
inline std::string FieldText(std::string_view name, std::string_view value) {
  std::string text(1, kTagOpen);
  text += name;
  text += kTagSeparator;
  text += std::to_string(value.size());
  text += kTagClose;
  text += value;
  return text;
}

}  // namespace torven::adif
