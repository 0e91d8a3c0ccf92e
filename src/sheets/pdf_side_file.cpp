// The side file of a PDF target: its records written, synced and read back, every file step
// checked.
#include "sheets/pdf_side_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <optional>
#include <span>

#include "files/dir_search.h"
#include "files/fd_write.h"
#include "files/file_lock.h"
#include "files/file_replace.h"
#include "files/label_landing.h"
#include "files/whole_file.h"
#include "sheets/escp_text.h"
#include "sheets/held_labels.h"

namespace torven {

namespace {

// The file is lines, each label's bytes on their own after its line, records only ever appended:
//   TORVEN sheet PDF 1
//   name SHEET-NAME
//   sheet ...                      (the sheet record of the held file of a queue)
//   label PAGE PLACE LENGTH        (a label's record, as in the held file)
//   LENGTH bytes of ESC/P, then a line end
//   pdf SIZE SUM                   (the PDF about to replace the file, as its stamp)
//   placed                         (that PDF is in place: one removed since went on purpose)
//   ... more labels and stamps ...
constexpr std::string_view kSideHeader = "TORVEN sheet PDF 1";
constexpr std::string_view kNameWord = "name ";
constexpr std::string_view kStampWord = "pdf ";
constexpr std::string_view kPlacedWord = "placed";
constexpr std::string_view kSideSuffix = ".torven";

// FNV-1a, 64 bits: enough to tell a PDF changed by anyone else from the one written.
constexpr std::uint64_t kFnvOffset = 14695981039346656037ULL;
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::optional<std::uint64_t> NumberOf(std::string_view word) {
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size() || word.empty()) return std::nullopt;
  return value;
}

std::optional<PdfStamp> StampOfRecord(std::string_view line) {
  if (!line.starts_with(kStampWord)) return std::nullopt;
  line.remove_prefix(kStampWord.size());
  std::size_t gap = line.find(kRecordWordGap);
  if (gap == std::string_view::npos) return std::nullopt;
  std::optional<std::uint64_t> size = NumberOf(line.substr(0, gap));
  std::optional<std::uint64_t> sum = NumberOf(line.substr(gap + 1));
  if (!size || !sum) return std::nullopt;
  return PdfStamp{*size, *sum};
}

// What reading a record found: a whole one, the end of the text or a record cut short there, or
// something out of place.
enum class Record { kWhole, kEnd, kDamaged };

// Reads the record at at of text into contents, moving at past it.
Record ReadRecord(std::string_view text, std::size_t& at, SideFileContents& contents) {
  if (at == text.size()) return Record::kEnd;
  bool afterStamp = !contents.stamps.empty();
  std::size_t end = text.find(kRecordLineEnd, at);
  if (end == std::string_view::npos) return Record::kEnd;  // cut short
  std::string_view line = text.substr(at, end - at);
  if (line == kPlacedWord && afterStamp) {
    contents.pdfWasPlaced = true;
    at = end + 1;
    return Record::kWhole;
  }
  if (std::optional<PdfStamp> stamp = StampOfRecord(line)) {
    contents.pdfWasPlaced = contents.pdfWasPlaced || afterStamp;
    contents.stamps.push_back(*stamp);
    contents.labelsAfterLastStamp = 0;
    at = end + 1;
    return Record::kWhole;
  }
  int perPage = PlacesPerPage(contents.layout.sheet);
  std::optional<std::pair<SheetSlot, std::size_t>> head = LabelOfRecord(line, perPage);
  if (!head) return Record::kDamaged;
  std::size_t bytesAt = end + 1;
  if (text.size() - bytesAt <= head->second) return Record::kEnd;  // cut short
  if (text[bytesAt + head->second] != kRecordLineEnd) return Record::kDamaged;
  auto [slot, length] = *head;
  if (!contents.labels.empty()) {
    SheetSlot last = contents.labels.back().slot;
    if (slot.page * perPage + slot.place <= last.page * perPage + last.place)
      return Record::kDamaged;
  }
  std::string_view bytes = text.substr(bytesAt, length);
  PlacedLabel placed{slot, {}, {}};
  placed.label = InterpretEscp(Bytes(bytes));
  contents.labels.push_back(std::move(placed));
  contents.pdfWasPlaced = contents.pdfWasPlaced || afterStamp;
  ++contents.labelsAfterLastStamp;
  at = bytesAt + length + 1;
  return Record::kWhole;
}

// The line at at of text, moving at past it; false when there is no whole line.
bool TakeLine(std::string_view text, std::size_t& at, std::string_view& line) {
  std::size_t end = text.find(kRecordLineEnd, at);
  if (end == std::string_view::npos) return false;
  line = text.substr(at, end - at);
  at = end + 1;
  return true;
}

// Whether text begins as a side file does, its name and sheet read into contents.
bool ReadHead(std::string_view text, std::size_t& at, SideFileContents& contents) {
  std::string_view line;
  if (!TakeLine(text, at, line) || line != kSideHeader) return false;
  if (!TakeLine(text, at, line) || !line.starts_with(kNameWord)) return false;
  std::string name(line.substr(kNameWord.size()));
  if (!TakeLine(text, at, line)) return false;
  std::optional<SheetLayout> layout = SheetOfRecord(line);
  if (!layout) return false;
  contents.layout = *layout;
  contents.layout.sheet.name = name;
  return true;
}

std::string HeadText(const SheetLayout& layout) {
  std::string text(kSideHeader);
  text += kRecordLineEnd;
  text += kNameWord;
  // A name is one line of the file.
  for (char ch : layout.sheet.name) text += ch == kRecordLineEnd ? kRecordWordGap : ch;
  text += kRecordLineEnd;
  AppendSheetRecord(text, layout);
  return text;
}

}  // namespace

