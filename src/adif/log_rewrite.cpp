// The rewrite of a log beside other writers, over POSIX calls.
#include "adif/log_rewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <span>

#include "adif/adif_syntax.h"
#include "files/fd_write.h"
#include "files/file_replace.h"
#include "files/file_watch.h"
#include "files/open_elsewhere.h"
#include "process/signals.h"
#include "process/time_units.h"
#include "text/ascii_text.h"

namespace torven::adif {

namespace {

using std::chrono::milliseconds;

constexpr std::size_t kChunk = 1 << 16;
constexpr milliseconds kWaitStep{20};
// How long a record another program is writing at the log's end is waited for.
constexpr milliseconds kRecordWaitMax{600};
// After the rename the old file is watched until it has not grown for kCarryQuiet
// (kCarryQuietWritten once it grew) and no other process has it open to write: nobody can open it
// by its name any more, but a writer that opened it before may still be writing.
constexpr milliseconds kCarryQuiet{60};
constexpr milliseconds kCarryQuietWritten{150};
// How often /proc is looked through again for a writer that held the log before it was watched.
constexpr milliseconds kHeldLookEvery{50};
// How often the new file's end is looked at for a moment between two records of another writer.
constexpr milliseconds kWholeStep{1};

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void SleepFor(milliseconds wait) {
  timespec left{static_cast<time_t>(wait.count() / kMillisPerSecond),
                static_cast<long>(wait.count() % kMillisPerSecond) * kNanosPerMilli};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

// Whether bytes another program appended end where a record may: nothing but blanks after
// their last <EOR> (or, without one, nothing but blanks or free text without a tag).
bool EndsWhole(std::string_view tail) {
  std::string upper = UpperCaseAscii(tail);
  std::size_t eor = upper.rfind(kEorTag);
  std::size_t from = eor == std::string::npos ? 0 : eor + kEorTag.size();
  std::string_view rest = tail.substr(from);
  if (eor == std::string::npos) return rest.find(kTagOpen) == std::string_view::npos;
  return rest.find_first_not_of(kBlanks) == std::string_view::npos;
}

// Compares what is fed with the bytes of fd from its start.
class FileMatcher {
 public:
  explicit FileMatcher(int fd) : fd_(fd) {}
  int operator()(std::string_view piece) {
    while (!piece.empty() && same_) {
      if (int err = ReadAllAt(fd_, buffer_, std::min(piece.size(), kChunk), at_); err != 0)
        return err;
      if (buffer_.empty() || std::string_view(buffer_) != piece.substr(0, buffer_.size())) {
        same_ = false;
        break;
      }
      at_ += static_cast<off_t>(buffer_.size());
      piece.remove_prefix(buffer_.size());
    }
    return 0;
  }
  bool Same() const { return same_; }
  off_t Length() const { return at_; }

 private:
  int fd_;
  off_t at_ = 0;
  bool same_ = true;
  std::string buffer_;
};

// Writes what is fed to fd in large writes.
class FileFeeder {
 public:
  explicit FileFeeder(int fd) : fd_(fd) {}
  int operator()(std::string_view piece) {
    written_ += piece.size();
    if (buffer_.size() + piece.size() < kChunk) {
      buffer_ += piece;
      return 0;
    }
    if (int err = Flush(); err != 0) return err;
    return WriteAll(fd_, Bytes(piece));
  }
  int Flush() {
    int err = WriteAll(fd_, Bytes(buffer_));
    buffer_.clear();
    return err;
  }
  std::size_t Written() const { return written_; }

 private:
  int fd_;
  std::string buffer_;
  std::size_t written_ = 0;
};

// A new hidden temporary beside target, with target's permission bits exactly, appending: after
// the rename other programs append to it too. 0 or an errno value.
int OpenTemporary(const std::string& target, mode_t mode, int& fd, std::string& name) {
  if (int err = CreateTemporaryBeside(target, mode, fd, name); err != 0) return err;
  int flags = fcntl(fd, F_GETFL);
  if (fchmod(fd, mode & kPermissionBits) != 0 || flags < 0 ||
      fcntl(fd, F_SETFL, flags | O_APPEND) != 0) {
    int err = errno;
    static_cast<void>(CloseChecked(fd));
    static_cast<void>(unlink(name.c_str()));
    return err;
  }
  return 0;
}

int SyncFolderOf(const std::string& target) {
  std::filesystem::path folder = std::filesystem::path(target).parent_path();
  int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = fsync(fd) == 0 ? 0 : errno;
  int closed = CloseChecked(fd);
  return err != 0 ? err : closed;
}

// How much of bytes another program appended ends where a record may: all of them, else up to
// the blanks after their last <EOR>, which go with its record, else nothing.
std::size_t WholeLength(std::string_view more) {
  if (EndsWhole(more)) return more.size();
  std::size_t eor = UpperCaseAscii(more).rfind(kEorTag);
  if (eor == std::string::npos) return 0;
  std::size_t next = more.find_first_not_of(kBlanks, eor + kEorTag.size());
  return next == std::string_view::npos ? more.size() : next;
}

// The whole records old holds past offset copied into more (everything with rest); 0 or an errno
// value. A record half written stays behind: its other half would land after records that
// others append to the new file meanwhile.
int WholeRecordsPast(int old, off_t copied, bool rest, std::string& more) {
  if (int err = ReadRestAt(old, copied, more); err != 0) return err;
  if (!rest) more.resize(WholeLength(more));
  return 0;
}

// Appends to out the whole records old holds past copied (everything with rest), moving copied
// on, and adds them to kept when given; 0 or an errno value.
int CatchUp(int old, off_t& copied, int out, std::string* kept, bool rest) {
  std::string more;
  if (int err = WholeRecordsPast(old, copied, rest, more); err != 0) return err;
  if (more.empty()) return 0;
  if (int err = WriteAll(out, Bytes(more)); err != 0) return err;
  copied += static_cast<off_t>(more.size());
  if (kept != nullptr) *kept += more;
  return 0;
}

// Appends to out what old holds past copied (whole records only, unless rest) at a moment when
// out, since the rename, ends whole, so that a record another program is writing there is not
// cut; looks every kWholeStep for up to kRecordWaitMax, then appends all the same. 0 or an errno.
int CarryOver(int old, off_t& copied, int out, off_t renamedAt, bool rest, bool stopping) {
  std::string more;
  if (int err = WholeRecordsPast(old, copied, rest, more); err != 0) return err;
  if (more.empty()) return 0;
  for (milliseconds waited{0};; waited += kWholeStep) {
    std::string since;
    if (int err = ReadRestAt(out, renamedAt, since); err != 0) return err;
    // The length looked at once more, just before the write: the moment between two records is
    // short when another writer goes on at once.
    struct stat now {};
    bool between = EndsWhole(since) && fstat(out, &now) == 0 &&
                   now.st_size == renamedAt + static_cast<off_t>(since.size());
    if (between || stopping || waited >= kRecordWaitMax) {
      if (int err = WriteAll(out, Bytes(more)); err != 0) return err;
      copied += static_cast<off_t>(more.size());
      return 0;
    }
    SleepFor(kWholeStep);
  }
}

// What reached old past copied, waited for (bounded, by the time now tells) until it ends with a
// whole record: 0,
// kStillWriting when another program is still writing its last record, or an errno value. Woken
// by watch at each write, which may end the record: looks at a fixed pace could fall at the same
// moment of each record of a writer that keeps a pace of its own, and never see its end.
constexpr int kStillWriting = -1;
int WholeTail(int old, off_t copied, std::string& tail, FileWatch& watch, bool stopping,
              const SteadyTime& now) {
  auto until = now() + kRecordWaitMax;
  for (;;) {
    if (int err = ReadRestAt(old, copied, tail); err != 0) return err;
    if (EndsWhole(tail)) return 0;
    if (stopping || now() >= until) return kStillWriting;
    watch.Wait(kWaitStep);  // without inotify it sleeps
  }
}

// Whether another process holds old (before, its status) open to write, looked for in /proc. The
// look is slow, so a writer may open the file meanwhile: the watch counts opens from just before
// it, and the caller takes that count as the holders the look may have missed.
bool HeldNow(const struct stat& before, FileWatch& watch) {
  watch.Wait(milliseconds{0});
  watch.Recount();
  return OpenElsewhereForWriting(before.st_dev, before.st_ino);
}

// Bytes that reach the old file after the rename must be carried into the new one, where
// another writer may be writing a record in parts. So the rename waits, bounded, for a moment
// when the old file (before) ends whole and no other process holds it open to write, appending
// to out what was appended meanwhile (kept in caughtUp) and syncing it; the moment is looked for
// once more after the sync, which may take long, so that the rename follows it at once. A writer
// that held the file for the whole wait without ever closing it may keep it open for good: what
// it writes after the rename would never be carried, so then there is no rename (kHeldOpen), nor
// after a stop while one holds it. 0, kHeldOpen or an errno value.
constexpr int kHeldOpen = -2;
int CatchUpUntilQuiet(int old, const struct stat& before, off_t& copied, int out,
                      std::string& caughtUp, FileWatch& watch, bool stopping) {
  // Holders from before the watch began are seen only by looking through /proc, which is slow,
  // so that is done again only while one is there; once a look found none, the watch counts the
  // later ones.
  bool heldBefore = true;
  bool closedSeen = false;
  milliseconds sinceLook = kHeldLookEvery;
  bool synced = true;
  for (milliseconds waited{0};; waited += kWholeStep, sinceLook += kWholeStep) {
    std::size_t had = caughtUp.size();
    if (int err = CatchUp(old, copied, out, &caughtUp, false); err != 0) return err;
    synced = synced && caughtUp.size() == had;
    closedSeen = (watch.Wait(milliseconds{0}) & FileWatch::kClosed) != 0 || closedSeen;
    if (heldBefore && (sinceLook >= kHeldLookEvery || !watch.Ok())) {
      heldBefore = HeldNow(before, watch);
      sinceLook = milliseconds{0};
    }
    bool held = heldBefore || watch.OpenSinceWatched() > 0;
    struct stat now {};
    bool quiet = !held && fstat(old, &now) == 0 && now.st_size == copied;
    if (quiet && synced) break;
    if (quiet) {
      if (fsync(out) != 0) return errno;
      synced = true;
      continue;
    }
    if (bool stop = stopping || StopRequested(); stop || waited >= kRecordWaitMax) {
      // After a stop nothing would be carried for long enough either.
      if (held && (!closedSeen || stop)) return kHeldOpen;
      break;
    }
    // Without inotify it sleeps and reports every event.
    closedSeen = (watch.Wait(kWholeStep) & FileWatch::kClosed) != 0 || closedSeen;
  }
  return !synced && fsync(out) != 0 ? errno : 0;
}

// After the rename: carries into out (whose own bytes end at renamedAt) what reaches the old
// file, for as long as it keeps growing or another process holds it open to write, however long
// that takes: what lands there once this stops watching is lost to the log. Only a stop ends the
// carry earlier. Woken by watch at each write to the old file and each close of a writer's
// descriptor of it, so that a record its writer finishes there goes over at once, before the same
// writer, reopening the log by its name, begins the next one in out. The quiet is timed by
// clock. 0 or an errno value.
int CarryWhileWritten(int old, const struct stat& before, off_t& copied, int out, off_t renamedAt,
                      FileWatch& watch, bool stopping, const SteadyTime& clock) {
  off_t oldSize = copied;
  milliseconds quiet{0}, quietEnough = kCarryQuiet;
  while (!stopping && !StopRequested()) {
    // Quiet for long enough, unless a writer still holds the old file open: it may be slow.
    if (quiet >= quietEnough) {
      if (!OpenElsewhereForWriting(before.st_dev, before.st_ino)) break;
      quiet = milliseconds{0};
    }
    auto asleep = clock();
    unsigned seen = watch.Wait(watch.Ok() ? quietEnough - quiet : kWholeStep);
    milliseconds slept =
        std::max(kWholeStep, std::chrono::duration_cast<milliseconds>(clock() - asleep));
    struct stat now {};
    if (fstat(old, &now) != 0) return errno;
    if ((seen & FileWatch::kWritten) != 0 || now.st_size != oldSize) {
      quiet = milliseconds{0};
      quietEnough = kCarryQuietWritten;
      oldSize = now.st_size;
    } else {
      quiet += slept;
    }
    if (oldSize > copied)
      if (int err = CarryOver(old, copied, out, renamedAt, false, false); err != 0) return err;
  }
  // A record its writer left half written goes over as it is: once its writer has closed the
  // file, nothing can complete it there any more.
  struct stat now {};
  if (fstat(old, &now) != 0) return errno;
  return now.st_size > copied ? CarryOver(old, copied, out, renamedAt, true, stopping) : 0;
}

// The text of a contact's record that only the journal still knows, marked sent.
std::string LostRecord(const JournalMark& mark) {
  const JournalContact& c = mark.contact;
  std::string record;
  auto field = [&](std::string_view name, std::string_view value) {
    if (value.empty()) return;
    record += FieldText(name, value) + " ";
  };
  field(kCall, c.call);
  field(kQsoDate, c.date);
  field(kTimeOn, c.time);
  field(kBand, c.band);
  field(kMode, c.mode);
  field(kQslSent, kSentYes);
  field(kQslSentDate, mark.settings.date);
  field(kQslSentVia, std::string(1, mark.settings.via));
  return record + std::string(kEorTag);
}

}  // namespace

LogWriter::LogWriter(LogFile& file, SteadyTime now)
    : file_(file), now_(std::move(now)), target_(LogTargetOf(file.path)) {}

void LogWriter::Add(std::size_t record, const MarkSettings& settings) {
  if (record >= file_.log.records.size()) return;
  marks_.try_emplace(record, Mark{settings, false, false});
}

void LogWriter::AddLost(const JournalMark& mark) {
  lost_.emplace_back(mark, false);
}

LogWriter::Place LogWriter::PlaceOf(std::size_t record) const {
  auto found = marks_.find(record);
  if (found == marks_.end()) return Place::kNone;
  if (found->second.inUnmarked) return Place::kUnmarkedFile;
  // Another program's rewrite took the marks already in the log with it.
  return found->second.inLog && !diverged_ ? Place::kLog : Place::kPending;
}

bool LogWriter::Pending() const {
  for (const auto& [record, mark] : marks_)
    if (diverged_ ? !mark.inUnmarked : !mark.inLog && !mark.inUnmarked) return true;
  return std::any_of(lost_.begin(), lost_.end(), [](const auto& lost) { return !lost.second; });
}

int LogWriter::Pieces(bool wanted, const Sink& sink) const {
  std::string_view text = file_.text;
  std::size_t at = 0;
  for (const auto& [index, mark] : marks_) {
    if (!wanted && !mark.inLog) continue;
    const AdifRecord& record = file_.log.records[index];
    if (int err = sink(text.substr(at, record.begin - at)); err != 0) return err;
    if (int err = sink(MarkedRecordText(text, record, mark.settings)); err != 0) return err;
    at = record.end;
  }
  if (int err = sink(text.substr(at)); err != 0) return err;
  return sink(appended_);
}

WriteResult LogWriter::Write(Fallback fallback, bool stopping) {
  if (!Pending()) return {};
  if (diverged_) return ToUnmarkedFile("");
  std::string why;
  deferredByWriter_ = false;
  deferredByStop_ = false;
  WriteResult result = WriteLog(stopping, why);
  // A stop is no reason to send the marks beside the log: the journal keeps them for the next run.
  bool beside = fallback == Fallback::kAlways ||
                (fallback == Fallback::kWhenUnwritable && !deferredByWriter_ && !deferredByStop_);
  if (result.outcome == WriteOutcome::kDeferred && beside) return ToUnmarkedFile(why);
  return result;
}

WriteResult LogWriter::WriteLog(bool stopping, std::string& why) {
  writeStarted_ = now_();
  const std::string& path = file_.path;
  auto deferred = [&](std::string text) {
    why = std::move(text);
    return WriteResult{WriteOutcome::kDeferred, why};
  };
  int old = open(target_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (old < 0) return deferred(path + " cannot be read again: " + LogErrorText(errno));
  struct OldLog {
    int fd;
    ~OldLog() { static_cast<void>(CloseChecked(fd)); }
  } holder{old};
  struct stat before {};
  if (fstat(old, &before) != 0)
    return deferred(path + " cannot be read again: " + LogErrorText(errno));
  if (!S_ISREG(before.st_mode)) return Diverged(path + " is no longer a regular file");

  // The log must still be what this run left: its first bytes, as the marks already in it made
  // them. Anything else is another program's rewrite, which a rename would destroy.
  FileMatcher matcher(old);
  if (int err = Pieces(false, std::ref(matcher)); err != 0)
    return deferred(path + " cannot be read again: " + LogErrorText(err));
  if (!matcher.Same()) return Diverged(path + " was changed on disk by another program");
  off_t copied = matcher.Length();

  // What others appended since, once it ends with a whole record.
  std::string tail;
  FileWatch written(target_);
  if (int err = WholeTail(old, copied, tail, written, stopping, now_); err == kStillWriting) {
    deferredByWriter_ = true;
    return deferred(path + " ends in a record another program is still writing");
  } else if (err != 0) {
    return deferred(path + " cannot be read again: " + LogErrorText(err));
  }
  copied += static_cast<off_t>(tail.size());
  // A read-only log is not replaced, as it could not be written in place either.
  if (faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0)
    return deferred(path + " cannot be written: " + LogErrorText(errno));

  // A large log takes seconds to write: a stop leaves it to the next run, which finds the marks
  // in the journal, so that the program ends within a second.
  if (CutByStop(stopping)) return deferred(path + " was not written, as the program was stopped");
  if (!backupKept_) {
    // The backup is the log as it is now, without this run's marks.
    if (int err = WriteBackup(before.st_mode, tail); err != 0)
      return deferred(BackupPathOf(path) + " cannot be written: " + LogErrorText(err));
    backupKept_ = true;
  }

  return ReplaceLog(old, before, copied, tail, stopping, why);
}

WriteResult LogWriter::ReplaceLog(int old, const struct stat& before, off_t copied,
                                  const std::string& tail, bool stopping, std::string& why) {
  const std::string& path = file_.path;
  auto deferred = [&](std::string text) {
    why = std::move(text);
    return WriteResult{WriteOutcome::kDeferred, why};
  };
  if (CutByStop(stopping)) return deferred(path + " was not written, as the program was stopped");
  int fd = -1;
  std::string temporary;
  if (int err = OpenTemporary(target_, before.st_mode, fd, temporary); err != 0)
    return deferred(path + " cannot be written: " + LogErrorText(err));
  auto discard = [&] {
    static_cast<void>(CloseChecked(fd));
    static_cast<void>(unlink(temporary.c_str()));
  };
  auto failed = [&](int err) {
    discard();
    return deferred(path + " cannot be written: " + LogErrorText(err));
  };
  FileFeeder feeder(fd);
  int err = WriteWanted(std::ref(feeder), tail);
  if (err == 0) err = feeder.Flush();
  if (err != 0 || fsync(fd) != 0) return failed(err != 0 ? err : errno);
  if (CutByStop(stopping)) {
    discard();
    return deferred(path + " was not written, as the program was stopped");
  }
  // Bytes that reach the old file after the rename must be carried into the new one, where
  // another writer may be writing a record in parts. So the rename waits, bounded, for a moment
  // when the old file ends whole and no other process holds it open to write, taking what was
  // appended meanwhile; its size is looked at once more just before the rename.
  FileWatch watch(target_);  // the old file, still at its name until the rename
  std::string caughtUp;
  if (int caught = CatchUpUntilQuiet(old, before, copied, fd, caughtUp, watch, stopping);
      caught == kHeldOpen) {
    discard();
    deferredByWriter_ = true;
    return deferred(path + " is held open by another program that writes it");
  } else if (caught != 0) {
    return failed(caught);
  }
  struct stat named {};
  if (stat(target_.c_str(), &named) != 0 || named.st_dev != before.st_dev ||
      named.st_ino != before.st_ino) {
    discard();
    return Diverged(path + " was replaced on disk by another program");
  }
  // Held as the log before it has the log's name, so that no run starts on the new file by any
  // name meanwhile. A lock it cannot take leaves only a hard link made during this run to it
  // unguarded, which is no reason to leave the marks unwritten.
  if (locks_ != nullptr) {
    IdentityHolder holder;
    static_cast<void>(locks_->Take(fd, holder));
  }
  if (noteReplacement_) noteReplacement_(fd);
  if (rename(temporary.c_str(), target_.c_str()) != 0) return failed(errno);
  static_cast<void>(SyncFolderOf(target_));  // the rename is made; its sync only hastens it
  lastWrite_ = now_() - writeStarted_;       // the carry below waits on others

  // A writer that opened the old file before the rename appends there: carry it over.
  int carried = CarryWhileWritten(old, before, copied, fd,
                                  static_cast<off_t>(feeder.Written() + caughtUp.size()), watch,
                                  stopping, now_);
  if (carried == 0 && fsync(fd) != 0) carried = errno;
  if (int closed = CloseChecked(fd); carried == 0) carried = closed;

  appended_ += tail;
  appended_ += caughtUp;
  for (auto& [record, mark] : marks_) mark.inLog = true;
  if (carried != 0)
    return {WriteOutcome::kMarkedAfterGrowth,
            path +
                " is marked, but what another program wrote to it after it was replaced may "
                "not all be in it: " +
                LogErrorText(carried)};
  if (tail.empty() && caughtUp.empty()) return {};
  return {WriteOutcome::kMarkedAfterGrowth,
          path +
              " had grown at its end since it was read; the marks are written and the new "
              "end is kept as it was"};
}

bool LogWriter::CutByStop(bool stopping) {
  deferredByStop_ = !stopping && StopRequested();
  return deferredByStop_;
}

int LogWriter::WriteWanted(const Sink& sink, std::string_view tail) const {
  if (int err = Pieces(true, sink); err != 0) return err;
  return sink(tail);
}

int LogWriter::WriteBackup(mode_t mode, std::string_view tail) const {
  std::string backup = BackupPathOf(target_);
  int fd = -1;
  std::string temporary;
  if (int err = OpenTemporary(backup, mode, fd, temporary); err != 0) return err;
  FileFeeder feeder(fd);
  int err = Pieces(false, std::ref(feeder));
  if (err == 0) err = feeder(tail);
  if (err == 0) err = feeder.Flush();
  if (err == 0 && fsync(fd) != 0) err = errno;
  int closed = CloseChecked(fd);
  if (err == 0) err = closed;
  // A rename replaces a link planted at the backup's name instead of writing through it.
  if (err == 0 && rename(temporary.c_str(), backup.c_str()) != 0) err = errno;
  if (err != 0) static_cast<void>(unlink(temporary.c_str()));
  return err;
}

WriteResult LogWriter::Diverged(const std::string& why) {
  diverged_ = true;
  return ToUnmarkedFile(why);
}

WriteResult LogWriter::ToUnmarkedFile(const std::string& why) {
  std::vector<std::string> records;
  // After another program's rewrite the marks already written are gone with it: all go beside.
  auto due = [&](const Mark& mark) { return !mark.inUnmarked && (diverged_ || !mark.inLog); };
  for (const auto& [index, mark] : marks_)
    if (due(mark))
      records.push_back(MarkedRecordText(file_.text, file_.log.records[index], mark.settings));
  for (const auto& [mark, written] : lost_)
    if (!written) records.push_back(LostRecord(mark));
  const std::string& path = file_.path;
  std::string unmarked = UnmarkedPathOf(path);
  std::string kept = path + " is left as it was";
  std::string reason = why.empty() ? path + " was changed by another program earlier" : why;
  if (int err = AppendToUnmarkedFile(file_, records); err != 0)
    return {WriteOutcome::kNotWritten, reason + "; " + kept + ", and " + unmarked +
                                           " cannot be written either: " + LogErrorText(err)};
  for (auto& [index, mark] : marks_)
    if (due(mark)) mark.inUnmarked = true;
  for (auto& lost : lost_) lost.second = true;
  return {WriteOutcome::kUnmarkedFile, reason + "; " + kept + ", and the " +
                                           std::to_string(records.size()) +
                                           " marked records are in " + unmarked};
}

}  // namespace torven::adif
