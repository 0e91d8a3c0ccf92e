// The queue run on a real log and journal: the journal taken only by a run that marks, what an
// earlier run left as each kind of run takes it, how far ahead the journal notes the cards, no
// mark ahead of its label and none lost at a stop in any step, a journal or a mark that fails
// stopping the run, and the labels fitted to a smaller size and built again without the printed.
#include "run/queue_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "adif/log_journal.h"
#include "model/label_sizes.h"
#include "process/signals.h"
#include "support/sent_fields.h"
#include "support/temp_folder.h"
#include "support/write_failure.h"

namespace torven::testing {
namespace {

const std::string kLog =
    "<call:4>K1AA <qso_date:8>20241224 <time_on:4>1015 <band:3>20m <mode:2>CW <qsl_sent:1>R <eor>\n"
    "<call:4>K1AB <qso_date:8>20241224 <time_on:4>1016 <band:3>20m <mode:2>CW <qsl_sent:1>R <eor>\n"
    "<call:4>K1AC <qso_date:8>20241224 <time_on:4>1017 <band:3>20m <mode:2>CW <qsl_sent:1>R "
    "<eor>\n";
// Three contacts with one station: one label when the size holds them.
const std::string kOneCallLog =
    "<call:4>K1AA <qso_date:8>20241224 <time_on:4>1015 <band:3>20m <mode:2>CW <qsl_sent:1>R <eor>\n"
    "<call:4>K1AA <qso_date:8>20241224 <time_on:4>1016 <band:3>40m <mode:2>CW <qsl_sent:1>R <eor>\n"
    "<call:4>K1AA <qso_date:8>20241224 <time_on:4>1017 <band:3>80m <mode:2>CW <qsl_sent:1>R "
    "<eor>\n";
constexpr char kJournal[] = ".log.adi.journal";
constexpr char kOwnCall[] = "DL1ABC";
const LabelSettings kSizeALabel{kSizeA, kDefaultUserRows, kFontStandard};
const LabelSettings kTallestLabel{kSizeF, kUserRowsMax, kFontStandard};

// The form's pace and the batch's.
constexpr std::size_t kOneLabel = 1;
constexpr std::size_t kManyAhead = 16;

enum class Kind { kMarks, kNoMark, kDryRun };

LogOptions OptionsFor(Kind kind) {
  LogOptions options;
  options.adifPath = "log.adi";
  options.mark = kind != Kind::kNoMark;
  options.dryRun = kind == Kind::kDryRun;
  options.printQueue = kind == Kind::kDryRun;
  return options;
}

// The calls of the run's labels, each label's calls joined by "+".
std::vector<std::string> LabelCalls(const QueueRun& run) {
  std::vector<std::string> calls;
  for (std::size_t n = 0; n < run.Labels().size(); ++n) {
    std::string label;
    for (const adif::QueuedContact& contact : run.ContactsOf(n))
      label += (label.empty() ? "" : "+") + contact.Entry().HisCall;
    calls.push_back(label);
  }
  return calls;
}

class QueueRunTest : public ::testing::Test {
 protected:
  QueueRunTest() { folder.Write("log.adi", kLog); }

  // A run opened, begun and labelled at size A, as both front ends make it.
  static std::unique_ptr<QueueRun> Ready(Kind kind = Kind::kMarks, std::size_t ahead = kOneLabel,
                                         std::size_t perLabel = 1) {
    LogOptions options = OptionsFor(kind);
    options.qsosPerLabel = perLabel;
    std::string error;
    std::unique_ptr<QueueRun> run = QueueRun::Open(options, ahead, error);
    EXPECT_NE(run, nullptr) << error;
    if (run == nullptr) return nullptr;
    EXPECT_EQ(run->Begin(), "");
    run->BuildQueue(kOwnCall);
    run->LabelQueue(kSizeALabel);
    return run;
  }

  // Prints label n as a front end does: started, out, marked; true when all its marks are kept.
  static bool PrintOne(QueueRun& run, std::size_t n) {
    std::string why;
    EXPECT_TRUE(run.Start(n, why)) << why;
    return !run.Printed(n).lost;
  }