PdfStamp StampOf(std::string_view pdf) {
  std::uint64_t sum = kFnvOffset;
  for (char ch : pdf) {
    sum ^= static_cast<unsigned char>(ch);
    sum *= kFnvPrime;
  }
  return {pdf.size(), sum};
}

std::string SideFileName(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(0, nameAt) + kHiddenMark + path.substr(nameAt) + std::string(kSideSuffix);
}

std::string LoadSideFile(const std::string& name, SideFileContents& contents, bool& exists) {
  contents = {};
  exists = false;
  int fd = -1;
  // The file is cut and appended to by its name, which a link would turn onto another file.
  int err = OpenOwnFile(name, O_RDONLY, 0, fd);
  if (err == ENOENT || err == ENOTDIR) return "";  // no folder holds one: the PDF's check tells
  exists = true;
  if (err == ELOOP) return name + ": a link, not TORVEN's side file";
  if (err != 0) return name + ": " + WholeFileErrorText(err);
  std::string text;
  err = ReadRestAt(fd, 0, text);
  if (int closed = CloseChecked(fd); err == 0) err = closed;
  if (err != 0) return name + ": " + WholeFileErrorText(err);
  std::size_t at = 0;
  if (!ReadHead(text, at, contents)) {
    contents = {};
    return name + ": not TORVEN's side file of a label sheet";
  }
  for (;;) {
    contents.wholeLength = at;
    switch (ReadRecord(text, at, contents)) {
      case Record::kWhole:
        continue;
      case Record::kEnd:
        return "";
      case Record::kDamaged:
        contents = {};
        return name + ": damaged near byte " + std::to_string(at);
    }
  }
}

pid_t SideFileHolder(const std::string& name) {
  int fd = -1;
  if (OpenOwnFile(name, O_RDONLY, 0, fd) != 0) return 0;
  pid_t holder = LockHolder(fd);
  static_cast<void>(CloseAndClear(fd));
  return holder;
}

SideFile::~SideFile() {
  static_cast<void>(Close());
}

int SideFile::Hold(const std::string& name) {
  if (fd_ >= 0) return 0;
  return OpenLocked(name);
}

int SideFile::Create(const std::string& name, const SheetLayout& layout) {
  if (int err = Close(); err != 0) return err;
  std::string head = HeadText(layout);
  std::string temporary;
  int fd = -1;
  if (int err = CreateTemporaryBeside(name, NewFileMode(), fd, temporary); err != 0) return err;
  pid_t holder = 0;
  int err = WriteAll(fd, Bytes(head));
  if (err == 0 && (fdatasync(fd) != 0 || fcntl(fd, F_SETFL, O_APPEND) != 0)) err = errno;
  if (err == 0) err = TryLockWhole(fd, holder);
  // A link, unlike a rename, never takes the place of a side file that another run made meanwhile.
  bool linked = err == 0 && link(temporary.c_str(), name.c_str()) == 0;
  if (err == 0 && !linked) err = errno == EEXIST ? EAGAIN : errno;
  if (unlink(temporary.c_str()) != 0 && err == 0) {
    err = errno;
    static_cast<void>(unlink(name.c_str()));  // a file of two names is refused by the next run
  }
  if (err != 0) {
    static_cast<void>(CloseAndClear(fd));
    return err;
  }
  fd_ = fd;
  name_ = name;
  length_ = head.size();
  created_ = true;
  return 0;
}

