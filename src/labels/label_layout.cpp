// Label layouts built from one set of line pieces, so print, file and preview read alike.
#include "labels/label_layout.h"

#include <algorithm>
#include <initializer_list>

#include "model/band_units.h"
#include "model/label_settings.h"
#include "platform/ascii_text.h"
#include "platform/escp_codes.h"

namespace torven {

namespace {

constexpr std::string_view kCarriageReturn = "\r";  // back to the line's start, paper stays
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kMargin = "   ";  // left margin of the user-defined size
constexpr std::string_view kCallPrefix = "To radio :      ";
constexpr std::string_view kUnderCallPrefix = "                ";  // below the call prefix
static_assert(kUnderCallPrefix.size() == kCallPrefix.size());

// Lines of the fixed sizes by label height: 1 inch (A, C), 1.5 inches (B, D), 2 inches (E).
constexpr std::size_t kLinesOneInch = 8;
constexpr std::size_t kLinesOneAndHalfInch = 12;
constexpr std::size_t kLinesTwoInch = 16;

constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kFigureCharacters = "0123456789.";  // of a band figure before its unit

constexpr std::uint8_t kMaxShortRows = 10;
constexpr std::uint8_t kMaxSplitRows = 15;

std::string Concat(std::initializer_list<std::string_view> parts) {
  std::string line;
  for (std::string_view part : parts) line += part;
  return line;
}

std::string CallLine(const LabelContent& c) {
  return Concat({kCallPrefix, c.HisCall});
}

// The call three times on the same place, which an impact printer prints bold.
std::string OverstruckCallLine(const LabelContent& c) {
  std::string under = Concat({kCarriageReturn, kUnderCallPrefix, c.HisCall});
  return CallLine(c) + under + under;
}

std::string ModeLine(const LabelContent& c) {
  return Concat({"Confirming 2-way ", c.Mode, " contact"});
}

std::string TimeLine(const LabelContent& c) {
  return Concat({c.LabelDate, " at ", c.Time, "Z on ", BandOnLabel(c.Band), "  RST ", c.Rst});
}

std::vector<std::string> RigLinesSplit(const LabelContent& c) {
  return {Concat({"RIG :  ", c.Rig}), Concat({"ANT :  ", c.Antenna})};
}

std::string RigLineJoined(const LabelContent& c) {
  return Concat({"RIG: ", c.Rig, " ANT: ", c.Antenna});
}

std::string GreetingLine(const LabelContent& c) {
  return Concat({"Vy 73 & GL de ", c.OwnName, " - ", c.OwnCall});
}

std::vector<std::string> BlockLines(const LabelContent& c) {
  return {"Confirming 2-way contact",        Concat({"DATE  : ", c.LabelDate}),
          Concat({"TIME  : ", c.Time, "Z"}), Concat({"BAND  : ", BandOnLabel(c.Band)}),
          Concat({"RS(T) : ", c.Rst}),       Concat({"MODE  : ", c.Mode})};
}

void Append(std::vector<std::string>& lines, std::vector<std::string> more) {
  lines.insert(lines.end(), more.begin(), more.end());
}

// The lines of block after the call line; a blank line is an empty string.
std::vector<std::string> LinesBelowCall(const LabelContent& c, LabelBlock block) {
  std::vector<std::string> lines;
  if (block == LabelBlock::Split || block == LabelBlock::Block) lines.emplace_back();
  if (block == LabelBlock::Block) {
    Append(lines, BlockLines(c));
  } else {
    lines.push_back(ModeLine(c));
    lines.push_back(TimeLine(c));
  }
  if (block == LabelBlock::Short) {
    lines.push_back(RigLineJoined(c));
  } else {
    Append(lines, RigLinesSplit(c));
  }
  lines.push_back(GreetingLine(c));
  return lines;
}

std::uint8_t ClampedRows(std::uint8_t rows) {
  return std::clamp(rows, kUserRowsMin, kUserRowsMax);
}

// Line ends that a label of shape writes in all.
std::size_t LineEndsOf(const LabelShape& shape) {
  if (shape.LabelSize >= kSizeF) return ClampedRows(shape.UserRows);
  if (shape.LabelSize == kSizeE) return kLinesTwoInch;
  if (shape.LabelSize == kSizeB || shape.LabelSize == kSizeD) return kLinesOneAndHalfInch;
  return kLinesOneInch;
}

std::string WithLineEnds(const std::vector<std::string>& lines, std::size_t lineEnds) {
  std::string text;
  for (const std::string& line : lines) text += Concat({line, kLineEnd});
  for (std::size_t n = lines.size(); n < lineEnds; ++n) text += kLineEnd;
  return text;
}

}  // namespace

LabelBlock BlockFor(const LabelShape& shape) {
  if (shape.LabelSize >= kSizeF) {
    std::uint8_t rows = ClampedRows(shape.UserRows);
    if (rows <= kMaxShortRows) return LabelBlock::Short;
    return rows <= kMaxSplitRows ? LabelBlock::Split : LabelBlock::Block;
  }
  constexpr LabelBlock kFixed[] =
      /* A to E */ {LabelBlock::Compact, LabelBlock::Split, LabelBlock::Short, LabelBlock::Split,
                    LabelBlock::Block};
  return kFixed[shape.LabelSize];
}

std::vector<std::string> MarginedLines(const LabelContent& content, LabelBlock block) {
  std::vector<std::string> lines{Concat({kMargin, CallLine(content)})};
  for (std::string& line : LinesBelowCall(content, block)) {
    lines.push_back(line.empty() ? line : Concat({kMargin, line}));
  }
  return lines;
}

std::string WriteLabel(const LabelContent& content, const LabelShape& shape) {
  LabelBlock block = BlockFor(shape);
  if (shape.LabelSize >= kSizeF) {
    return WithLineEnds(MarginedLines(content, block), LineEndsOf(shape));
  }
  std::vector<std::string> lines{OverstruckCallLine(content)};
  Append(lines, LinesBelowCall(content, block));
  return WithLineEnds(lines, LineEndsOf(shape));
}

std::string BandOnLabel(std::string_view band) {
  if (band.size() > 1) {
    std::string_view figure = band.substr(0, band.size() - 1);
    bool isNumber = figure.find_first_of(kDigits) != std::string_view::npos &&
                    figure.find_first_not_of(kFigureCharacters) == std::string_view::npos;
    char letter = UpperCaseChar(band.back());
    if (isNumber && letter == kGigahertzLetter) return Concat({figure, kGigahertzUnit});
    if (isNumber && letter == kTerahertzLetter) return Concat({figure, kTerahertzUnit});
  }
  return Concat({band, kMegacycleUnit});
}

std::string DashedDate(std::string_view date) {
  constexpr std::size_t kPartLength = 2;
  auto part = [date](std::size_t from) {
    return from < date.size() ? date.substr(from, kPartLength) : std::string_view();
  };
  return Concat({part(0), "-", part(2), "-", part(4)});
}

std::string_view CallOfLabel(std::string_view label) {
  // The overstruck call line goes back with a bare CR: either byte of a line end ends the call.
  std::string_view firstLine = label.substr(0, label.find_first_of(kLineEnd));
  std::size_t prefix = firstLine.find(kCallPrefix);
  if (prefix == std::string_view::npos) return {};
  return firstLine.substr(prefix + kCallPrefix.size());
}

std::string PrinterInitFor(std::uint8_t labelSize, std::uint8_t userFont, LineSpacing spacing) {
  bool condensed = labelSize <= kSizeB || userFont == kFontCondensed;
  std::string init = {escp::kEsc, escp::kReset};
  if (spacing == LineSpacing::kEighthInch) init += {escp::kEsc, escp::kEighthInchLines};
  init += condensed ? escp::kCondensedOn : escp::kCondensedOff;
  return init;
}

}  // namespace torven
