// Marking printed cards in the log as the program and the batch both do: each card noted in the
// journal before its label goes out and once it is out, the log rewritten at the end of the run
// (and now and then in a long one, as its RewritePace has it due), and what an earlier run left
// applied first.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "adif/log_file.h"
#include "adif/log_journal.h"
#include "adif/log_rewrite.h"
#include "adif/qsl_queue.h"
#include "files/identity_lock.h"
#include "files/landing_cut_back.h"
#include "process/rewrite_pace.h"
#include "process/steady_time.h"

namespace torven::adif {

// What an earlier run left, as it stands against the log now.
struct EarlierRun {
  std::size_t marksApplied = 0;      // cards of the journal marked now (records and twins)
  std::vector<std::size_t> applied;  // their records: printed, never queued again
  std::vector<JournalContact> mayHavePrinted;  // started, never marked, still unmarked in the log
  std::vector<JournalLanding> foundWhole;  // of those, found whole in their file: in applied too
  std::vector<JournalLanding> cutShort;    // of those, not whole in their file: still to print
  // What was done with the files that labels cut short went into, once each.
  std::vector<std::pair<LabelLanding, LandingCutResult>> cutBack;
  std::string journal;  // the journal's path

  /// The lines that tell the operator of it; none when the journal held nothing.
  std::vector<std::string> Report() const;
};

/// What the journal at journalPath holds from earlier runs, set against file, without changing
/// anything: for a dry run. nullopt with error when the journal cannot be read.
std::optional<EarlierRun> PeekEarlierRun(const LogFile& file, const std::string& journalPath,
                                         std::string& error);

/// "another TORVEN (process 123) is printing from this log ..." when one holds the log's file or
/// journal, else "".
std::string LogInUse(const LogFile& file);

// Whether a mark is safe somewhere.
struct MarkResult {
  bool kept = true;   // in the journal, the log or the unmarked file; else the card is unmarked
  WriteResult write;  // the log's write, when one was made
};

// Where the marks of a run's cards are once it has finished.
struct MarksPlace {
  std::size_t inLog = 0;       // records marked in the log
  std::size_t inUnmarked = 0;  // records marked in the unmarked file
  bool inJournal = false;      // some wait in the journal for the next run, which writes them
  int journalSync = 0;         // the errno value of the journal's last sync, when marks wait there
  std::string journal, unmarked;

  /// What ends the line "N of M labels printed" when cards were marked: ", marked sent in the
  /// log", else where their marks are ("; their marks are kept in JOURNAL and go into the log at
  /// the next run").
  std::string ClosingNote() const;
  /// Where the marks wait when Finish could not write them (its kept false), for the form's last
  /// message: "the marks are kept in JOURNAL, and the next run on the log writes them into it",
  /// or, when the journal could not be synced, that a crash before the next run loses them.
  std::string WaitingNote() const;
};

class LogMarks {
 public:
  /// Marks for file, which must outlive them, via QSL_SENT_VIA for a record that has none. Locks
  /// the log's file by its identity and the journal, refuses a backup or unmarked file that is a
  /// link (symbolic or hard) or no regular file, and applies what an earlier run left (writing
  /// the log at once); nullptr with error set when marks cannot be kept.
  /// The log's rewrites during the run are paced by the time now tells.
  static std::unique_ptr<LogMarks> Begin(LogFile& file, char via, std::string& error,
                                         SteadyTime now = std::chrono::steady_clock::now);
  ~LogMarks();
  LogMarks(const LogMarks&) = delete;
  LogMarks& operator=(const LogMarks&) = delete;

  /// What an earlier run left, as Begin found and applied it.
  const EarlierRun& Earlier() const { return earlier_; }
  /// The write that applied the earlier run's marks, if one was needed.
  const WriteResult& EarlierWrite() const { return earlierWrite_; }
  /// Why the journal could not be noted for runs on other names of the log, once: "" when it
  /// was, or when it has been told.
  std::string RegistryProblem();

  /// Notes contacts as about to go out, synced; false with why when the journal cannot take it,
  /// and then none of them may be printed.
  bool Starting(std::span<const QueuedContact> contacts, std::string& why);
  /// Says that the label of contacts (started) is printed next: the first file it lands in is
  /// noted in the journal, for the next run to look there after a kill.
  void Printing(std::span<const QueuedContact> contacts);
  /// Marks the card of contact (and of its twins) sent today (UTC): in the journal at once, in
  /// the log when a rewrite is due. A mark the journal cannot take is written beside it at once.
  MarkResult Mark(const QueuedContact& contact);
  /// Writes every mark into the log (else the unmarked file) and removes the journal; after a
  /// stop signal only when that is quick. The result says what the operator must hear, and
  /// kept is false when marks remain only in the journal.
  MarkResult Finish(bool stopping);
  /// Where the marks of the cards this run marked are.
  MarksPlace Place() const;

 private:
  LogMarks(LogFile& file, char via, LogJournal journal, std::unique_ptr<IdentityLocks> locks,
           SteadyTime now);
  JournalContact ContactOf(std::size_t record) const;
  void ApplyEarlier();
  // Notes the journal for the file of info; a failure is kept to be told.
  void Register(const struct stat& info);

  LogFile& file_;
  char via_;
  LogJournal journal_;
  std::unique_ptr<IdentityLocks> locks_;  // the log's file, and each file that takes its name
  LogWriter writer_;
  EarlierRun earlier_;
  WriteResult earlierWrite_;
  // Due at first: the first mark is written into the log at once, so that a log that cannot take
  // marks is found out with the first label, not the last.
  RewritePace pace_;
  bool finished_ = false;
  bool lostMark_ = false;                 // a printed card's mark reached no file
  std::vector<std::size_t> marked_;       // the records this run marked, twins included
  int journalSync_ = 0;                   // the errno value of the journal's sync at Finish
  std::vector<JournalContact> printing_;  // the label whose landing is noted next
  std::string registryProblem_;
  bool registryTold_ = false;
};

}  // namespace torven::adif