  // A run that printed K1AA and K1AB (the first mark went into the log at once, the second only
  // into the journal), then was killed while the label of K1AC went out.
  static void KilledRun(std::size_t ahead = kOneLabel) {
    std::unique_ptr<QueueRun> run = Ready(Kind::kMarks, ahead);
    ASSERT_EQ(LabelCalls(*run), (std::vector<std::string>{"K1AA", "K1AB", "K1AC"}));
    EXPECT_TRUE(PrintOne(*run, 0));
    EXPECT_TRUE(PrintOne(*run, 1));
    std::string why;
    EXPECT_TRUE(run->Start(2, why)) << why;
  }

  std::string Log() const { return folder.Read("log.adi"); }

  // The journal's notes of one kind ('S' a card started, 'M' a card marked).
  std::size_t Notes(char kind) const {
    std::istringstream lines(folder.Read(kJournal));
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line);)
      count += line.size() > 1 && line[0] == kind && line[1] == ' ' ? 1 : 0;
    return count;
  }

  TempCurrentFolder folder;
};

TEST_F(QueueRunTest, ALogThatCannotBeReadIsRefusedWithItsName) {
  std::filesystem::remove("log.adi");
  std::string error;
  EXPECT_EQ(QueueRun::Open(OptionsFor(Kind::kMarks), kOneLabel, error), nullptr);
  EXPECT_NE(error.find("log.adi"), std::string::npos) << error;
  EXPECT_FALSE(folder.Exists(kJournal));
}

