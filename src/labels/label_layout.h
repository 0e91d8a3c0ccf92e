// The exact text of a confirmation label for each label size, and the printer initialisation.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/label_settings.h"

namespace torven {

// The fields written on a label, each exactly as stored; an empty field writes nothing.
struct LabelContent {
  std::string_view HisCall;
  std::string_view LabelDate;  // DD-MM-YY, see DashedDate
  std::string_view Time;
  std::string_view Band;
  std::string_view Mode;
  std::string_view Rst;
  std::string_view Rig;
  std::string_view Antenna;
  std::string_view OwnName;
  std::string_view OwnCall;
};

// Which layout: LabelSize 0-5 for sizes A-F; UserRows 5-20 counts only for F.
struct LabelShape {
  std::uint8_t LabelSize = 0;
  std::uint8_t UserRows = 0;
};

// The arrangements of a label's text lines, from the call line to the greeting.
enum class LabelBlock {
  Short,    // call, mode, time, joined rig line, greeting: 5 lines (C; F with 5-10 rows)
  Compact,  // call, mode, time, rig and antenna lines, greeting: 6 lines (A)
  Split,    // call, blank, mode, time, rig and antenna lines, greeting: 7 lines (B, D; F 11-15)
  Block,    // call, blank, six block lines, rig and antenna lines, greeting: 11 lines (E; F 16-20)
};

// The label bytes: text lines ended by CR LF, exactly as many line ends as the label has lines.
// Sizes above F are written as F; UserRows outside 5-20 is taken as the nearer of 5 and 20.
std::string WriteLabel(const LabelContent& content, const LabelShape& shape);

// The arrangement of text lines that the label of shape prints.
LabelBlock BlockFor(const LabelShape& shape);

// The text lines of block in the form size F prints them, without line ends: every text line behind
// a three-blank margin, the call line once; a blank line is an empty string.
std::vector<std::string> MarginedLines(const LabelContent& content, LabelBlock block);

// The band as a label writes it, the figure with its unit: "14" -> "14Mc", "10G" -> "10GHz",
// "7.5T" -> "7.5THz"; any other text, the empty one included, with "Mc".
std::string BandOnLabel(std::string_view band);

// Characters 1-2, "-", 3-4, "-", 5-6 of date, missing characters left out ("1203" -> "12-03-").
std::string DashedDate(std::string_view date);

// The call of a label's text as WriteLabel wrote it: what follows "To radio :" on its first line;
// "" when the text has no call line.
std::string_view CallOfLabel(std::string_view label);

// ESC @, then ESC 0 for 1/8-inch lines unless spacing is the sixth inch, then SI (condensed) for
// sizes A and B or when userFont is 1, else DC2 (standard).
std::string PrinterInitFor(std::uint8_t labelSize, std::uint8_t userFont, LineSpacing spacing);

}  // namespace torven
