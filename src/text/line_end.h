// The DOS line end, CR LF: of the text files the program reads and writes, and of the lines of
// a label.
#pragma once

#include <string_view>

namespace torven {

/// Carriage return and line feed: where a line ends in a DOS text file and on the printer.
inline constexpr std::string_view kCrLf = "\r\n";

}  // namespace torven
