// Rewriting a log with a run's marks while other programs may be writing it: the log as this run
// left it is checked byte for byte, what others appended is kept, a record still being written
// is waited for, and what reaches the old file after the rename is carried into the new one.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "adif/log_file.h"
#include "adif/log_journal.h"
#include "adif/qsl_marking.h"
#include "files/identity_lock.h"
#include "process/steady_time.h"

namespace torven::adif {

// Where the marks go when the log cannot take them now.
enum class Fallback {
  kNone,            // nowhere: they stay pending for a later Write
  kWhenUnwritable,  // the unmarked file, unless another program is still writing the log's end
                    // or a stop cut the write short: then the marks wait in the journal
  kAlways,          // the unmarked file
};

class LogWriter {
 public:
  /// A writer for file, which must outlive it; file.text stays the text as read, so record
  /// indexes into file.log stay valid for the whole run. Its waits for other writers and the
  /// time of its writes are told by now.
  explicit LogWriter(LogFile& file, SteadyTime now = std::chrono::steady_clock::now);

  /// Marks the card of record (an index into file.log.records) sent with settings at the next
  /// Write; a record marked already keeps its first mark.
  void Add(std::size_t record, const MarkSettings& settings);
  /// A mark for a contact the log no longer holds: it goes to the unmarked file at the next
  /// Write, as a record of its own.
  void AddLost(const JournalMark& mark);
  /// Whether some mark is in neither the log nor the unmarked file yet.
  bool Pending() const;
  /// Whether the last Write left the marks pending because another program was still writing
  /// the log's last record.
  bool WaitedForWriter() const { return deferredByWriter_; }

  // Where the mark of one record is.
  enum class Place { kNone, kPending, kLog, kUnmarkedFile };
  /// Where the mark of record is now; kNone when it has none.
  Place PlaceOf(std::size_t record) const;

  /// Writes the pending marks. Into the log, replaced in one rename, when it is as this run left
  /// it, perhaps grown at its end; its first write keeps the log as it was in BackupPathOf(path).
  /// When the log was changed otherwise, every mark of the run goes to UnmarkedPathOf(path), and
  /// so does every later one. A log whose last record is still being written, or that cannot be
  /// written now, is left as it is, the marks pending (kDeferred), unless fallback sends them to
  /// the unmarked file. stopping skips the waits for other writers and writes even though a stop
  /// is pending, for a caller that judged the write quick enough; without it a stop that comes in
  /// leaves the log as it is and the marks pending.
  WriteResult Write(Fallback fallback, bool stopping);

  /// How long the last Write into the log took, up to its rename.
  std::chrono::steady_clock::duration LastWriteTime() const { return lastWrite_; }
  /// Locks each new file in locks, which must outlive the writer, before it takes the log's name.
  void LockEachReplacement(IdentityLocks& locks) { locks_ = &locks; }
  /// Calls note with each new file, open at its descriptor, just before it takes the log's name.
  void NoteEachReplacement(std::function<void(int)> note) { noteReplacement_ = std::move(note); }

 private:
  struct Mark {
    MarkSettings settings;
    bool inLog = false;
    bool inUnmarked = false;
  };
  using Sink = std::function<int(std::string_view)>;

  // The log as this run last left it (marks in the log only), or as it is to be.
  int Pieces(bool wanted, const Sink& sink) const;
  WriteResult WriteLog(bool stopping, std::string& deferredWhy);
  // The log replaced by the marked one, old (before, its status) having been found as this run
  // left it up to copied with tail after it.
  WriteResult ReplaceLog(int old, const struct stat& before, off_t copied, const std::string& tail,
                         bool stopping, std::string& deferredWhy);
  WriteResult ToUnmarkedFile(const std::string& why);
  // Whether a stop came in that this write must give way to (none does while stopping), noted
  // for the fallback.
  bool CutByStop(bool stopping);
  WriteResult Diverged(const std::string& why);
  // The log as it is to be, with tail after it, to sink; 0 or an errno value.
  int WriteWanted(const Sink& sink, std::string_view tail) const;
  // Keeps the log as it is now, without this run's marks, in its backup; 0 or an errno value.
  int WriteBackup(mode_t mode, std::string_view tail) const;

  LogFile& file_;
  SteadyTime now_;
  std::string target_;  // the file the log's path stands for
  std::map<std::size_t, Mark> marks_;
  std::vector<std::pair<JournalMark, bool>> lost_;  // with whether the unmarked file has it
  std::string appended_;   // what others appended, kept in the log by an earlier Write
  bool diverged_ = false;  // the log was changed by another program: marks go beside it
  bool backupKept_ = false;
  bool deferredByWriter_ = false;  // the last Write waited in vain for another program
  bool deferredByStop_ = false;    // the last Write was cut short by a stop
  std::chrono::steady_clock::duration lastWrite_{};
  std::chrono::steady_clock::time_point writeStarted_{};
  IdentityLocks* locks_ = nullptr;
  std::function<void(int)> noteReplacement_;
};

}  // namespace torven::adif
