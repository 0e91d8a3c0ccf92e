// The journal beside a log: each card noted as started before its label goes out and as marked
// once it is out, so that a run ended in any way, a kill or a power loss included, leaves its
// marks for the next run. Its lock keeps one run at a time on a log.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "adif/qsl_marking.h"
#include "files/label_landing.h"

namespace torven::adif {

// A contact as the journal keeps it: the key that finds it again in the log, and the raw values
// that name it in a report or stand for its record when the log has lost it.
struct JournalContact {
  std::string key;  // SameContactKey
  std::string call, date, time, band, mode;
};

struct JournalMark {
  JournalContact contact;
  MarkSettings settings;
};

// A contact started and never marked whose label was going into a file, and where.
struct JournalLanding {
  JournalContact contact;
  LabelLanding landing;
};

// What earlier runs left in a journal.
struct JournalLeft {
  std::vector<JournalMark> marks;       // cards whose labels went out, in order
  std::vector<JournalContact> inDoubt;  // started and never marked: the label may be out
  std::vector<JournalLanding> landed;   // of the runs that did not end: started, never marked
  bool Empty() const { return marks.empty() && inDoubt.empty(); }
};

/// The journal of the log at logPath: ".NAME.journal" beside the file the path stands for.
std::string JournalPathOf(const std::string& logPath);

/// Reads the journal at path without locking it; an empty JournalLeft when there is none, nullopt
/// with error set when it cannot be read.
std::optional<JournalLeft> PeekJournal(const std::string& path, std::string& error);

/// The process holding the journal at path locked, or 0 when none does (or there is no journal).
/// Never for a process that holds it itself: closing the descriptor it opens would release the
/// lock, which belongs to the process.
pid_t JournalHolder(const std::string& path);

/// "another TORVEN (process 123) is printing from this log; its journal is PATH".
std::string InUseText(pid_t holder, const std::string& path);

class LogJournal {
 public:
  /// Opens the journal at path, creating it, and takes its lock; nullopt with error set when it
  /// cannot be made, is no regular file, or another run holds it (error names its process).
  static std::optional<LogJournal> Open(const std::string& path, std::string& error);
  LogJournal(LogJournal&& other) noexcept;
  LogJournal& operator=(LogJournal&&) = delete;
  LogJournal(const LogJournal&) = delete;
  ~LogJournal();

  /// What earlier runs left in it, as found at Open.
  const JournalLeft& Left() const { return left_; }
  const std::string& Path() const { return path_; }

  /// Empties the journal of what earlier runs left, once their marks are safe elsewhere.
  int ForgetLeft();
  /// Notes contacts as started, synced before it returns: their labels may go out now. 0 or an
  /// errno value.
  int Started(std::span<const JournalContact> contacts);
  /// Notes where the label of contacts is about to land; written at once, synced with the next
  /// note that is (a kill loses nothing written). 0 or an errno.
  int Landed(std::span<const JournalContact> contacts, const LabelLanding& landing);
  /// Notes a card as marked; written at once, synced with the next note that is. 0 or an errno.
  int Marked(const JournalContact& contact, const MarkSettings& settings);
  /// Syncs what was noted; 0 or an errno value.
  int Sync();
  /// Notes that the run ends with no label in flight, synced; 0 or an errno value.
  int Ended();
  /// Removes the journal, once every mark in it is in the log or the unmarked file, and releases
  /// the lock; 0 or an errno value (the journal then stays, holding what it held).
  int Remove();

 private:
  LogJournal(std::string path, int fd, JournalLeft left);
  int Append(const std::string& lines, bool sync);

  std::string path_;
  int fd_ = -1;
  JournalLeft left_;
};

}  // namespace torven::adif
