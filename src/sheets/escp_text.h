// The text a dot-matrix printer would put on paper for a label's ESC/P bytes, as positioned runs.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "escp/escp_codes.h"
#include "sheets/length_units.h"

namespace torven {

// Printer pitches, in millimetres per character or per line.
inline constexpr double kStandardPitchMm = kMmPerInch / 10;      // 10 characters per inch
inline constexpr double kCondensedPitchMm = kMmPerInch / 17.14;  // condensed, 17.14 per inch
inline constexpr double kLinePitchMm = kMmPerInch / escp::kSixthInchLinesPerInch;  // as reset
inline constexpr double kEighthInchLinePitchMm = kMmPerInch / escp::kEighthInchLinesPerInch;

// Characters printed side by side at one pitch, starting at x on the line whose top is at y.
struct TextRun {
  double y = 0;         // millimetres below the top of the line the label starts on
  double x = 0;         // millimetres from the left edge of the print
  double pitch = 0;     // millimetres per character
  int line = 0;         // the line ends before it
  std::u32string text;  // one character per position; blanks included
};

// A label as printed: its runs and the extent of everything printed on it.
struct PrintedLabel {
  std::vector<TextRun> runs;
  double width = 0;   // millimetres from the left edge to the end of the longest line
  double height = 0;  // millimetres from the first line's top to the last printed line's bottom
  std::vector<double> feeds;  // the paper each line end moved, in millimetres, first to last
};

// Interprets bytes as the printer does: ESC @ resets to 10 characters and 6 lines per inch and
// returns the head, ESC 0 sets 8 lines per inch and ESC 2 six, SI sets condensed, DC2 cancels
// it, CR returns, LF feeds one line at the spacing set; ESC with any other byte is a command
// without effect here; every other byte prints its code-page-437 glyph (byte 0 a blank).
PrintedLabel InterpretEscp(std::span<const std::uint8_t> bytes);

}  // namespace torven
