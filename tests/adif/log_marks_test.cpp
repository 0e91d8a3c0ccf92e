// The marks of a run through the journal: none lost when the run ends without writing the log,
// applied by the next run, a card in flight reported, a stop that keeps them in the log or the
// journal, one run at a time, and the log's own files never reached through a link.
#include "adif/log_marks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "adif/qsl_queue.h"
#include "files/label_landing.h"
#include "process/rewrite_pace.h"
#include "process/signals.h"
#include "process/steady_time.h"
#include "support/sent_fields.h"
#include "support/temp_folder.h"
#include "support/write_failure.h"

namespace torven::testing {
namespace {

using adif::LogFile;
using adif::LogMarks;

const std::string kLog =
    "<call:4>K1AA <qso_date:8>20241224 <time_on:4>1015 <band:3>20m <mode:2>CW <eor>\n"
    "<call:4>K1AB <qso_date:8>20241224 <time_on:4>1016 <band:3>20m <mode:2>CW <eor>\n"
    "<call:4>K1AC <qso_date:8>20241224 <time_on:4>1017 <band:3>20m <mode:2>CW <eor>\n";
constexpr char kJournal[] = ".log.adi.journal";

LogFile Load(const char* path = "log.adi") {
  adif::LogLoad load = adif::LoadLogFile(path);
  EXPECT_TRUE(load.file.has_value()) << load.error;
  return load.file.value_or(LogFile{});
}

// The time of a run whose clock stands still: after its first mark, the log takes the others only
// at the end.
const SteadyTime kStill = [] { return std::chrono::steady_clock::time_point{}; };

std::unique_ptr<LogMarks> Begin(LogFile& file, const SteadyTime& now = kStill) {
  std::string error;
  std::unique_ptr<LogMarks> marks = LogMarks::Begin(file, 'B', error, now);
  EXPECT_NE(marks, nullptr) << error;
  return marks;
}

class LogMarksTest : public ::testing::Test {
 protected:
  LogMarksTest() { folder.Write("log.adi", kLog); }

  // Prints the queue's contacts first to last as a run does, marking all but the last: that one's
  // label was going out when the run was killed. The run's marks are left in the journal.
  void KilledRun(std::size_t cards) {
    LogFile file = Load();
    std::unique_ptr<LogMarks> marks = Begin(file);
    adif::QslQueue queue = adif::BuildQslQueue(file.text, file.log, {});
    std::string why;
    ASSERT_TRUE(marks->Starting(queue.contacts, why)) << why;
    for (std::size_t i = 0; i + 1 < cards; ++i) EXPECT_TRUE(marks->Mark(queue.contacts[i]).kept);
  }

  TempCurrentFolder folder;
};

TEST_F(LogMarksTest, AKilledRunLeavesItsMarksAndTheNextRunWritesThemFirst) {
  KilledRun(3);
  // The first mark went into the log at once; the second only into the journal.
  EXPECT_EQ(Sent(folder.Read("log.adi")), (std::vector<std::string>{"Y", "", ""}));
  EXPECT_TRUE(folder.Exists(kJournal));

  LogFile file = Load();
  std::unique_ptr<LogMarks> next = Begin(file);
  EXPECT_EQ(next->Earlier().marksApplied, 1u);
  EXPECT_EQ(next->Earlier().applied, (std::vector<std::size_t>{1}));
  ASSERT_EQ(next->Earlier().mayHavePrinted.size(), 1u);
  EXPECT_EQ(next->Earlier().mayHavePrinted[0].call, "K1AC");
  std::vector<std::string> report = next->Earlier().Report();
  ASSERT_EQ(report.size(), 2u);
  EXPECT_EQ(report[0], "cards printed by an earlier run and marked now from its journal " +
                           adif::JournalPathOf("log.adi") + ": 1");
  EXPECT_NE(report[1].find("may have printed: K1AC  20241224  1017"), std::string::npos)
      << report[1];
  EXPECT_EQ(Sent(folder.Read("log.adi")), (std::vector<std::string>{"Y", "Y", ""}));

  EXPECT_TRUE(next->Finish(false).kept);
  EXPECT_FALSE(folder.Exists(kJournal));
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"log.adi", "log.adi.bak"}));
}

