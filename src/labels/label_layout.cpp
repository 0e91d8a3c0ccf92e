// Label layouts built from one set of line pieces, so print, file and preview read alike.
#include "labels/label_layout.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>

#include "escp/escp_codes.h"
#include "model/band_units.h"
#include "model/label_settings.h"
#include "model/label_sizes.h"
#include "text/ascii_text.h"
#include "text/line_end.h"

namespace torven {

namespace {

// A label's lines end as the printer takes them: carriage return, then line feed.
static_assert(kCrLf[0] == escp::kCarriageReturn && kCrLf[1] == escp::kLineFeed);

constexpr std::string_view kMargin = "   ";  // left margin of the user-defined size
constexpr std::string_view kCallPrefix = "To radio :      ";
// A call line that the manager makes too wide closes up the blanks before the call, down to one.
constexpr std::size_t kCallPrefixMin = std::string_view("To radio : ").size();

constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kFigureCharacters = "0123456789.";  // of a band figure before its unit

constexpr std::uint8_t kMaxShortRows = 10;
constexpr std::uint8_t kMaxSplitRows = 15;

// Characters of a printed line: 10 to the inch in the standard font on a 4-inch label, about 17
// to the inch condensed on 3.5 (A, B) and 4 inches (C to F).
constexpr std::size_t kWidthStandard = 40;
constexpr std::size_t kWidthCondensedNarrow = 60;
constexpr std::size_t kWidthCondensedWide = 68;
constexpr std::size_t kNoWidthLimit = std::numeric_limits<std::size_t>::max();

constexpr std::string_view kVia = " via ";
constexpr std::string_view kGroupHeader = "Confirming 2-way contacts";
constexpr std::string_view kColumnGap = "  ";
constexpr std::string_view kTimeZone = "Z";
// The greeting's request in full, then short for a greeting the full one makes too wide.
constexpr std::string_view kPleaseFull = " PSE QSL";
constexpr std::string_view kPleaseShort = " PSE";
constexpr std::string_view kThanksFull = " TNX QSL";
constexpr std::string_view kThanksShort = " TNX";
// A label of several contacts keeps at least this many blank lines at its end.
constexpr std::size_t kGroupBlanksAtEnd = 1;
constexpr std::size_t kGroupedMin = 2;  // contacts that make a label of several
constexpr std::size_t kRigLinesJoined = 1;
constexpr std::size_t kRigLinesSplit = 2;

std::string Concat(std::initializer_list<std::string_view> parts) {
  std::string line;
  for (std::string_view part : parts) line += part;
  return line;
}

// The call line's text before the call: the whole prefix, or with the manager a line wider than
// width, fewer blanks before the call.
std::string_view CallPrefix(const LabelContent& c, std::size_t width) {
  if (c.Manager.empty()) return kCallPrefix;
  std::size_t line = kCallPrefix.size() + c.HisCall.size() + kVia.size() + c.Manager.size();
  std::size_t over = line > width ? line - width : 0;
  return kCallPrefix.substr(
      0, std::max(kCallPrefixMin, kCallPrefix.size() - std::min(over, kCallPrefix.size())));
}

std::string CallLine(const LabelContent& c, std::size_t width) {
  std::string line = Concat({CallPrefix(c, width), c.HisCall});
  if (!c.Manager.empty()) line += Concat({kVia, c.Manager});
  return line;
}

// The call three times on the same place, which an impact printer prints bold; the manager
// after it is printed once.
std::string OverstruckCallLine(const LabelContent& c, std::size_t width) {
  std::string under(1, escp::kCarriageReturn);
  under += Concat({std::string(CallPrefix(c, width).size(), ' '), c.HisCall});
  return CallLine(c, width) + under + under;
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

// The greeting, with the request in full when the line stays within width characters, else
// short when that does, else without it.
std::string GreetingLine(const LabelContent& c, std::size_t width) {
  std::string greeting = Concat({"Vy 73 & GL de ", c.OwnName, " - ", c.OwnCall});
  if (c.Request == CardRequest::kNone) return greeting;
  bool please = c.Request == CardRequest::kPlease;
  for (std::string_view request :
       {please ? kPleaseFull : kThanksFull, please ? kPleaseShort : kThanksShort}) {
    if (greeting.size() + request.size() <= width) return greeting + std::string(request);
  }
  return greeting;
}

std::vector<std::string> BlockLines(const LabelContent& c) {
  return {"Confirming 2-way contact",        Concat({"DATE  : ", c.LabelDate}),
          Concat({"TIME  : ", c.Time, "Z"}), Concat({"BAND  : ", BandOnLabel(c.Band)}),
          Concat({"RS(T) : ", c.Rst}),       Concat({"MODE  : ", c.Mode})};
}

// One line per contact, its date, time, band, mode and report in columns as wide as the
// widest entry of the label, so that the columns line up.
std::vector<std::string> ContactLines(std::span<const LabelContact> contacts) {
  constexpr std::size_t kColumns = 5;
  auto columns = [](const LabelContact& c) {
    return std::array<std::string, kColumns>{std::string(c.LabelDate), Concat({c.Time, kTimeZone}),
                                             BandOnLabel(c.Band), std::string(c.Mode),
                                             std::string(c.Rst)};
  };
  std::array<std::size_t, kColumns> widths{};
  for (const LabelContact& contact : contacts) {
    std::array<std::string, kColumns> row = columns(contact);
    for (std::size_t i = 0; i < kColumns; ++i) widths[i] = std::max(widths[i], row[i].size());
  }
  std::vector<std::string> lines;
  for (const LabelContact& contact : contacts) {
    std::array<std::string, kColumns> row = columns(contact);
    std::string line;
    for (std::size_t i = 0; i < kColumns; ++i) {
      if (i > 0) line += kColumnGap;
      line += row[i];
      if (i + 1 < kColumns) line.resize(line.size() + widths[i] - row[i].size(), ' ');
    }
    lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
  }
  return lines;
}

void Append(std::vector<std::string>& lines, std::vector<std::string> more) {
  lines.insert(lines.end(), more.begin(), more.end());
}

bool HasBlankBelowCall(LabelBlock block) {
  return block == LabelBlock::Split || block == LabelBlock::Block;
}

// The lines of block after the call line, the greeting within width; a blank line is an empty
// string. With contacts, the header and their lines stand in place of the contact's lines.
std::vector<std::string> LinesBelowCall(const LabelContent& c, LabelBlock block, std::size_t width,
                                        std::span<const LabelContact> contacts = {}) {
  std::vector<std::string> lines;
  if (HasBlankBelowCall(block)) lines.emplace_back();
  if (!contacts.empty()) {
    lines.emplace_back(kGroupHeader);
    Append(lines, ContactLines(contacts));
  } else if (block == LabelBlock::Block) {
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
  lines.push_back(GreetingLine(c, width));
  return lines;
}

std::uint8_t ClampedRows(std::uint8_t rows) {
  return std::clamp(rows, kUserRowsMin, kUserRowsMax);
}

// Line ends that a label of shape writes in all.
std::size_t LineEndsOf(const LabelShape& shape) {
  if (shape.LabelSize >= kSizeF) return ClampedRows(shape.UserRows);
  return FixedLabelLines(shape.LabelSize);
}

// The contacts a label of shape writes one line each; none when it prints one contact.
std::span<const LabelContact> GroupOf(const LabelContent& c, const LabelShape& shape) {
  if (!ConfirmsSeveral(c, shape)) return {};
  return c.Contacts.first(std::min(c.Contacts.size(), LabelCapacity(shape)));
}

// The characters a text line of shape may take, behind size F's margin.
std::size_t TextWidth(const LabelShape& shape) {
  return LabelWidth(shape) - (shape.LabelSize >= kSizeF ? kMargin.size() : 0);
}

std::vector<std::string> Margined(const std::string& callLine,
                                  const std::vector<std::string>& below) {
  std::vector<std::string> lines{Concat({kMargin, callLine})};
  for (const std::string& line : below)
    lines.push_back(line.empty() ? line : Concat({kMargin, line}));
  return lines;
}

std::string WithLineEnds(const std::vector<std::string>& lines, std::size_t lineEnds) {
  std::string text;
  for (const std::string& line : lines) text += Concat({line, kCrLf});
  for (std::size_t n = lines.size(); n < lineEnds; ++n) text += kCrLf;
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
  return Margined(CallLine(content, kNoWidthLimit), LinesBelowCall(content, block, kNoWidthLimit));
}

std::vector<std::string> MarginedLines(const LabelContent& content, const LabelShape& shape) {
  return Margined(
      CallLine(content, TextWidth(shape)),
      LinesBelowCall(content, BlockFor(shape), TextWidth(shape), GroupOf(content, shape)));
}

std::string WriteLabel(const LabelContent& content, const LabelShape& shape) {
  if (shape.LabelSize >= kSizeF) {
    return WithLineEnds(MarginedLines(content, shape), LineEndsOf(shape));
  }
  std::vector<std::string> lines{OverstruckCallLine(content, TextWidth(shape))};
  Append(lines,
         LinesBelowCall(content, BlockFor(shape), TextWidth(shape), GroupOf(content, shape)));
  return WithLineEnds(lines, LineEndsOf(shape));
}

std::size_t LabelCapacity(const LabelShape& shape) {
  LabelBlock block = BlockFor(shape);
  constexpr std::size_t kCallAndHeaderAndGreeting = 3;
  std::size_t fixed = kCallAndHeaderAndGreeting + (HasBlankBelowCall(block) ? 1 : 0) +
                      (block == LabelBlock::Short ? kRigLinesJoined : kRigLinesSplit);
  std::size_t room = LineEndsOf(shape) - kGroupBlanksAtEnd;
  return room >= fixed + kGroupedMin ? room - fixed : 1;
}

bool ConfirmsSeveral(const LabelContent& content, const LabelShape& shape) {
  return content.Contacts.size() >= kGroupedMin && LabelCapacity(shape) >= kGroupedMin;
}

std::size_t LabelWidth(const LabelShape& shape) {
  if (IsNarrowLabel(shape.LabelSize)) return kWidthCondensedNarrow;
  return shape.UserFont == kFontCondensed ? kWidthCondensedWide : kWidthStandard;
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
  std::string_view firstLine = label.substr(0, label.find_first_of(kCrLf));
  std::size_t prefix = firstLine.find(kCallPrefix);
  if (prefix == std::string_view::npos) return {};
  return firstLine.substr(prefix + kCallPrefix.size());
}

std::string PrinterInitFor(const LabelSettings& label) {
  bool condensed = label.LabelSize <= kSizeB || label.UserFont == kFontCondensed;
  std::string init = {escp::kEsc, escp::kReset};
  if (label.Spacing == LineSpacing::kEighthInch) init += {escp::kEsc, escp::kEighthInchLines};
  init += condensed ? escp::kCondensedOn : escp::kCondensedOff;
  return init;
}

}  // namespace torven
