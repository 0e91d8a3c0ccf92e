// The journal's file: one short line a note, appended; its lock; and what it tells the next run.
//
// A run begins with "R PID BOOT-ID". "S KEY CALL DATE TIME BAND MODE" notes a card as started,
// "M QSLSDATE VIA KEY CALL DATE TIME BAND MODE" as marked, "E" the end of a run with no label
// in flight, and "W KEY CALL DATE TIME BAND MODE PATH DEVICE INODE OFFSET LENGTH DIGEST" where a
// started card's label is about to land in a file (numbers in decimal). A journal without "W"
// notes, as older runs wrote them, reads the same. Each value is escaped so that it is one word:
// '%' and bytes up to a blank or from DEL up become %XX, and an empty value is a lone '%'. A line
// cut short by a crash has no line end and is not read.
#include "adif/log_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string_view>

#include "adif/log_file.h"
#include "files/dir_search.h"
#include "files/fd_write.h"
#include "files/file_lock.h"
#include "files/file_replace.h"
#include "files/whole_file.h"

namespace torven::adif {

namespace {

constexpr std::string_view kJournalSuffix = ".journal";
constexpr char kRunNote = 'R';
constexpr char kStartedNote = 'S';
constexpr char kMarkedNote = 'M';
constexpr char kEndedNote = 'E';
constexpr char kLandedNote = 'W';
constexpr std::size_t kLandingWords = 6;  // path, device, inode, offset, length, digest
constexpr char kEscape = '%';
constexpr char kSpace = ' ';
constexpr char kLineEnd = '\n';
constexpr unsigned char kFirstPlain = 0x21;  // the first byte written as it is
constexpr unsigned char kDelete = 0x7F;
constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr int kHexBase = 16;
constexpr std::size_t kContactWords = 6;  // key, call, date, time, band, mode
constexpr std::size_t kMarkWords = 2 + kContactWords;
constexpr int kOpenAttempts = 3;       // a journal removed by a run ending just then is made anew
constexpr mode_t kJournalMode = 0666;  // narrowed by the umask
constexpr const char* kBootIdPath = "/proc/sys/kernel/random/boot_id";

std::string Escaped(std::string_view value) {
  if (value.empty()) return std::string(1, kEscape);
  std::string out;
  for (char ch : value) {
    auto byte = static_cast<unsigned char>(ch);
    if (byte < kFirstPlain || byte >= kDelete || ch == kEscape) {
      out += kEscape;
      out += kHexDigits[byte / kHexBase];
      out += kHexDigits[byte % kHexBase];
    } else {
      out += ch;
    }
  }
  return out;
}

int HexValue(char ch) {
  std::size_t at = kHexDigits.find(ch);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::optional<std::string> Unescaped(std::string_view word) {
  if (word.size() == 1 && word[0] == kEscape) return std::string();
  std::string out;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (word[i] != kEscape) {
      out += word[i];
      continue;
    }
    if (i + 2 >= word.size()) return std::nullopt;
    int high = HexValue(word[i + 1]), low = HexValue(word[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * kHexBase + low);
    i += 2;
  }
  return out;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at <= line.size()) {
    std::size_t space = line.find(kSpace, at);
    if (space == std::string_view::npos) space = line.size();
    words.push_back(line.substr(at, space - at));
    at = space + 1;
  }
  return words;
}

std::string ContactWords(const JournalContact& contact) {
  std::string out;
  for (const std::string* value :
       {&contact.key, &contact.call, &contact.date, &contact.time, &contact.band, &contact.mode})
    out += kSpace + Escaped(*value);
  return out;
}

std::optional<JournalContact> ContactOf(std::span<const std::string_view> words) {
  if (words.size() != kContactWords) return std::nullopt;
  JournalContact contact;
  std::array<std::string*, kContactWords> values = {&contact.key,  &contact.call, &contact.date,
                                                    &contact.time, &contact.band, &contact.mode};
  for (std::size_t i = 0; i < kContactWords; ++i) {
    std::optional<std::string> value = Unescaped(words[i]);
    if (!value) return std::nullopt;
    *values[i] = std::move(*value);
  }
  if (contact.key.empty()) return std::nullopt;
  return contact;
}

std::string BootId() {
  std::string text;
  struct stat info {};
  if (ReadWholeFile(kBootIdPath, text, info) != 0) return "";
  while (!text.empty() && (text.back() == kLineEnd || text.back() == kSpace)) text.pop_back();
  return Escaped(text);
}

// The note a run begins with.
std::string RunLine() {
  return std::string(1, kRunNote) + kSpace + std::to_string(getpid()) + kSpace + BootId() +
         kLineEnd;
}

std::string LandingWords(const LabelLanding& landing) {
  std::string out = kSpace + Escaped(landing.path);
  for (std::uint64_t value :
       {landing.device, landing.inode, landing.offset, landing.length, landing.digest})
    out += kSpace + std::to_string(value);
  return out;
}

std::optional<std::uint64_t> NumberOf(std::string_view word) {
  std::uint64_t value = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

std::optional<JournalLanding> LandingOf(std::span<const std::string_view> words) {
  if (words.size() != kContactWords + kLandingWords) return std::nullopt;
  std::optional<JournalContact> contact = ContactOf(words.first(kContactWords));
  std::optional<std::string> path = Unescaped(words[kContactWords]);
  if (!contact || !path || path->empty()) return std::nullopt;
  JournalLanding landed{std::move(*contact), LabelLanding{std::move(*path)}};
  std::array<std::uint64_t*, kLandingWords - 1> values = {
      &landed.landing.device, &landed.landing.inode, &landed.landing.offset, &landed.landing.length,
      &landed.landing.digest};
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::optional<std::uint64_t> value = NumberOf(words[kContactWords + 1 + i]);
    if (!value) return std::nullopt;
    *values[i] = *value;
  }
  return landed;
}

// One run's notes.
struct Segment {
  std::string boot;  // "" when the journal does not say
  std::vector<JournalContact> started;
  std::vector<JournalLanding> landed;
  bool ended = false;
};

JournalLeft ReadLeft(std::string_view text) {
  std::vector<Segment> segments(1);
  JournalLeft left;
  std::set<std::string> marked;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find(kLineEnd, at)) != std::string_view::npos; at = end + 1) {
    std::vector<std::string_view> words = Words(text.substr(at, end - at));
    if (words.empty() || words[0].size() != 1) continue;
    std::span<const std::string_view> rest = std::span(words).subspan(1);
    switch (words[0][0]) {
      case kRunNote:
        segments.push_back(Segment{rest.size() >= 2 ? std::string(rest[1]) : "", {}, {}, false});
        break;
      case kStartedNote:
        if (std::optional<JournalContact> contact = ContactOf(rest))
          segments.back().started.push_back(std::move(*contact));
        break;
      case kMarkedNote: {
        if (rest.size() != kMarkWords) break;
        std::optional<std::string> date = Unescaped(rest[0]), via = Unescaped(rest[1]);
        std::optional<JournalContact> contact = ContactOf(rest.subspan(2));
        if (!date || !via || via->size() != 1 || !contact) break;
        marked.insert(contact->key);
        left.marks.push_back({std::move(*contact), MarkSettings{*date, (*via)[0]}});
        break;
      }
      case kEndedNote:
        segments.back().ended = true;
        break;
      case kLandedNote:
        if (std::optional<JournalLanding> landed = LandingOf(rest))
          segments.back().landed.push_back(std::move(*landed));
        break;
      default:
        break;
    }
  }
  // A run killed by a signal had its notes written through: of its cards started and never
  // marked, only the first can have been in flight. After a crash of the machine, notes not yet
  // synced are lost, and any of them may be out.
  std::string boot = BootId();
  std::set<std::string> doubted;
  for (const Segment& segment : segments) {
    if (segment.ended) continue;
    for (const JournalLanding& landed : segment.landed)
      if (!marked.contains(landed.contact.key)) left.landed.push_back(landed);
    bool sameBoot = !boot.empty() && segment.boot == boot;
    for (const JournalContact& contact : segment.started) {
      if (marked.contains(contact.key) || !doubted.insert(contact.key).second) continue;
      left.inDoubt.push_back(contact);
      if (sameBoot) break;
    }
  }
  return left;
}