TEST_F(LogMarksTest, ADryRunSeesWhatAnEarlierRunLeftAndChangesNothing) {
  KilledRun(3);
  std::string before = folder.Read("log.adi");
  LogFile file = Load();
  std::string error;
  std::optional<adif::EarlierRun> earlier =
      adif::PeekEarlierRun(file, adif::JournalPathOf("log.adi"), error);
  ASSERT_TRUE(earlier.has_value()) << error;
  EXPECT_EQ(earlier->applied, (std::vector<std::size_t>{1}));
  EXPECT_EQ(earlier->mayHavePrinted.size(), 1u);
  EXPECT_EQ(folder.Read("log.adi"), before);
}

// A run killed while the label of K1AB (with K1AC on it, when two) went into a file: the next run
// looks for the label there by the file's identity, and a label found whole is out; one with no
// landing noted (a device, or a kill before its bytes) stays in doubt. A label cut short at the
// end of the file it went into is cut back out of it, and nothing else is.
enum class Found { kWhole, kCutShort, kInDoubt };

struct InFlight {
  const char* what;
  std::size_t onLabel;  // contacts
  std::size_t written;  // bytes of the label written before the kill; npos: no landing
  bool fileReplaced;    // another file took the name since, holding the same bytes
  Found found;          // what the next run finds
};

constexpr std::size_t kNoLanding = std::string::npos;
const std::string kLabelBytes = "\x1b@K1AB  24-12-24  1016  20m  CW\r\n";

const InFlight kInFlight[] = {
    {"whole", 1, kLabelBytes.size(), false, Found::kWhole},
    {"whole, two contacts", 2, kLabelBytes.size(), false, Found::kWhole},
    {"cut short", 2, kLabelBytes.size() / 2, false, Found::kCutShort},
    {"another file by the name", 1, kLabelBytes.size(), true, Found::kCutShort},
    {"no landing noted", 1, kNoLanding, false, Found::kInDoubt},
};

TEST_F(LogMarksTest, ALabelInFlightIntoAFileIsLookedForThere) {
  const std::string before = "an earlier label\r\n";
  for (const InFlight& c : kInFlight) {
    SCOPED_TRACE(c.what);
    folder.Write("log.adi", kLog);
    folder.Write("out.prn", before);
    std::filesystem::remove(kJournal);
    {
      LogFile file = Load();
      std::unique_ptr<LogMarks> marks = Begin(file);
      adif::QslQueue queue = adif::BuildQslQueue(file.text, file.log, {});
      std::string why;
      ASSERT_TRUE(marks->Starting(queue.contacts, why)) << why;
      EXPECT_TRUE(marks->Mark(queue.contacts[0]).kept);
      marks->Printing(std::span(queue.contacts).subspan(1, c.onLabel));
      if (c.written != kNoLanding) {
        int fd = open("out.prn", O_WRONLY | O_APPEND);
        ASSERT_GE(fd, 0);
        std::span<const std::uint8_t> bytes(
            reinterpret_cast<const std::uint8_t*>(kLabelBytes.data()), kLabelBytes.size());
        NoteLanding(fd, "", before.size(), bytes);
        EXPECT_EQ(write(fd, kLabelBytes.data(), c.written), static_cast<ssize_t>(c.written));
        EXPECT_EQ(close(fd), 0);
      }
    }  // killed: nothing more reaches the journal or the log
    if (c.fileReplaced) {
      folder.Write("copy.prn", before + kLabelBytes);
      std::filesystem::rename("copy.prn", "out.prn");
    }
    LogFile file = Load();
    std::unique_ptr<LogMarks> next = Begin(file);
    const adif::EarlierRun& earlier = next->Earlier();
    const bool whole = c.found == Found::kWhole;
    EXPECT_EQ(earlier.foundWhole.size(), whole ? c.onLabel : 0);
    EXPECT_EQ(earlier.cutShort.size(), c.found == Found::kCutShort ? c.onLabel : 0);
    EXPECT_EQ(earlier.mayHavePrinted.size(), c.found == Found::kInDoubt ? 1u : 0);
    std::string marked = whole ? "Y" : "";
    EXPECT_EQ(Sent(folder.Read("log.adi")),
              (std::vector<std::string>{"Y", marked, whole && c.onLabel == 2 ? "Y" : ""}));
    const bool cut = c.found == Found::kCutShort && !c.fileReplaced;
    EXPECT_EQ(folder.Read("out.prn"),
              cut || c.written == kNoLanding ? before : before + kLabelBytes.substr(0, c.written));
    if (c.found == Found::kWhole || c.found == Found::kCutShort) {
      std::vector<std::string> report = earlier.Report();
      // K1AA's mark is in the log already; the cut is told once for the label's contacts.
      ASSERT_EQ(report.size(), c.onLabel + (cut ? 1 : 0));
      if (cut) {
        EXPECT_EQ(report.back(), std::filesystem::absolute("out.prn").string() + " cut back to " +
                                     std::to_string(before.size()) +
                                     " bytes: a label cut short by an earlier run's end");
      }
      EXPECT_NE(report[0].find((whole ? "printed whole into " : "not printed whole into ") +
                               std::filesystem::absolute("out.prn").string()),
                std::string::npos)
          << report[0];
    }
  }
}