int SideFile::RemoveUnused(const std::string& name) {
  if (!created_ || fd_ < 0) return 0;
  created_ = false;
  if (unlink(name.c_str()) != 0) return errno;
  return Close();
}

int SideFile::Start(const std::string& name, const SheetLayout& layout) {
  // The one Create made at the start of the run holds no label yet.
  if (created_ && fd_ >= 0) return 0;
  if (int err = Close(); err != 0) return err;
  // The file of a run still printing into the PDF is not taken from under it.
  if (SideFileHolder(name) != 0) return EAGAIN;
  std::string head = HeadText(layout);
  if (int err = ReplaceWhole(name, head, NewFileMode()); err != 0) return err;
  if (int err = OpenLocked(name); err != 0) return err;
  length_ = head.size();
  return 0;
}

int SideFile::Continue(const std::string& name, std::size_t length) {
  // Held since the start of the run: a close would give its lock away.
  if (int err = Hold(name); err != 0) return err;
  length_ = length;
  if (ftruncate(fd_, static_cast<off_t>(length)) != 0 || fsync(fd_) != 0) {
    int err = errno;
    static_cast<void>(CloseAndClear(fd_));
    return err;
  }
  return 0;
}

int SideFile::Append(std::string_view record) {
  if (fd_ < 0) return EBADF;
  int err = 0;
  try {
    err = WriteAll(fd_, Bytes(record));
  } catch (...) {
    // A stop in the middle: the end of the run still appends a stamp, which must not follow half
    // a record.
    static_cast<void>(CutTo(length_));
    throw;
  }
  if (err == 0 && fdatasync(fd_) != 0) err = errno;
  // A file removed since it was opened (its folder taken away) keeps nothing for the next run.
  struct stat info {};
  if (err == 0 && fstat(fd_, &info) != 0) err = errno;
  if (err == 0 && info.st_nlink == 0) err = ENOENT;
  if (err != 0) {
    // What a failed write left of the record would pass for a record cut short, but a later
    // record after it for damage; when even the cut fails, the write's error is the one told.
    static_cast<void>(CutTo(length_));
    return err;
  }
  length_ += record.size();
  created_ = false;
  return 0;
}

int SideFile::AppendLabel(const PlacedLabel& placed) {
  std::string record;
  AppendLabelRecord(record, placed);
  // The record is the label's landing: once it is here whole, the label is on the sheet.
  if (fd_ >= 0) NoteLanding(fd_, name_, length_, Bytes(record));
  return Append(record);
}

int SideFile::AppendStamp(const PdfStamp& stamp) {
  return Append(std::string(kStampWord) + std::to_string(stamp.size) + kRecordWordGap +
                std::to_string(stamp.sum) + kRecordLineEnd);
}

int SideFile::AppendPlaced() {
  return Append(std::string(kPlacedWord) + kRecordLineEnd);
}

int SideFile::OpenLocked(const std::string& name) {
  if (int err = OpenOwnFile(name, O_WRONLY | O_APPEND, 0, fd_); err != 0) return err;
  name_ = name;
  pid_t holder = 0;
  int err = TryLockWhole(fd_, holder);
  // Another run may have put a new side file in place between the open and the lock.
  struct stat open {
  }, named{};
  if (err == 0 && (fstat(fd_, &open) != 0 || lstat(name.c_str(), &named) != 0 ||
                   open.st_dev != named.st_dev || open.st_ino != named.st_ino))
    err = EAGAIN;
  if (err != 0) static_cast<void>(CloseAndClear(fd_));
  return err;
}

int SideFile::CutTo(std::size_t length) {
  if (fd_ < 0) return EBADF;
  if (ftruncate(fd_, static_cast<off_t>(length)) != 0 || fdatasync(fd_) != 0) return errno;
  length_ = length;
  return 0;
}

int SideFile::Close() {
  if (fd_ < 0) return 0;
  return CloseAndClear(fd_);
}

}  // namespace torven