// Whether fd is still the file at path: a run that ended removed the journal it had locked.
bool StillThere(int fd, const std::string& path) {
  struct stat open {
  }, named{};
  return fstat(fd, &open) == 0 && lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

}  // namespace

std::string JournalPathOf(const std::string& logPath) {
  std::filesystem::path log(LogTargetOf(logPath));
  return (log.parent_path() / (kHiddenMark + log.filename().string() + std::string(kJournalSuffix)))
      .string();
}

std::optional<JournalLeft> PeekJournal(const std::string& path, std::string& error) {
  int fd = -1;
  if (int err = OpenOwnFile(path, O_RDONLY, kJournalMode, fd); err != 0) {
    if (err == ENOENT) return JournalLeft{};
    error = path + " cannot be read: " + LogErrorText(err);
    return std::nullopt;
  }
  std::string text;
  int err = ReadRestAt(fd, 0, text);
  static_cast<void>(CloseChecked(fd));
  if (err != 0) {
    error = path + " cannot be read: " + LogErrorText(err);
    return std::nullopt;
  }
  return ReadLeft(text);
}

pid_t JournalHolder(const std::string& path) {
  int fd = -1;
  if (OpenOwnFile(path, O_RDONLY, kJournalMode, fd) != 0) return 0;
  pid_t holder = LockHolder(fd);
  static_cast<void>(CloseChecked(fd));
  return holder;
}

