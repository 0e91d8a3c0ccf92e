// The held file of a sheet queue: its text written and read back, its name, its replacement and
// removal, every file step checked.
#include "sheets/held_labels.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "files/fd_write.h"
#include "files/file_replace.h"
#include "files/whole_file.h"
#include "sheets/escp_text.h"

namespace torven {

namespace {

// The file is lines of words, each label's bytes on their own after its line:
//   TORVEN held labels 1
//   sheet PAGE-W PAGE-H COLUMNS ROWS LABEL-W LABEL-H TOP LEFT PITCH-ACROSS PITCH-DOWN
//         OFFSET-X OFFSET-Y OUTLINE(0|1) SCALE(0 fit|1 printer) (one line)
//   label PAGE PLACE LENGTH
//   LENGTH bytes of ESC/P, then a line end
//   ... more labels, more sheets ...
//   end
constexpr std::string_view kHeldHeader = "TORVEN held labels 1";
constexpr std::string_view kSheetWord = "sheet";
constexpr std::string_view kLabelWord = "label";
constexpr std::string_view kEndWord = "end";
constexpr std::size_t kSheetFigures = 14;  // the words after "sheet"
// A file written before labels were fitted to their places ends its sheet lines before SCALE;
// its labels were laid at the printer's size.
constexpr std::size_t kUnscaledSheetFigures = kSheetFigures - 1;
constexpr double kFitFigure = 0;
constexpr double kPrinterFigure = 1;
constexpr std::size_t kLabelFigures = 3;  // the words after "label"

constexpr std::string_view kHeldPrefix = ".torven-cups";
constexpr std::string_view kHeldSuffix = ".held";
constexpr char kQueueGap = '-';        // between the prefix and a queue's name
constexpr char kEscapeMark = '%';      // a byte written as %XX
constexpr int kMaxHeldPages = 100000;  // more than any run holds back; keeps places within int

constexpr std::array<char, 16> kHexDigits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                             '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
constexpr unsigned kNibbleBits = 4;
constexpr unsigned kNibbleMask = 0xF;

bool KeptAsIs(char ch) {
  unsigned char byte = static_cast<unsigned char>(ch);
  return std::isalnum(byte) != 0 || ch == '_' || ch == '.' || ch == kQueueGap;
}

void AppendNumber(std::string& text, double value) {
  // The shortest form that reads back as the same double, so a sheet compares equal.
  std::array<char, 32> digits{};
  auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  text += kRecordWordGap;
  if (error == std::errc()) text.append(digits.data(), end);
}

void AppendNumber(std::string& text, int value) {
  text += kRecordWordGap;
  text += std::to_string(value);
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    std::size_t gap = line.find(kRecordWordGap);
    words.push_back(line.substr(0, gap));
    if (gap == std::string_view::npos) break;
    line.remove_prefix(gap + 1);
  }
  return words;
}

template <typename Number>
std::optional<Number> NumberOf(std::string_view word) {
  Number value{};
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

// Reads the file's text front to back; every step false at the first thing out of place.
class HeldReader {
 public:
  explicit HeldReader(std::string_view text) : text_(text) {}

  bool Line(std::string_view& line) {
    std::size_t end = text_.find(kRecordLineEnd, at_);
    if (end == std::string_view::npos) return false;
    line = text_.substr(at_, end - at_);
    at_ = end + 1;
    return true;
  }
  bool Bytes(std::size_t length, std::vector<std::uint8_t>& bytes) {
    if (text_.size() - at_ <= length || text_[at_ + length] != kRecordLineEnd) return false;
    std::string_view taken = text_.substr(at_, length);
    bytes.assign(taken.begin(), taken.end());
    at_ += length + 1;
    return true;
  }
  bool AtEnd() const { return at_ == text_.size(); }
  std::size_t At() const { return at_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

bool LengthInRange(double value, bool mayBeZero) {
  return std::isfinite(value) && value >= 0 && (mayBeZero || value > 0) && value <= kMaxPageMm;
}

std::optional<SheetLayout> SheetOfWords(const std::vector<std::string_view>& words) {
  if (words.size() != kSheetFigures + 1 && words.size() != kUnscaledSheetFigures + 1)
    return std::nullopt;
  std::array<double, kSheetFigures> figures{};
  figures.back() = kPrinterFigure;
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    std::optional<double> value = NumberOf<double>(words[i + 1]);
    if (!value) return std::nullopt;
    figures[i] = *value;
  }
  SheetLayout layout;
  SheetGeometry& sheet = layout.sheet;
  std::size_t i = 0;
  sheet.pageWidth = figures[i++];
  sheet.pageHeight = figures[i++];
  double columns = figures[i++];
  double rows = figures[i++];
  sheet.labelWidth = figures[i++];
  sheet.labelHeight = figures[i++];
  sheet.top = figures[i++];
  sheet.left = figures[i++];
  sheet.pitchAcross = figures[i++];
  sheet.pitchDown = figures[i++];
  layout.offset = {figures[i], figures[i + 1]};
  i += 2;
  double outline = figures[i++];
  double scale = figures[i];
  for (double count : {columns, rows})
    if (count < 1 || count > kMaxPlacesAcross || count != std::trunc(count)) return std::nullopt;
  for (double length : {sheet.pageWidth, sheet.pageHeight, sheet.labelWidth, sheet.labelHeight})
    if (!LengthInRange(length, false)) return std::nullopt;
  for (double length : {sheet.top, sheet.left, sheet.pitchAcross, sheet.pitchDown})
    if (!LengthInRange(length, true)) return std::nullopt;
  if (!std::isfinite(layout.offset.x) || !std::isfinite(layout.offset.y)) return std::nullopt;
  if (outline != 0 && outline != 1) return std::nullopt;
  if (scale != kFitFigure && scale != kPrinterFigure) return std::nullopt;
  sheet.columns = static_cast<int>(columns);
  sheet.rows = static_cast<int>(rows);
  layout.outline = outline == 1;
  layout.scale = scale == kFitFigure ? SheetScale::kFit : SheetScale::kPrinter;
  return layout;
}

// Reads one label of sheet; its place must follow the place before (previous, -1 for none).
bool ReadLabel(HeldReader& reader, std::string_view line, HeldSheet& sheet, long& previous) {
  int perPage = PlacesPerPage(sheet.layout.sheet);
  std::optional<std::pair<SheetSlot, std::size_t>> head = LabelOfRecord(line, perPage);
  if (!head) return false;
  long absolute = static_cast<long>(head->first.page) * perPage + head->first.place;
  if (absolute <= previous) return false;
  previous = absolute;
  PlacedLabel placed{head->first, {}, {}};
  if (!reader.Bytes(head->second, placed.escp)) return false;
  placed.label = InterpretEscp(placed.escp);
  sheet.labels.push_back(std::move(placed));
  return true;
}

// The sheets of text; false when it is not a whole held file.
bool ParseHeld(HeldReader& reader, std::vector<HeldSheet>& sheets) {
  std::string_view line;
  if (!reader.Line(line) || line != kHeldHeader) return false;
  long previous = -1;
  while (reader.Line(line)) {
    std::vector<std::string_view> words = Words(line);
    if (words.empty()) return false;
    if (words[0] == kEndWord && words.size() == 1) return reader.AtEnd();
    if (words[0] == kSheetWord) {
      std::optional<SheetLayout> layout = SheetOfRecord(line);
      if (!layout) return false;
      sheets.push_back({*layout, {}});
      previous = -1;
    } else if (words[0] != kLabelWord || sheets.empty() ||
               !ReadLabel(reader, line, sheets.back(), previous)) {
      return false;
    }
  }
  return false;
}

void AppendSheet(std::string& text, const SheetLayout& layout,
                 std::span<const PlacedLabel> labels) {
  AppendSheetRecord(text, layout);
  for (const PlacedLabel& placed : labels) AppendLabelRecord(text, placed);
}

// Reads the regular file name whole into text, never through a link (ELOOP, kOtherName) nor
// waiting on a FIFO (kNotRegularFile); 0 or the errno.
int ReadHeld(const std::string& name, std::string& text) {
  int fd = -1;
  // The file is replaced and removed by its name, which a link would turn onto another file.
  if (int err = OpenOwnFile(name, O_RDONLY, 0, fd); err != 0) return err;
  int err = ReadRestAt(fd, 0, text);
  int closed = CloseChecked(fd);
  return err != 0 ? err : closed;
}

}  // namespace

std::string HeldFileName(std::string_view queue) {
  std::string name(kHeldPrefix);
  if (!queue.empty()) name += kQueueGap;
  for (char ch : queue) {
    if (KeptAsIs(ch)) {
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      continue;
    }
    unsigned byte = static_cast<unsigned char>(ch);
    name += kEscapeMark;
    name += kHexDigits[byte >> kNibbleBits];
    name += kHexDigits[byte & kNibbleMask];
  }
  return name + std::string(kHeldSuffix);
}

bool SameSheet(const SheetLayout& a, const SheetLayout& b) {
  const SheetGeometry& x = a.sheet;
  const SheetGeometry& y = b.sheet;
  return x.pageWidth == y.pageWidth && x.pageHeight == y.pageHeight && x.columns == y.columns &&
         x.rows == y.rows && x.labelWidth == y.labelWidth && x.labelHeight == y.labelHeight &&
         x.top == y.top && x.left == y.left && x.pitchAcross == y.pitchAcross &&
         x.pitchDown == y.pitchDown && a.offset.x == b.offset.x && a.offset.y == b.offset.y &&
         a.outline == b.outline && a.scale == b.scale;
}

std::string HeldFileText(std::span<const HeldSheet> earlier, const SheetLayout& layout,
                         std::span<const PlacedLabel> labels) {
  std::string text(kHeldHeader);
  text += kRecordLineEnd;
  for (const HeldSheet& sheet : earlier) AppendSheet(text, sheet.layout, sheet.labels);
  if (!labels.empty()) AppendSheet(text, layout, labels);
  text += kEndWord;
  text += kRecordLineEnd;
  return text;
}

std::string LoadHeldFile(const std::string& name, std::vector<HeldSheet>& sheets) {
  sheets.clear();
  std::string text;
  int err = ReadHeld(name, text);
  if (err == ENOENT) return "";
  if (err == ELOOP) return name + ": a link, not a file of held labels";
  if (err != 0) return name + ": " + WholeFileErrorText(err);
  HeldReader reader(text);
  if (!ParseHeld(reader, sheets)) {
    sheets.clear();
    return name + ": damaged near byte " + std::to_string(reader.At());
  }
  return "";
}

int KeepHeldFile(const std::string& name, std::string_view text) {
  return ReplaceWhole(name, text, NewFileMode());
}

int RemoveHeldFile(const std::string& name) {
  if (unlink(name.c_str()) != 0 && errno != ENOENT) return errno;
  return 0;
}

void AppendSheetRecord(std::string& text, const SheetLayout& layout) {
  const SheetGeometry& sheet = layout.sheet;
  text += kSheetWord;
  for (double figure : {sheet.pageWidth, sheet.pageHeight}) AppendNumber(text, figure);
  for (int count : {sheet.columns, sheet.rows}) AppendNumber(text, count);
  for (double figure : {sheet.labelWidth, sheet.labelHeight, sheet.top, sheet.left,
                        sheet.pitchAcross, sheet.pitchDown, layout.offset.x, layout.offset.y})
    AppendNumber(text, figure);
  AppendNumber(text, layout.outline ? 1 : 0);
  AppendNumber(text, layout.scale == SheetScale::kFit ? kFitFigure : kPrinterFigure);
  text += kRecordLineEnd;
}

void AppendLabelRecord(std::string& text, const PlacedLabel& placed) {
  text += kLabelWord;
  AppendNumber(text, placed.slot.page);
  AppendNumber(text, placed.slot.place);
  AppendNumber(text, static_cast<int>(placed.escp.size()));
  text += kRecordLineEnd;
  text.append(placed.escp.begin(), placed.escp.end());
  text += kRecordLineEnd;
}

std::optional<SheetLayout> SheetOfRecord(std::string_view line) {
  std::vector<std::string_view> words = Words(line);
  if (words.empty() || words[0] != kSheetWord) return std::nullopt;
  return SheetOfWords(words);
}

std::optional<std::pair<SheetSlot, std::size_t>> LabelOfRecord(std::string_view line, int perPage) {
  std::vector<std::string_view> words = Words(line);
  if (words.size() != kLabelFigures + 1 || words[0] != kLabelWord) return std::nullopt;
  std::optional<int> page = NumberOf<int>(words[1]);
  std::optional<int> place = NumberOf<int>(words[2]);
  std::optional<std::size_t> length = NumberOf<std::size_t>(words[3]);
  if (!page || !place || !length || *page < 0 || *page > kMaxHeldPages || *place < 0 ||
      *place >= perPage)
    return std::nullopt;
  return std::pair{SheetSlot{*page, *place}, *length};
}

}  // namespace torven