TEST_F(LogMarksTest, ANoteCutShortByAFullDiskLeavesNoDoubtForTheNextRun) {
  {
    LogFile file = Load();
    std::unique_ptr<LogMarks> marks = Begin(file);
    adif::QslQueue queue = adif::BuildQslQueue(file.text, file.log, {});
    std::error_code ignored;
    FileSizeLimit full(std::filesystem::file_size(kJournal, ignored) + 8);  // half a note
    std::string why;
    EXPECT_FALSE(marks->Starting(queue.contacts, why));
    EXPECT_NE(why.find("cannot note the next card"), std::string::npos) << why;
  }
  std::string journal = folder.Read(kJournal);
  EXPECT_EQ(journal.back(), '\n') << journal;
  LogFile file = Load();
  EXPECT_TRUE(Begin(file)->Earlier().mayHavePrinted.empty());
}

// Two killed runs, the first of which left a line without its end and a mark the second could not
// write (another program was still writing the log's last record): each run's card in flight is
// in doubt, as the second run's notes did not join the first's.
TEST_F(LogMarksTest, ALineACrashLeftWithoutItsEndIsNotJoinedToTheNextRunsNotes) {
  const std::string log = kLog +
                          "<call:4>K1AD <qso_date:8>20241224 <time_on:4>1018 <band:3>20m "
                          "<mode:2>CW <eor>\n";
  folder.Write("log.adi", log);
  KilledRun(3);  // K1AA marked in the log, K1AB in the journal, K1AC in flight
  folder.Write(kJournal, folder.Read(kJournal) + "S torn");
  {
    LogFile file = Load();
    folder.Write("log.adi", folder.Read("log.adi") + "<call:4>K9");
    std::unique_ptr<LogMarks> second = Begin(file);
    EXPECT_EQ(second->EarlierWrite().outcome, adif::WriteOutcome::kDeferred);
    adif::QslQueue queue = adif::BuildQslQueue(file.text, file.log, {});
    ASSERT_EQ(queue.contacts.back().Entry().HisCall, "K1AD");
    std::string why;
    ASSERT_TRUE(second->Starting(std::span(&queue.contacts.back(), 1), why)) << why;
  }
  folder.Write("log.adi", folder.Read("log.adi") + "ZZ <eor>\n");
  LogFile file = Load();
  std::unique_ptr<LogMarks> third = Begin(file);
  std::vector<std::string> doubted;
  for (const adif::JournalContact& contact : third->Earlier().mayHavePrinted)
    doubted.push_back(contact.call);
  EXPECT_EQ(doubted, (std::vector<std::string>{"K1AC", "K1AD"}));
}

TEST_F(LogMarksTest, TwinsAreMarkedWithTheirContact) {
  LogFile file = Load();
  std::unique_ptr<LogMarks> marks = Begin(file);
  adif::QueuedContact contact{0, {2}, {}, {}};
  std::string why;
  ASSERT_TRUE(marks->Starting(std::span(&contact, 1), why));
  EXPECT_TRUE(marks->Mark(contact).kept);
  EXPECT_TRUE(marks->Finish(false).kept);
  EXPECT_EQ(Sent(folder.Read("log.adi")), (std::vector<std::string>{"Y", "", "Y"}));
}

TEST_F(LogMarksTest, ALongRunWritesItsMarksIntoTheLogWhenTheirRewriteIsDue) {
  std::chrono::steady_clock::time_point now{std::chrono::hours{1}};
  LogFile file = Load();
  std::unique_ptr<LogMarks> marks = Begin(file, [&] { return now; });
  adif::QslQueue queue = adif::BuildQslQueue(file.text, file.log, {});
  std::string why;
  ASSERT_TRUE(marks->Starting(queue.contacts, why)) << why;
  EXPECT_TRUE(marks->Mark(queue.contacts[0]).kept);
  EXPECT_EQ(Sent(folder.Read("log.adi")), (std::vector<std::string>{"Y", "", ""}));
  now += RewritePace::kRewriteEvery - std::chrono::milliseconds{1};
  EXPECT_TRUE(marks->Mark(queue.contacts[1]).kept);
  EXPECT_EQ(Sent(folder.Read("log.adi")), (std::vector<std::string>{"Y", "", ""}));
  now += std::chrono::milliseconds{1};
  EXPECT_TRUE(marks->Mark(queue.contacts[2]).kept);
  EXPECT_EQ(Sent(folder.Read("log.adi")), (std::vector<std::string>{"Y", "Y", "Y"}));
  EXPECT_EQ(marks->Place().ClosingNote(), ", marked sent in the log");
  EXPECT_TRUE(marks->Finish(false).kept);
  EXPECT_FALSE(folder.Exists(kJournal));
}