// Only a run that marks takes the journal; a dry run asks nobody's leave, --no-mark still does,
// since what it prints another run may be marking.
TEST_F(QueueRunTest, OnlyARunThatMarksTakesTheJournalAndOnlyADryRunIgnoresAnother) {
  struct Case {
    const char* name;
    Kind kind;
    bool journal;        // made by Begin
    bool refusedBeside;  // by Begin while another process marks the log
  };
  for (const Case& c :
       {Case{"marks", Kind::kMarks, true, true}, Case{"--no-mark", Kind::kNoMark, false, true},
        Case{"--dry-run", Kind::kDryRun, false, false}}) {
    SCOPED_TRACE(c.name);
    {
      std::unique_ptr<QueueRun> run = Ready(c.kind);
      EXPECT_EQ(folder.Exists(kJournal), c.journal);
      EXPECT_EQ(run->Finish(false).has_value(), c.journal);
    }
    EXPECT_FALSE(folder.Exists(kJournal));
    EXPECT_EQ(Log(), kLog);

    std::unique_ptr<QueueRun> marking = Ready(Kind::kMarks);
    pid_t child = fork();
    if (child == 0) {
      std::string error;
      std::unique_ptr<QueueRun> beside = QueueRun::Open(OptionsFor(c.kind), kOneLabel, error);
      std::string refusal = beside == nullptr ? error : beside->Begin();
      bool asExpected = c.refusedBeside ? refusal.find("process " + std::to_string(getppid())) !=
                                              std::string::npos
                                        : refusal.empty();
      if (!asExpected) std::fprintf(stderr, "%s\n", refusal.c_str());
      _exit(asExpected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(marking->Finish(false).has_value());
  }
}

// What a killed run left: a run that marks writes its marks into the log and queues them no more;
// a dry run lists what that run would print but changes nothing; --no-mark leaves them queued,
// as the log still has them. Both of those say the marks wait in the journal.
TEST_F(QueueRunTest, WhatAnEarlierRunLeftAsEachKindOfRunTakesIt) {
  struct Case {
    const char* name;
    Kind kind;
    std::vector<std::string> sent;    // in the log after Begin
    std::vector<std::string> labels;  // queued
  };
  for (const Case& c : {Case{"marks", Kind::kMarks, {"Y", "Y", "R"}, {"K1AC"}},
                        Case{"--dry-run", Kind::kDryRun, {"Y", "R", "R"}, {"K1AC"}},
                        Case{"--no-mark", Kind::kNoMark, {"Y", "R", "R"}, {"K1AB", "K1AC"}}}) {
    SCOPED_TRACE(c.name);
    folder.Write("log.adi", kLog);
    std::filesystem::remove(kJournal);
    KilledRun();
    std::unique_ptr<QueueRun> run = Ready(c.kind);
    EXPECT_EQ(Sent(Log()), c.sent);
    EXPECT_EQ(LabelCalls(*run), c.labels);
    ASSERT_EQ(run->Earlier().mayHavePrinted.size(), 1u);
    EXPECT_EQ(run->Earlier().mayHavePrinted[0].call, "K1AC");
    const bool marks = c.kind == Kind::kMarks;
    EXPECT_EQ(run->Earlier().marksApplied, marks ? 1u : 0u);
    EXPECT_EQ(run->Waiting().empty(), marks) << run->Waiting();
    if (!marks) {
      EXPECT_NE(run->Waiting().find(": 1"), std::string::npos) << run->Waiting();
    }
    EXPECT_TRUE(folder.Exists(kJournal));  // this run's, or the earlier one's kept for a run
    run->Finish(false);
    std::filesystem::remove("log.adi.bak");
  }
}

// The journal notes the label going out and, with one sync, whole labels after it up to the
// contacts asked; a label noted ahead is not noted again when it goes out, and the marks follow
// the labels one by one.
TEST_F(QueueRunTest, TheJournalNotesWholeLabelsAheadAsFarAsTheRunAsks) {
  struct Case {
    const char* name;
    const std::string* log;
    std::size_t perLabel;
    std::size_t ahead;
    std::vector<std::size_t> started;  // contacts noted once each label has gone out
  };
  for (const Case& c : {Case{"the form's pace", &kLog, 1, kOneLabel, {1, 2, 3}},
                        Case{"two ahead", &kLog, 1, 2, {2, 2, 3}},
                        Case{"the batch's pace", &kLog, 1, kManyAhead, {3, 3, 3}},
                        Case{"a whole label", &kOneCallLog, 2, kOneLabel, {2, 3}}}) {
    SCOPED_TRACE(c.name);
    folder.Write("log.adi", *c.log);
    std::unique_ptr<QueueRun> run = Ready(Kind::kMarks, c.ahead, c.perLabel);
    ASSERT_EQ(run->Labels().size(), c.started.size());
    for (std::size_t n = 0; n < c.started.size(); ++n) {
      ASSERT_TRUE(PrintOne(*run, n));
      EXPECT_EQ(Notes('S'), c.started[n]) << "label " << n;
    }
    EXPECT_EQ(Notes('M'), 3u);
    std::optional<FinishedMarks> finished = run->Finish(false);
    ASSERT_TRUE(finished.has_value());
    EXPECT_TRUE(finished->kept);
    EXPECT_EQ(finished->told, "");
    EXPECT_EQ(finished->place.inLog, 3u);
    EXPECT_EQ(Sent(Log()), (std::vector<std::string>{"Y", "Y", "Y"}));
    EXPECT_FALSE(folder.Exists(kJournal));
    std::filesystem::remove("log.adi.bak");
  }
}

// A stop at any step, the run then finished as a stop finishes it: no label's mark is ahead of
// it, and none printed is lost: each is in the log, the journal gone.
TEST_F(QueueRunTest, AStopAtEachStepLeavesEveryPrintedCardMarkedAndNoOtherOne) {
  enum class Step { kBegun, kLabelGoingOut, kLabelOut, kSecondLabelOut };
  struct Case {
    const char* name;
    Step step;
    std::vector<std::string> sent;
  };
  for (const Case& c :
       {Case{"before any label", Step::kBegun, {"R", "R", "R"}},
        Case{"with a label going out", Step::kLabelGoingOut, {"R", "R", "R"}},
        Case{"after a label", Step::kLabelOut, {"Y", "R", "R"}},
        Case{"after a mark in the journal only", Step::kSecondLabelOut, {"Y", "Y", "R"}}}) {
    SCOPED_TRACE(c.name);
    folder.Write("log.adi", kLog);
    {
      SignalHandlersWithoutTerminal handlers;
      std::unique_ptr<QueueRun> run = Ready(Kind::kMarks);
      std::string why;
      if (c.step >= Step::kLabelGoingOut) {
        ASSERT_TRUE(run->Start(0, why)) << why;
      }
      if (c.step >= Step::kLabelOut) {
        EXPECT_FALSE(run->Printed(0).lost);
      }
      if (c.step >= Step::kSecondLabelOut) {
        EXPECT_TRUE(PrintOne(*run, 1));
      }
      ASSERT_EQ(raise(SIGTERM), 0);
      ASSERT_TRUE(StopRequested());
      std::optional<FinishedMarks> finished = run->Finish(true);
      ASSERT_TRUE(finished.has_value());
      EXPECT_TRUE(finished->kept) << finished->told;
    }
    EXPECT_EQ(Sent(Log()), c.sent);
    EXPECT_FALSE(folder.Exists(kJournal));
    std::filesystem::remove("log.adi.bak");
  }
}

// A journal that cannot note the next label: it must not go out, and the run gives no further
// one; the log keeps what was printed before.
TEST_F(QueueRunTest, AJournalThatCannotNoteALabelStopsTheRun) {
  std::unique_ptr<QueueRun> run = Ready(Kind::kMarks);
  ASSERT_TRUE(PrintOne(*run, 0));
  std::string why;
  {
    FileSizeLimit full(std::filesystem::file_size(kJournal));
    EXPECT_FALSE(run->Start(1, why));
  }
  EXPECT_FALSE(why.empty());
  EXPECT_TRUE(run->Stopped());
  ASSERT_TRUE(run->Finish(false).has_value());
  EXPECT_EQ(Sent(Log()), (std::vector<std::string>{"Y", "R", "R"}));
}

// A printed card whose mark no file can take (the disk full for the journal, the log and the
// file beside it): the run says so for that card and gives no further label.
TEST_F(QueueRunTest, AMarkThatNoFileKeepsStopsTheRunAndNamesItsCard) {
  std::unique_ptr<QueueRun> run = Ready(Kind::kMarks);
  std::string why;
  ASSERT_TRUE(run->Start(0, why)) << why;
  LabelMarks marked;
  {
    FileSizeLimit full(1);
    marked = run->Printed(0);
  }
  EXPECT_TRUE(marked.lost);
  ASSERT_EQ(marked.cards.size(), 1u);
  EXPECT_EQ(marked.cards[0].contact.Entry().HisCall, "K1AA");
  EXPECT_FALSE(marked.cards[0].result.kept);
  EXPECT_TRUE(run->Stopped());
  run->Finish(false);
}

// The form's label after a smaller size is chosen keeps what that size holds, the rest right after
// it; the notes tell of the size that holds fewer than asked.
TEST_F(QueueRunTest, ALabelFittedToASmallerSizeGoesOnTheLabelsAfterIt) {
  folder.Write("log.adi", kOneCallLog);
  std::unique_ptr<QueueRun> run = Ready(Kind::kNoMark, kOneLabel, 3);
  run->LabelQueue(kTallestLabel);
  ASSERT_EQ(LabelCalls(*run), (std::vector<std::string>{"K1AA+K1AA+K1AA"}));
  run->FitLabel(0, kSizeALabel);
  EXPECT_EQ(LabelCalls(*run), (std::vector<std::string>{"K1AA+K1AA", "K1AA"}));
  EXPECT_EQ(run->ContactsOf(1)[0].Entry().Time, "1017");
  std::vector<std::string> notes = run->Notes(kSizeALabel);
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes[0], "size A holds 2 contacts a label: printing 2, not 3");
  EXPECT_TRUE(run->Notes(kTallestLabel).empty());
}

// The queue built again (for another operator's call) leaves out what this run printed, though
// with marking off the log still has it queued.
TEST_F(QueueRunTest, TheQueueBuiltAgainLeavesOutThePrintedCardsEvenUnmarked) {
  std::unique_ptr<QueueRun> run = Ready(Kind::kNoMark);
  ASSERT_TRUE(PrintOne(*run, 0));
  EXPECT_FALSE(run->Finish(false).has_value());
  run->BuildQueue(kOwnCall);
  run->LabelQueue(kSizeALabel);
  EXPECT_EQ(LabelCalls(*run), (std::vector<std::string>{"K1AB", "K1AC"}));
  EXPECT_EQ(Log(), kLog);
  EXPECT_FALSE(folder.Exists(kJournal));
}

}  // namespace
}  // namespace torven::testing