std::string InUseText(pid_t holder, const std::string& path) {
  return "another TORVEN (process " + std::to_string(holder) +
         ") is printing from this log; its journal is " + path;
}

std::optional<LogJournal> LogJournal::Open(const std::string& path, std::string& error) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    int fd = -1;
    if (int err = OpenOwnFile(path, O_RDWR | O_CREAT | O_APPEND, kJournalMode, fd); err != 0) {
      bool planted = err == ELOOP || err == kOtherName || err == kNotRegularFile;
      error =
          planted ? OwnFileProblemText(path, err) : path + " cannot be made: " + LogErrorText(err);
      return std::nullopt;
    }
    pid_t holder = 0;
    if (int err = TryLockWhole(fd, holder); err != 0) {
      static_cast<void>(CloseChecked(fd));
      error = err == EAGAIN ? InUseText(holder, path)
                            : path + " cannot be locked: " + LogErrorText(err);
      return std::nullopt;
    }
    if (!StillThere(fd, path)) {
      static_cast<void>(CloseChecked(fd));
      continue;
    }
    std::string text;
    if (int err = ReadRestAt(fd, 0, text); err != 0) {
      static_cast<void>(CloseChecked(fd));
      error = path + " cannot be read: " + LogErrorText(err);
      return std::nullopt;
    }
    LogJournal journal(path, fd, ReadLeft(text));
    // A line a crash left without its end is ended, so that this run's first note stands alone.
    bool torn = !text.empty() && text.back() != kLineEnd;
    if (int err = journal.Append((torn ? std::string(1, kLineEnd) : "") + RunLine(), true);
        err != 0) {
      error = path + " cannot be written: " + LogErrorText(err);
      // One made just now holds nothing of an earlier run: it would only be left behind.
      if (text.empty() && unlink(path.c_str()) != 0)
        error += "; it stays, empty: " + LogErrorText(errno);
      return std::nullopt;
    }
    return journal;
  }
  error = path + " keeps being replaced by another program";
  return std::nullopt;
}

LogJournal::LogJournal(std::string path, int fd, JournalLeft left)
    : path_(std::move(path)), fd_(fd), left_(std::move(left)) {}

LogJournal::LogJournal(LogJournal&& other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_), left_(std::move(other.left_)) {
  other.fd_ = -1;
}

LogJournal::~LogJournal() {
  if (fd_ >= 0) static_cast<void>(CloseChecked(fd_));  // the journal stays for the next run
}

int LogJournal::Append(const std::string& lines, bool sync) {
  if (fd_ < 0) return EBADF;
  struct stat before {};
  if (fstat(fd_, &before) != 0) return errno;
  if (int err = WriteAll(
          fd_, std::span(reinterpret_cast<const std::uint8_t*>(lines.data()), lines.size()));
      err != 0) {
    // A note cut short by a full disk would make the next run doubt cards never started.
    if (ftruncate(fd_, before.st_size) != 0) return err;  // best effort: the write failed anyway
    return err;
  }
  return sync ? Sync() : 0;
}

int LogJournal::Sync() {
  if (fd_ < 0) return EBADF;
  return fdatasync(fd_) == 0 ? 0 : errno;
}

int LogJournal::ForgetLeft() {
  if (fd_ < 0) return EBADF;
  if (ftruncate(fd_, 0) != 0) return errno;
  left_ = JournalLeft{};
  return Append(RunLine(), true);
}

int LogJournal::Started(std::span<const JournalContact> contacts) {
  std::string lines;
  for (const JournalContact& contact : contacts)
    lines += std::string(1, kStartedNote) + ContactWords(contact) + kLineEnd;
  return Append(lines, true);
}

int LogJournal::Landed(std::span<const JournalContact> contacts, const LabelLanding& landing) {
  std::string lines;
  for (const JournalContact& contact : contacts)
    lines += std::string(1, kLandedNote) + ContactWords(contact) + LandingWords(landing) + kLineEnd;
  return Append(lines, false);
}

int LogJournal::Marked(const JournalContact& contact, const MarkSettings& settings) {
  std::string line = std::string(1, kMarkedNote) + kSpace + Escaped(settings.date) + kSpace +
                     Escaped(std::string(1, settings.via)) + ContactWords(contact) + kLineEnd;
  return Append(line, false);
}

int LogJournal::Ended() {
  return Append(std::string(1, kEndedNote) + kLineEnd, true);
}

int LogJournal::Remove() {
  if (fd_ < 0) return EBADF;
  if (unlink(path_.c_str()) != 0) return errno;
  int err = CloseChecked(fd_);
  fd_ = -1;
  return err;
}

}  // namespace torven::adif