TEST_F(LogMarksTest, ALoggerRewriteSendsEveryMarkOfTheRunBesideTheLog) {
  LogFile file = Load();
  std::unique_ptr<LogMarks> marks = Begin(file);
  adif::QslQueue queue = adif::BuildQslQueue(file.text, file.log, {});
  std::string why;
  ASSERT_TRUE(marks->Starting(queue.contacts, why));
  EXPECT_TRUE(marks->Mark(queue.contacts[0]).kept);        // in the log at once
  EXPECT_TRUE(marks->Mark(queue.contacts[1]).kept);        // in the journal
  folder.Write("log.adi", kLog + "<call:4>K9ZZ <eor>\n");  // a logger writes its file anew
  std::string rewritten = kLog;
  rewritten.insert(0, "Rewritten by a logger<eoh>\n");
  folder.Write("log.adi", rewritten);

  adif::MarkResult result = marks->Finish(false);
  EXPECT_TRUE(result.kept);
  EXPECT_EQ(result.write.outcome, adif::WriteOutcome::kUnmarkedFile);
  EXPECT_EQ(folder.Read("log.adi"), rewritten);
  EXPECT_EQ(Sent(folder.Read("log.adi.unmarked.adi")), (std::vector<std::string>{"Y", "Y"}));
  EXPECT_FALSE(folder.Exists(kJournal));
}

// A stop signal comes in after the first two cards; the third is marked all the same, and the
// run finishes as after a stop (writing quickly) or as a run the stop found already finishing.
// Either way no mark goes beside the log: the log takes them, else the journal keeps them for
// the next run.
TEST_F(LogMarksTest, AStopKeepsEveryMarkInTheLogOrTheJournalAndNeverBesideTheLog) {
  struct Case {
    const char* name;
    bool stopping;  // Finish is told of the stop
    std::vector<std::string> sentAfterRun;
  };
  for (const Case& c : {Case{"after the stop", true, {"Y", "Y", "Y"}},
                        Case{"cut by the stop", false, {"Y", "", ""}}}) {
    SCOPED_TRACE(c.name);
    folder.Write("log.adi", kLog);
    {
      SignalHandlersWithoutTerminal handlers;
      LogFile file = Load();
      std::unique_ptr<LogMarks> marks = Begin(file);
      adif::QslQueue queue = adif::BuildQslQueue(file.text, file.log, {});
      std::string why;
      ASSERT_TRUE(marks->Starting(queue.contacts, why)) << why;
      EXPECT_TRUE(marks->Mark(queue.contacts[0]).kept);  // in the log at once
      EXPECT_TRUE(marks->Mark(queue.contacts[1]).kept);
      ASSERT_EQ(raise(SIGTERM), 0);
      ASSERT_TRUE(StopRequested());
      EXPECT_TRUE(marks->Mark(queue.contacts[2]).kept);

      adif::MarkResult result = marks->Finish(c.stopping);
      adif::MarksPlace place = marks->Place();
      EXPECT_EQ(result.kept, c.stopping) << result.write.message;
      EXPECT_EQ(place.inJournal, !c.stopping);
      EXPECT_EQ(place.ClosingNote(), c.stopping ? ", marked sent in the log"
                                                : "; their marks are kept in " +
                                                      adif::JournalPathOf("log.adi") +
                                                      " and go into the log at the next run");
    }
    EXPECT_EQ(Sent(folder.Read("log.adi")), c.sentAfterRun);
    EXPECT_FALSE(folder.Exists("log.adi.unmarked.adi"));
    EXPECT_EQ(folder.Exists(kJournal), !c.stopping);

    LogFile file = Load();
    std::unique_ptr<LogMarks> next = Begin(file);
    EXPECT_EQ(next->Earlier().marksApplied, c.stopping ? 0u : 2u);
    EXPECT_TRUE(next->Earlier().mayHavePrinted.empty());
    EXPECT_EQ(Sent(folder.Read("log.adi")), (std::vector<std::string>{"Y", "Y", "Y"}));
    EXPECT_TRUE(next->Finish(false).kept);
    ASSERT_EQ(unlink("log.adi.bak"), 0);
  }
}

