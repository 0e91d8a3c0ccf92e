// The exact text of a confirmation label for each label size, and the printer initialisation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/label_settings.h"

namespace torven {

// What the greeting line asks of the other station about its card.
enum class CardRequest : std::uint8_t {
  kNone,
  kPlease,  // no card of the station is in yet
  kThanks,  // the station's card is in
};

// One contact of a label that confirms several, each field as stored.
struct LabelContact {
  std::string_view LabelDate;  // DD-MM-YY, see DashedDate
  std::string_view Time;
  std::string_view Band;
  std::string_view Mode;
  std::string_view Rst;
};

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
  std::string_view Manager{};                // the QSL manager's call after HisCall; "" none
  CardRequest Request = CardRequest::kNone;  // what the greeting adds
  std::span<const LabelContact> Contacts{};  // two or more: the label confirms all of them
};

// Which layout: LabelSize 0-5 for sizes A-F; UserRows 5-20 counts only for F; UserFont (1
// condensed) sets how many characters a line of C to F holds.
struct LabelShape {
  std::uint8_t LabelSize = 0;
  std::uint8_t UserRows = 0;
  std::uint8_t UserFont = 0;
};

// The arrangements of a label's text lines, from the call line to the greeting.
enum class LabelBlock {
  Short,    // call, mode, time, joined rig line, greeting: 5 lines (C; F with 5-10 rows)
  Compact,  // call, mode, time, rig and antenna lines, greeting: 6 lines (A)
  Split,    // call, blank, mode, time, rig and antenna lines, greeting: 7 lines (B, D; F 11-15)
  Block,    // call, blank, six block lines, rig and antenna lines, greeting: 11 lines (E; F 16-20)
};

// The label bytes: text lines ended by CR LF, exactly as many line ends as the label has lines.
// Sizes above F are written as F; UserRows outside 5-20 is taken as the nearer of 5 and 20. With
// two or more Contacts, the first LabelCapacity(shape) of them are written, one line each.
std::string WriteLabel(const LabelContent& content, const LabelShape& shape);

// How many contacts one label of shape confirms: 1 when its lines leave no room for two.
std::size_t LabelCapacity(const LabelShape& shape);

// Whether the label of shape writes content's contacts one line each under a common header.
bool ConfirmsSeveral(const LabelContent& content, const LabelShape& shape);

// The characters a printed line of shape holds, size F's margin included.
std::size_t LabelWidth(const LabelShape& shape);

// The arrangement of text lines that the label of shape prints.
LabelBlock BlockFor(const LabelShape& shape);

// The text lines of block in the form size F prints them, without line ends: every text line behind
// a three-blank margin, the call line once; a blank line is an empty string.
// The greeting's request is added in full, whatever the width.
std::vector<std::string> MarginedLines(const LabelContent& content, LabelBlock block);

// The band as a label writes it, the figure with its unit: "14" -> "14Mc", "10G" -> "10GHz",
// "7.5T" -> "7.5THz"; any other text, the empty one included, with "Mc".
std::string BandOnLabel(std::string_view band);

// The text lines of the label of shape in the form size F prints them, as MarginedLines gives
// them, a label of several contacts included.
std::vector<std::string> MarginedLines(const LabelContent& content, const LabelShape& shape);

// Characters 1-2, "-", 3-4, "-", 5-6 of date, missing characters left out ("1203" -> "12-03-").
std::string DashedDate(std::string_view date);

// The call of a label's text as WriteLabel wrote it: what follows "To radio :" on its first line;
// "" when the text has no call line.
std::string_view CallOfLabel(std::string_view label);

// The printer initialisation a label of label's settings is printed after: ESC @, then ESC 0 for
// 1/8-inch lines unless its spacing is the sixth inch, then SI (condensed) for sizes A and B or
// the condensed font, else DC2 (standard).
std::string PrinterInitFor(const LabelSettings& label);

}  // namespace torven