// What the operator is told of where the marks are at the end; a journal that could not be synced
// is never told as a safe place.
TEST(MarksPlaceTest, TheClosingNotesSayWhereTheMarksAreAndWhetherTheJournalIsOnDisk) {
  struct Case {
    adif::MarksPlace place;
    std::string closing, waiting;
  };
  const std::string unsynced =
      "in J, which could not be synced to disk (" + adif::LogErrorText(EIO) +
      "): they go into the log at the next run unless the machine goes down before it";
  const std::string kept =
      "the marks are kept in J, and the next run on the log writes them into it";
  for (const Case& c : {
           Case{{3, 0, false, 0, "J", "U"}, ", marked sent in the log", kept},
           Case{{0, 2, false, 0, "J", "U"}, "; their marks are in U, not in the log", kept},
           Case{{1, 2, false, 0, "J", "U"},
                "; the marks of 1 of their records are in the log, of 2 in U",
                kept},
           Case{{1, 0, true, 0, "J", "U"},
                "; their marks are kept in J and go into the log at the next run",
                kept},
           Case{{1, 0, true, EIO, "J", "U"},
                "; their marks are " + unsynced,
                "the marks are " + unsynced},
           // Marks of an earlier run alone wait in the journal: the run's own are in the log.
           Case{{1, 0, false, EIO, "J", "U"},
                ", marked sent in the log",
                "the marks are " + unsynced},
       }) {
    EXPECT_EQ(c.place.ClosingNote(), c.closing);
    EXPECT_EQ(c.place.WaitingNote(), c.waiting);
  }
}

TEST_F(LogMarksTest, ASecondRunOnAnyNameOfTheLogIsRefusedWithTheFirstOnesProcessAndName) {
  std::filesystem::create_directory("b");
  ASSERT_EQ(link("log.adi", "b/hard.adi"), 0);
  ASSERT_EQ(symlink("../log.adi", "b/linked.adi"), 0);
  LogFile file = Load();
  std::unique_ptr<LogMarks> marks = Begin(file);
  const std::string first = (std::filesystem::current_path() / "log.adi").string();
  for (const char* name : {"log.adi", "b/hard.adi", "b/linked.adi", "b/../log.adi"}) {
    SCOPED_TRACE(name);
    pid_t child = fork();
    if (child == 0) {
      LogFile again = Load(name);
      std::string error;
      bool refused = LogMarks::Begin(again, 'B', error) == nullptr &&
                     error.find("process " + std::to_string(getppid())) != std::string::npos &&
                     error.find(first) != std::string::npos;
      if (!refused) std::fprintf(stderr, "%s\n", error.c_str());
      _exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(adif::LogInUse(Load(name)).find("process " + std::to_string(getpid())),
              std::string::npos);
  }
  // Nothing was made beside the other names.
  EXPECT_FALSE(folder.Exists("b/.hard.adi.journal"));
}

TEST_F(LogMarksTest, APlantedLinkAmongTheLogsFilesIsRefusedAndNothingReadOrWritten) {
  // What a killed run's journal holds: read through the link, its marks would go into the log.
  KilledRun(3);
  const std::string journal = folder.Read(kJournal);
  ASSERT_EQ(std::rename(kJournal, "precious"), 0);
  ASSERT_TRUE(std::filesystem::remove("log.adi.bak"));
  folder.Write("log.adi", kLog);
  struct Link {
    int (*make)(const char*, const char*);
    const char* words;
  };
  for (const Link& kind :
       {Link{symlink, "is a symbolic link"}, Link{link, "has another name (a hard link)"}}) {
    for (const char* name : {"log.adi.bak", "log.adi.unmarked.adi", kJournal}) {
      SCOPED_TRACE(std::string(name) + " " + kind.words);
      ASSERT_EQ(kind.make("precious", name), 0);
      LogFile file = Load();
      std::string error;
      EXPECT_EQ(LogMarks::Begin(file, 'B', error), nullptr);
      EXPECT_NE(error.find(std::string(name) + " " + kind.words), std::string::npos) << error;
      EXPECT_EQ(folder.Read("precious"), journal);
      EXPECT_EQ(folder.Read("log.adi"), kLog);
      ASSERT_EQ(unlink(name), 0);
      EXPECT_FALSE(folder.Exists(kJournal));
    }
  }
}

}  // namespace
}  // namespace torven::testing
