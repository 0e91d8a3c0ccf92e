// The log's marks under stress with the real program: another program appending to the log, a
// second run on it, kills and stop signals at any moment, a read-only or full disk, planted
// links, a closed input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "adif/adif_fields.h"
#include "adif/adif_reader.h"
#include "batch_child.h"
#include "labels/label_layout.h"
#include "model/label_settings.h"
#include "started_session.h"
#include "support/cups_test_server.h"
#include "support/pdf_words.h"
#include "support/scoped_variable.h"

namespace torven::e2e {
namespace {

namespace fs = std::filesystem;
using Input = BatchChild::Input;
using torven::testing::ReadWholeFile;
using torven::testing::WriteWholeFile;

constexpr char kLog[] = "log.adi";
constexpr char kJournal[] = ".log.adi.journal";
constexpr char kBackup[] = "log.adi.bak";
constexpr char kUnmarked[] = "log.adi.unmarked.adi";
constexpr char kQsl[] = "HOME.QSL";
constexpr char kNotReady[] = "/dev/null";  // no printer: its status reads in error
constexpr char kPrompt[] = "q stops: ";
constexpr char kMayHavePrinted[] = "may have printed: ";
// Size A's initialisation: each label of the .QSL file opens with it, a line of its own.
constexpr char kInitLine[] =
    "\x1b@\x1b"
    "0\x0f\r\n";
// The same on a printer, where no line end follows it.
constexpr char kPrinterInit[] =
    "\x1b@\x1b"
    "0\x0f";
constexpr char kUnsent[] = "<QSL_SENT:1>R<EOR>";
constexpr std::size_t kDateDigits = 8;
const std::string kHeader = "Exported by hand\r\n<ADIF_VER:5>3.1.6<EOH>\r\n";
const std::string kOutsideText = "not TORVEN's\n";
// A batch of many labels may take longer than a wait for the screen under the sanitizers.
constexpr int kLongRunMs = 4 * kWaitMs;

// The queued contacts' calls are all five characters long, so none is part of another, and each
// a call sign: a letter after its digits.
std::string CallOf(int n) {
  return "P" + std::to_string(100 + n) + "A";
}

std::vector<std::string> CallsOf(int count) {
  std::vector<std::string> calls;
  for (int n = 1; n <= count; ++n) calls.push_back(CallOf(n));
  return calls;
}

// The record of a queued contact as the log holds it before its card is sent.
std::string QueuedRecord(const std::string& call) {
  return "<CALL:5>" + call +
         "<QSO_DATE:8>20261221<TIME_ON:4>1000<BAND:3>20M<MODE:2>CW<RST_SENT:3>599" + kUnsent;
}

std::string LogOf(int count) {
  std::string log = kHeader;
  for (const std::string& call : CallsOf(count)) log += QueuedRecord(call) + "\r\n";
  return log;
}

// One label of the .QSL file, as the batch writes it for the contact of call; a printer's
// label opens with init, the initialisation without its line end.
std::string QslRecordOf(const std::string& call, std::string_view init = kInitLine) {
  LabelContent content{call,  "21-12-26", "1000",   "14",  "CW",
                       "599", "IC-7300",  "DIPOLE", "Ann", "DL1ABC"};
  return std::string(init) + WriteLabel(content, LabelShape{kSizeA, kDefaultUserRows});
}

// How many labels of each of calls the .QSL file's text (or a printer's bytes, each label opening
// with init) holds; a piece of it that is not one whole label of them fails the test.
std::map<std::string, int> LabelsIn(const std::string& text, const std::vector<std::string>& calls,
                                    std::string_view init = kInitLine) {
  std::map<std::string, std::string> callOf;
  for (const std::string& call : calls) callOf[QslRecordOf(call, init)] = call;
  std::map<std::string, int> labels;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t next = text.find(init, at + 1);
    if (next == std::string::npos) next = text.size();
    auto found = callOf.find(text.substr(at, next - at));
    if (found == callOf.end())
      ADD_FAILURE() << "no whole label at byte " << at << ": " << text.substr(at, next - at);
    else
      ++labels[found->second];
    at = next;
  }
  return labels;
}

struct CallMarks {
  int records = 0;
  int marked = 0;
};

// The records of the queued contacts in a log's (or unmarked file's) text and how many of them
// are marked sent. A record of them that is neither as it was nor marked once fails the test;
// records of other calls are left to the caller.
std::map<std::string, CallMarks> MarksIn(const std::string& text, std::string_view what) {
  adif::AdifLog log = adif::ReadAdif(text);
  for (const adif::AdifProblem& problem : log.problems)
    ADD_FAILURE() << what << ", line " << problem.line << ": " << problem.text;
  std::map<std::string, CallMarks> marks;
  for (const adif::AdifRecord& record : log.records) {
    adif::AdifFields fields = adif::ReadFields(text, record);
    std::string call(fields.Value(adif::kCall));
    if (call.empty() || call[0] != 'P') continue;
    std::string found = text.substr(record.begin, record.end - record.begin);
    std::string date(fields.Value(adif::kQslSentDate));
    std::string marked = QueuedRecord(call);
    marked.replace(marked.find(kUnsent), std::strlen(kUnsent),
                   "<QSL_SENT:1>Y<QSLSDATE:8>" + date + "<QSL_SENT_VIA:1>B<EOR>");
    ++marks[call].records;
    if (found == marked && date.size() == kDateDigits)
      ++marks[call].marked;
    else if (found != QueuedRecord(call))
      ADD_FAILURE() << what << ": a damaged record " << found;
  }
  return marks;
}

// The calls the runs' standard error named after said: "may have printed: ", or "not printed
// again: " for a label in flight that a run found whole in its file.
std::set<std::string> CallsNamed(const std::string& err, std::string_view said = kMayHavePrinted) {
  std::set<std::string> calls;
  for (std::size_t at = err.find(said); at != std::string::npos; at = err.find(said, at + 1)) {
    std::size_t from = at + said.size();
    calls.insert(err.substr(from, err.find(' ', from) - from));
  }
  return calls;
}

// After runs that may have been cut short, the queue done at last: each call's label is in the
// .QSL file, its card marked once in the log or the unmarked file, and a label printed twice was
// named by a run as one that may have printed.
void ExpectEachLabelMarkedOnce(const fs::path& qsl, const fs::path& logFolder,
                               const std::vector<std::string>& calls, const std::string& err) {
  std::map<std::string, int> labels = LabelsIn(ReadWholeFile(qsl), calls);
  std::map<std::string, CallMarks> inLog = MarksIn(ReadWholeFile(logFolder / kLog), "the log");
  std::map<std::string, CallMarks> beside =
      MarksIn(ReadWholeFile(logFolder / kUnmarked), "the unmarked file");
  std::set<std::string> doubted = CallsNamed(err);
  for (const std::string& call : calls) {
    SCOPED_TRACE(call);
    EXPECT_EQ(inLog[call].records, 1);
    EXPECT_EQ(inLog[call].marked + beside[call].marked, 1);
    EXPECT_GE(labels[call], 1);
    if (!doubted.contains(call)) {
      EXPECT_LE(labels[call], 1) << "printed again, never in doubt";
    }
  }
}

// The temporaries of the log and its backup left in folder (".log.adi.PID-N", ".log.adi.bak...").
std::vector<std::string> LogTemporaries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename();
    if (name.starts_with(".log.adi.") && name != kJournal) names.push_back(name);
  }
  return names;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += " " + name;
  return text;
}

// A file system mounted at a new folder (or a file bound over one that is there) while this
// lives; the test skips when it cannot be.
class Mounted {
 public:
  Mounted(fs::path at, const char* source, const char* type, unsigned long flags, const char* data)
      : at_(std::move(at)) {
    if (!fs::exists(at_)) fs::create_directory(at_);
    if (geteuid() != 0) {
      why_ = "mounting needs root";
    } else if (mount(source, at_.c_str(), type, flags, data) != 0) {
      why_ = std::string("cannot mount here: ") + std::strerror(errno);
    } else {
      mounted_ = true;
    }
  }
  ~Mounted() {
    if (mounted_) {
      EXPECT_EQ(umount(at_.c_str()), 0) << std::strerror(errno);
    }
  }
  Mounted(const Mounted&) = delete;
  Mounted& operator=(const Mounted&) = delete;

  // Why it is not mounted, or "".
  const std::string& Why() const { return why_; }
  const fs::path& At() const { return at_; }
  // Mounts it again with flags and data; 0 or an errno value.
  int Remount(unsigned long flags, const char* data) {
    return mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | flags, data) == 0 ? 0 : errno;
  }

 private:
  fs::path at_;
  std::string why_;
  bool mounted_ = false;
};

// Fills the file system of folder with one file until only room pages of it are left.
void FillUpTo(const fs::path& folder, std::size_t room) {
  struct statvfs info {};
  ASSERT_EQ(statvfs(folder.c_str(), &info), 0);
  std::size_t free = info.f_bavail * info.f_frsize;
  std::size_t keep = room * info.f_frsize;
  ASSERT_GT(free, keep);
  WriteWholeFile(folder / "filler", std::string(free - keep, '.'));
  ASSERT_EQ(statvfs(folder.c_str(), &info), 0);
  ASSERT_EQ(info.f_bavail, room);
}

// Another program that appends records to a log while it lives, opening, writing and closing it
// for each: in one write, or in two writes kSplitPause apart. Its records are never queued: the
// batch may read the log after some of them.
class Appender {
 public:
  static constexpr auto kAppendEvery = std::chrono::milliseconds(1);
  static constexpr auto kSplitPause = std::chrono::milliseconds(2);

  Appender(fs::path log, bool split)
      : log_(std::move(log)), split_(split), thread_([this] { Run(); }) {}
  ~Appender() { Stop(); }
  Appender(const Appender&) = delete;
  Appender& operator=(const Appender&) = delete;

  // How many records it has appended so far.
  int Count() const { return count_; }
  // Stops it; gives every record it appended, and fails the test if one could not be.
  const std::vector<std::string>& Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    EXPECT_EQ(failure_, 0) << "the appender: " << std::strerror(failure_);
    return records_;
  }

 private:
  static std::string RecordOf(int n) {
    std::string call = "Q" + std::to_string(100000 + n);
    return "<CALL:7>" + call +
           "<QSO_DATE:8>20261224<TIME_ON:4>1200<BAND:3>20M<MODE:2>CW<RST_SENT:3>599"
           "<QSL_SENT:1>N<EOR>\r\n";
  }
  static int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t done = write(fd, bytes.data(), bytes.size());
      if (done < 0 && errno == EINTR) continue;
      if (done < 0) return errno;
      bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    return 0;
  }
  void Run() {
    for (int n = 0; !stop_; ++n) {
      std::string record = RecordOf(n);
      int fd = open(log_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      if (fd < 0) {
        failure_ = errno;
        return;
      }
      std::size_t first = split_ ? record.size() / 2 : record.size();
      int err = WriteAll(fd, std::string_view(record).substr(0, first));
      if (split_ && err == 0) {
        std::this_thread::sleep_for(kSplitPause);
        err = WriteAll(fd, std::string_view(record).substr(first));
      }
      if (close(fd) != 0 && err == 0) err = errno;
      if (err != 0) {
        failure_ = err;
        return;
      }
      records_.push_back(record);
      ++count_;
      std::this_thread::sleep_for(kAppendEvery);
    }
  }

  fs::path log_;
  bool split_;
  std::atomic<bool> stop_{false};
  std::atomic<int> count_{0};
  int failure_ = 0;
  std::vector<std::string> records_;
  std::thread thread_;  // last: it starts once the rest is made
};

class LogReliabilityE2eTest : public ::testing::Test {
 protected:
  LogReliabilityE2eTest() { folder_.Write("HOME.USR", kHomeUserText); }

  // Writes a log of count queued contacts in folder.
  void WriteLog(const fs::path& folder, int count) {
    WriteWholeFile(folder / kLog, LogOf(count));
    calls_ = CallsOf(count);
  }
  static std::vector<std::string> ToQsl(const std::string& log = kLog) {
    return {"--adif", log, "--print-queue", "--to", "qsl"};
  }
  std::map<std::string, int> Labels() const { return LabelsIn(folder_.Read(kQsl), calls_); }

  // A batch while another program appends to the log: every record it appended is kept whole,
  // and every queued card gets its label and one mark.
  void PrintWhileAppending(bool split) {
    constexpr int kQueued = 300;
    WriteLog(folder_.Path(), kQueued);
    Appender appender(folder_.Path() / kLog, split);
    int before = appender.Count();
    BatchChild batch(folder_.Path(), ToQsl());
    int status = batch.Wait(kLongRunMs);
    int during = appender.Count() - before;
    const std::vector<std::string>& appended = appender.Stop();
    EXPECT_EQ(status, 0) << batch.Err();
    EXPECT_NE(batch.Err().find("300 of 300 labels printed, marked sent in the log\n"),
              std::string::npos)
        << batch.Err();
    EXPECT_GT(during, 0) << "nothing was appended while the batch ran";
    EXPECT_FALSE(folder_.Exists(kJournal));

    std::string log = folder_.Read(kLog);
    for (const std::string& record : appended) {
      std::size_t at = log.find(record);
      ASSERT_NE(at, std::string::npos) << "lost: " << record;
      EXPECT_EQ(log.find(record, at + 1), std::string::npos) << "twice: " << record;
    }
    adif::AdifLog read = adif::ReadAdif(log);
    EXPECT_EQ(read.records.size(), calls_.size() + appended.size());
    std::map<std::string, CallMarks> marks = MarksIn(log, "the log");
    std::map<std::string, int> labels = Labels();
    for (const std::string& call : calls_) {
      SCOPED_TRACE(call);
      EXPECT_EQ(marks[call].records, 1);
      EXPECT_EQ(marks[call].marked, 1);
      EXPECT_EQ(labels[call], 1);
    }
    EXPECT_TRUE(folder_.Read(kBackup).starts_with(LogOf(kQueued)));
  }

  TempFolder folder_;
  std::vector<std::string> calls_;
};

// ---- Another program appending to the log ----

TEST_F(LogReliabilityE2eTest, AnAppenderOfWholeRecordsKeepsEveryRecordAndEveryMark) {
  PrintWhileAppending(false);
}

TEST_F(LogReliabilityE2eTest, AnAppenderWritingEachRecordInTwoPartsKeepsEveryRecordAndEveryMark) {
  PrintWhileAppending(true);
}

// ---- One run at a time ----

TEST_F(LogReliabilityE2eTest, ASecondRunOnTheLogIsRefusedAndNamesTheFirst) {
  WriteLog(folder_.Path(), 3);
  TempFolder elsewhere;
  fs::create_symlink(folder_.Path() / kLog, elsewhere.Path() / "linked.adi");
  BatchChild first(folder_.Path(), {"--adif", kLog, "--print-queue", "--lpt1", kNotReady},
                   Input::kPipe);
  pid_t firstPid = first.Pid();
  ASSERT_TRUE(first.ReadUntil(kPrompt));

  const std::vector<std::string> seconds[] = {
      ToQsl(),
      {"--adif", (folder_.Path() / kLog).string(), "--print-queue", "--no-mark", "--to", "qsl"},
      ToQsl((elsewhere.Path() / "linked.adi").string()),
  };
  for (const std::vector<std::string>& args : seconds) {
    SCOPED_TRACE(args[1]);
    BatchChild second(folder_.Path(), args);
    EXPECT_EQ(second.Wait(), 2);
    EXPECT_NE(second.Err().find("another TORVEN (process " + std::to_string(firstPid) + ")"),
              std::string::npos)
        << second.Err();
  }
  EXPECT_EQ(folder_.Read(kQsl), "");
  EXPECT_EQ(folder_.Read(kLog), LogOf(3));

  ASSERT_EQ(write(first.InputFd(), "q\n", 2), 2);
  EXPECT_EQ(first.Wait(), 1) << first.Err();
  BatchChild after(folder_.Path(), ToQsl());
  EXPECT_EQ(after.Wait(), 0) << after.Err();
  std::map<std::string, int> labels = Labels();
  for (const std::string& call : calls_) EXPECT_EQ(labels[call], 1) << call;
}

TEST_F(LogReliabilityE2eTest,
       ARunOnAnotherNameOfTheLogIsRefusedAfterTheFirstReplacedItAndEachCardPrintsOnce) {
  constexpr int kQueued = 40;
  WriteLog(folder_.Path(), kQueued);
  TempFolder elsewhere, other;
  other.Write("HOME.USR", kHomeUserText);
  fs::create_hard_link(folder_.Path() / kLog, elsewhere.Path() / "before.adi");
  BatchChild first(folder_.Path(), ToQsl());
  // Held still once its first mark has replaced the log, so that the file at the log's name is
  // no longer the one the first hard link names (a kill at the test's end ends it stopped, too).
  ASSERT_TRUE(first.ReadUntil("label 3 of "));
  ASSERT_EQ(kill(first.Pid(), SIGSTOP), 0);
  ASSERT_FALSE(fs::equivalent(elsewhere.Path() / "before.adi", folder_.Path() / kLog));
  fs::create_hard_link(folder_.Path() / kLog, elsewhere.Path() / "after.adi");
  fs::create_symlink(folder_.Path() / kLog, elsewhere.Path() / "linked.adi");

  const std::string named = "another TORVEN (process " + std::to_string(first.Pid()) +
                            ") is printing from this log, as " + (folder_.Path() / kLog).string();
  const fs::path names[] = {
      elsewhere.Path() / "before.adi",
      elsewhere.Path() / "after.adi",
      elsewhere.Path() / "linked.adi",
      fs::relative(folder_.Path() / kLog, other.Path()),
  };
  for (const fs::path& name : names) {
    for (bool mark : {true, false}) {
      SCOPED_TRACE(name.string() + (mark ? "" : ", --no-mark"));
      std::vector<std::string> args = ToQsl(name.string());
      if (!mark) args.emplace_back("--no-mark");
      BatchChild second(other.Path(), args);
      EXPECT_EQ(second.Wait(), 2);
      EXPECT_NE(second.Err().find(named), std::string::npos) << second.Err();
    }
  }
  EXPECT_EQ(other.Read(kQsl), "");
  for (const char* journal : {".before.adi.journal", ".after.adi.journal", ".linked.adi.journal"})
    EXPECT_FALSE(elsewhere.Exists(journal)) << journal;
  EXPECT_EQ(ReadWholeFile(elsewhere.Path() / "before.adi"), LogOf(kQueued));

  ASSERT_EQ(kill(first.Pid(), SIGCONT), 0);
  EXPECT_EQ(first.Wait(kLongRunMs), 0) << first.Err();
  ExpectEachLabelMarkedOnce(folder_.Path() / kQsl, folder_.Path(), calls_, first.Err());
  std::map<std::string, int> labels = Labels();
  for (const std::string& call : calls_) EXPECT_EQ(labels[call], 1) << call;
}

// ---- Kills at any moment ----

TEST_F(LogReliabilityE2eTest, KillsAtManyMomentsLoseNoMarkAndMarkNoCardTwice) {
  constexpr int kQueued = 200;
  constexpr int kKills = 40;
  constexpr int kLabelsBeforeKillMax = 4;
  constexpr int kDelayStepUs = 173;  // the kill's moment wanders through a label's steps
  constexpr int kDelayMaxUs = 2500;
  WriteLog(folder_.Path(), kQueued);
  std::string err;
  for (int attempt = 0; attempt < kKills; ++attempt) {
    SCOPED_TRACE("kill " + std::to_string(attempt));
    BatchChild batch(folder_.Path(), ToQsl());
    // A batch that ends before its kill leaves nothing for the next run: that moment is a fine
    // one, too.
    if (int labels = attempt % (kLabelsBeforeKillMax + 1); labels > 0)
      static_cast<void>(batch.ReadUntil("label " + std::to_string(labels) + " of "));
    std::this_thread::sleep_for(std::chrono::microseconds(attempt * kDelayStepUs % kDelayMaxUs));
    batch.Kill();
    err += batch.Err();
  }
  BatchChild last(folder_.Path(), ToQsl());
  EXPECT_EQ(last.Wait(kLongRunMs), 0) << last.Err();
  err += last.Err();
  EXPECT_FALSE(folder_.Exists(kJournal));
  ExpectEachLabelMarkedOnce(folder_.Path() / kQsl, folder_.Path(), calls_, err);
  EXPECT_FALSE(folder_.Exists(kUnmarked)) << "the log was never changed by another program";

  std::vector<std::string> left = LogTemporaries(folder_.Path());
  EXPECT_TRUE(left.empty()) << "temporaries of killed runs left: " << Joined(left);
}

// A kill leaves the journal beside the log's name; a hard link made afterwards is another name
// of the same file, and a run on it must find that journal, not print the cards again; so must
// the run after one killed on the hard link once its rewrite made a new file of that name alone.
TEST_F(LogReliabilityE2eTest, RunsOnAHardLinkMadeAfterAKillApplyTheJournalAndPrintEachCardOnce) {
  constexpr int kQueued = 60;
  constexpr int kLabelsBeforeKill = 20;
  constexpr int kLabelsOnTheLinkBeforeKill = 10;
  TempFolder state, elsewhere;
  torven::testing::ScopedVariable stateHome("XDG_STATE_HOME", state.Path().string());
  WriteLog(folder_.Path(), kQueued);
  BatchChild killed(folder_.Path(), ToQsl());
  ASSERT_TRUE(killed.ReadUntil("label " + std::to_string(kLabelsBeforeKill) + " of "));
  killed.Kill();
  ASSERT_TRUE(folder_.Exists(kJournal));
  // Named as the log, in another folder, so that the checks below read the file the runs wrote.
  const fs::path hard = elsewhere.Path() / kLog;
  fs::create_hard_link(folder_.Path() / kLog, hard);
  const std::string journal = (folder_.Path() / kJournal).string();
  const std::string applied =
      "cards printed by an earlier run and marked now from its journal " + journal + ": ";

  BatchChild dry(folder_.Path(), {"--adif", hard.string(), "--print-queue", "--dry-run"});
  EXPECT_EQ(dry.Wait(), 0) << dry.Err();
  EXPECT_NE(dry.Err().find("wait in " + journal + " for a run that marks: "), std::string::npos)
      << dry.Err();

  BatchChild onTheLink(folder_.Path(), ToQsl(hard.string()));
  ASSERT_TRUE(onTheLink.ReadUntil("label " + std::to_string(kLabelsOnTheLinkBeforeKill) + " of "));
  onTheLink.Kill();
  std::size_t said = onTheLink.Err().find(applied);
  ASSERT_NE(said, std::string::npos) << onTheLink.Err();
  EXPECT_GE(std::stoi(onTheLink.Err().substr(said + applied.size())), kLabelsBeforeKill - 1);
  ASSERT_FALSE(fs::equivalent(folder_.Path() / kLog, hard)) << "the link was never rewritten";

  BatchChild last(folder_.Path(), ToQsl(hard.string()));
  EXPECT_EQ(last.Wait(kLongRunMs), 0) << last.Err();
  EXPECT_NE(last.Err().find(applied), std::string::npos) << last.Err();
  ExpectEachLabelMarkedOnce(folder_.Path() / kQsl, elsewhere.Path(), calls_,
                            killed.Err() + onTheLink.Err() + last.Err());
  EXPECT_FALSE(folder_.Exists(kJournal));
  EXPECT_FALSE(elsewhere.Exists(kJournal));
  EXPECT_FALSE(elsewhere.Exists(kUnmarked));
  EXPECT_TRUE(fs::is_empty(state.Path() / "torven" / "journals")) << "a note of a journal gone";
}

// The journal's note in the user's state folder only helps runs on other names: one that cannot
// be written is said once, and the run goes on with the journal beside the name.
TEST_F(LogReliabilityE2eTest, AStateFolderThatCannotBeUsedIsSaidOnceAndStopsNoRun) {
  TempFolder state;
  fs::create_directory(state.Path() / "elsewhere");
  fs::create_directory_symlink(state.Path() / "elsewhere", state.Path() / "torven");
  torven::testing::ScopedVariable stateHome("XDG_STATE_HOME", state.Path().string());
  WriteLog(folder_.Path(), 3);
  BatchChild batch(folder_.Path(), ToQsl());
  EXPECT_EQ(batch.Wait(), 0) << batch.Err();
  const std::string problem = "the journal of this log cannot be noted";
  std::size_t said = batch.Err().find(problem);
  ASSERT_NE(said, std::string::npos) << batch.Err();
  EXPECT_EQ(batch.Err().find(problem, said + 1), std::string::npos) << batch.Err();
  EXPECT_NE(batch.Err().find("3 of 3 labels printed, marked sent in the log\n"), std::string::npos)
      << batch.Err();
  EXPECT_TRUE(fs::is_empty(state.Path() / "elsewhere"));
}

TEST_F(LogReliabilityE2eTest, StaleTemporariesOfTheLogAreRemovedByTheNextRun) {
  WriteLog(folder_.Path(), 2);
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  std::string live = ".log.adi." + std::to_string(getpid()) + "-1";
  for (const std::string& name : {".log.adi." + std::to_string(gone) + "-1",
                                  ".log.adi.bak." + std::to_string(gone) + "-2", live})
    folder_.Write(name, "half a log");
  BatchChild batch(folder_.Path(), ToQsl());
  EXPECT_EQ(batch.Wait(), 0) << batch.Err();
  EXPECT_EQ(LogTemporaries(folder_.Path()), std::vector<std::string>{live});
}

// ---- Stop signals at any moment ----

// Where a stopped batch prints.
enum class Target { kQslFile, kCaptureFile, kPdfSheet, kCupsQueue };

struct StopCase {
  const char* name;
  Target target;
  int signo;
  // Another program holds the log open to write for the whole run, so that no rewrite may
  // replace it: the marks must wait in the journal.
  bool logHeld;
};

void PrintTo(const StopCase& stop, std::ostream* os) {
  *os << stop.name;
}

constexpr char kCapture[] = "labels.prn";
constexpr char kPdf[] = "labels.pdf";
constexpr char kCupsQueue[] = "STOPS";
constexpr char kLogClosing[] = ", marked sent in the log";
constexpr char kJournalClosingStart[] = "; their marks are kept in ";
constexpr char kJournalClosingEnd[] = ".log.adi.journal and go into the log at the next run";
constexpr char kMarkedFromJournal[] =
    "cards printed by an earlier run and marked now from its journal";

// The line of err that closes a batch ("12 of 300 labels printed, ..."), "" when there is none.
std::string ClosingLine(const std::string& err) {
  std::string found;
  for (std::size_t at = 0; at < err.size();) {
    std::size_t end = std::min(err.find('\n', at), err.size());
    std::string line = err.substr(at, end - at);
    if (line.find(" labels printed") != std::string::npos && !line.starts_with("label "))
      found = line;
    at = end + 1;
  }
  return found;
}

// A descriptor open to write on a file while it lives, as a logger that keeps its log open.
class HeldOpen {
 public:
  explicit HeldOpen(const fs::path& file)
      : fd_(open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC)) {
    EXPECT_GE(fd_, 0) << std::strerror(errno);
  }
  ~HeldOpen() {
    if (fd_ >= 0) {
      EXPECT_EQ(close(fd_), 0) << std::strerror(errno);
    }
  }
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;

 private:
  int fd_;
};

class LogStopE2eTest : public LogReliabilityE2eTest,
                       public ::testing::WithParamInterface<StopCase> {
 protected:
  void SetUp() override {
    Target target = GetParam().target;
    if (target == Target::kPdfSheet || target == Target::kCupsQueue)
      if (std::string why = testing::PopplerSkipReason(); !why.empty()) GTEST_SKIP() << why;
    if (target != Target::kCupsQueue) return;
    if (std::string why = testing::CupsTestServer::SkipReason(); !why.empty()) GTEST_SKIP() << why;
    server_.emplace();
    ASSERT_EQ(server_->Start(), "");
    ASSERT_TRUE(server_->AddPdfQueue(kCupsQueue));
    // The program's libcups finds the private server through the environment it inherits.
    serverVariable_.emplace("CUPS_SERVER", server_->Socket());
  }

  std::vector<std::string> Args() const {
    std::vector<std::string> args{"--adif", kLog, "--print-queue"};
    switch (GetParam().target) {
      case Target::kQslFile:
        args.insert(args.end(), {"--to", "qsl"});
        break;
      case Target::kCaptureFile:
        args.insert(args.end(), {"--lpt1", kCapture});
        break;
      case Target::kPdfSheet:
        args.insert(args.end(), {"--sheet", "L7163", "--lpt1", kPdf});
        break;
      case Target::kCupsQueue:
        args.insert(args.end(), {"--sheet", "L7163", "--lpt1", "cups:" + std::string(kCupsQueue)});
        break;
    }
    return args;
  }

  // How many labels of each call the target holds over all runs.
  std::map<std::string, int> Printed() {
    switch (GetParam().target) {
      case Target::kQslFile:
        return Labels();
      case Target::kCaptureFile:
        return LabelsIn(folder_.Read(kCapture), calls_, kPrinterInit);
      case Target::kPdfSheet:
      case Target::kCupsQueue:
        break;
    }
    std::vector<std::string> documents{folder_.Read(kPdf)};
    if (server_) {
      EXPECT_TRUE(server_->WaitUntilIdle(kCupsQueue));
      documents = server_->JobDocuments();
    }
    std::map<std::string, int> labels;
    for (const std::string& pdf : documents)
      for (const testing::PdfWord& word : testing::WordsOf(pdf))
        if (std::find(calls_.begin(), calls_.end(), word.text) != calls_.end()) ++labels[word.text];
    return labels;
  }

  std::optional<testing::CupsTestServer> server_;
  std::optional<testing::ScopedVariable> serverVariable_;
};

// Each run is stopped by the signal at another moment, before its first label, after a few, in
// the middle of one; then a run prints the rest. Each stopped run ends by itself and closes with
// where its marks are; the next applies what waited in the journal, and no card is printed twice.
TEST_P(LogStopE2eTest, StopsAtManyMomentsKeepEveryMarkAndEachCardIsPrintedOnce) {
  constexpr int kQueued = 300;
  constexpr int kLabelsBeforeStop[] = {0, 1, 1, 2, 3, 8, 21, 40};
  // Each write waits for the holder, so runs on a held log are slow: fewer of them.
  constexpr int kLabelsBeforeStopHeld[] = {1, 3, 21};
  constexpr int kDelayStepUs = 157;  // the stop's moment wanders through a label's steps
  constexpr int kDelayMaxUs = 1200;
  const StopCase& stop = GetParam();
  WriteLog(folder_.Path(), kQueued);
  std::optional<HeldOpen> holder;
  if (stop.logHeld) holder.emplace(folder_.Path() / kLog);
  std::string err;
  int attempt = 0;
  for (int labels : stop.logHeld ? std::span<const int>(kLabelsBeforeStopHeld)
                                 : std::span<const int>(kLabelsBeforeStop)) {
    SCOPED_TRACE("stop " + std::to_string(attempt));
    BatchChild batch(folder_.Path(), Args());
    if (labels > 0) static_cast<void>(batch.ReadUntil("label " + std::to_string(labels) + " of "));
    std::this_thread::sleep_for(std::chrono::microseconds(attempt++ * kDelayStepUs % kDelayMaxUs));
    ASSERT_EQ(kill(batch.Pid(), stop.signo), 0);
    int status = batch.Wait(kLongRunMs);
    err += batch.Err();
    // A signal that comes before the handlers are in place ends the program as it would any
    // other, before it has done anything.
    if (batch.EndedBySignal() && labels == 0 && batch.Err().empty()) continue;
    ASSERT_FALSE(batch.EndedBySignal()) << "the signal ended the batch, not its own exit\n"
                                        << batch.Err();
    EXPECT_EQ(status, BatchChild::kSignalBase + stop.signo) << batch.Err();
    EXPECT_FALSE(folder_.Exists(kUnmarked)) << batch.Err();
    if (batch.Err().find("label 1 of ") == std::string::npos) continue;  // stopped before it
    std::string closing = ClosingLine(batch.Err());
    if (stop.logHeld) {
      EXPECT_NE(closing.find(kJournalClosingStart), std::string::npos) << batch.Err();
      EXPECT_TRUE(closing.ends_with(kJournalClosingEnd)) << batch.Err();
    } else {
      EXPECT_TRUE(closing.ends_with(kLogClosing)) << batch.Err();
      EXPECT_FALSE(folder_.Exists(kJournal)) << "the log took every mark";
    }
  }
  holder.reset();
  BatchChild last(folder_.Path(), Args());
  EXPECT_EQ(last.Wait(kLongRunMs), 0) << last.Err();
  if (stop.logHeld) {
    EXPECT_NE(last.Err().find(kMarkedFromJournal), std::string::npos) << last.Err();
  }
  EXPECT_TRUE(ClosingLine(last.Err()).ends_with(kLogClosing)) << last.Err();
  err += last.Err();

  EXPECT_FALSE(folder_.Exists(kJournal));
  EXPECT_FALSE(folder_.Exists(kUnmarked)) << "a stop sent the marks beside the log";
  EXPECT_EQ(CallsNamed(err), std::set<std::string>{}) << "a stop left a label in doubt";
  std::map<std::string, int> printed = Printed();
  std::map<std::string, CallMarks> marks = MarksIn(folder_.Read(kLog), "the log");
  for (const std::string& call : calls_) {
    SCOPED_TRACE(call);
    EXPECT_EQ(printed[call], 1);
    EXPECT_EQ(marks[call].records, 1);
    EXPECT_EQ(marks[call].marked, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    TargetsAndSignals, LogStopE2eTest,
    ::testing::Values(StopCase{"QslFileInt", Target::kQslFile, SIGINT, false},
                      StopCase{"QslFileTerm", Target::kQslFile, SIGTERM, false},
                      StopCase{"QslFileHup", Target::kQslFile, SIGHUP, false},
                      StopCase{"CaptureFileInt", Target::kCaptureFile, SIGINT, false},
                      StopCase{"CaptureFileTerm", Target::kCaptureFile, SIGTERM, false},
                      StopCase{"CaptureFileHup", Target::kCaptureFile, SIGHUP, false},
                      StopCase{"PdfSheetInt", Target::kPdfSheet, SIGINT, false},
                      StopCase{"PdfSheetTerm", Target::kPdfSheet, SIGTERM, false},
                      StopCase{"PdfSheetHup", Target::kPdfSheet, SIGHUP, false},
                      StopCase{"CupsQueueInt", Target::kCupsQueue, SIGINT, false},
                      StopCase{"CupsQueueTerm", Target::kCupsQueue, SIGTERM, false},
                      StopCase{"CupsQueueHup", Target::kCupsQueue, SIGHUP, false},
                      StopCase{"QslFileIntLogHeld", Target::kQslFile, SIGINT, true},
                      StopCase{"CaptureFileTermLogHeld", Target::kCaptureFile, SIGTERM, true},
                      StopCase{"PdfSheetHupLogHeld", Target::kPdfSheet, SIGHUP, true}),
    [](const ::testing::TestParamInfo<StopCase>& stop) { return std::string(stop.param.name); });

// ---- A disk that cannot take the marks ----

TEST_F(LogReliabilityE2eTest, ALogOnAReadOnlyFolderIsRefusedBeforeAnyLabel) {
  struct ReadOnly {
    const char* how;
    const char* type;  // a fresh tmpfs, or a bind mount of a folder of the disk
  };
  for (const ReadOnly& ro :
       {ReadOnly{"a read-only tmpfs", "tmpfs"}, ReadOnly{"a read-only bind mount", nullptr}}) {
    SCOPED_TRACE(ro.how);
    fs::path logs = folder_.Path() / "logs";
    fs::create_directory(logs);
    if (ro.type == nullptr) WriteLog(logs, 3);
    Mounted mounted(logs, ro.type == nullptr ? logs.c_str() : "tmpfs", ro.type,
                    ro.type == nullptr ? MS_BIND : 0, nullptr);
    if (!mounted.Why().empty()) GTEST_SKIP() << mounted.Why();
    if (ro.type != nullptr) WriteLog(logs, 3);
    ASSERT_EQ(mounted.Remount(ro.type == nullptr ? MS_BIND | MS_RDONLY : MS_RDONLY, nullptr), 0);

    BatchChild batch(folder_.Path(), ToQsl("logs/log.adi"));
    EXPECT_EQ(batch.Wait(), 2);
    EXPECT_NE(batch.Err().find("the marks cannot be kept"), std::string::npos) << batch.Err();
    EXPECT_NE(batch.Err().find("Read-only file system"), std::string::npos) << batch.Err();
    EXPECT_EQ(folder_.Read(kQsl), "");
    EXPECT_EQ(ReadWholeFile(logs / kLog), LogOf(3));
  }
}

// A log that cannot be written in a folder that can: the labels go out, their marks go to the
// unmarked file, and the closing line says so.
TEST_F(LogReliabilityE2eTest, AReadOnlyLogSendsTheMarksBesideItAndItsClosingLineSaysWhere) {
  WriteLog(folder_.Path(), 3);
  fs::path log = folder_.Path() / kLog;
  Mounted bound(log, log.c_str(), nullptr, MS_BIND, nullptr);
  if (!bound.Why().empty()) GTEST_SKIP() << bound.Why();
  ASSERT_EQ(bound.Remount(MS_BIND | MS_RDONLY, nullptr), 0);

  BatchChild batch(folder_.Path(), ToQsl());
  EXPECT_EQ(batch.Wait(), 0) << batch.Err();
  EXPECT_TRUE(batch.Err().ends_with(
      "3 of 3 labels printed; their marks are in log.adi.unmarked.adi, not in the log\n"))
      << batch.Err();
  EXPECT_EQ(folder_.Read(kLog), LogOf(3));
  std::map<std::string, CallMarks> beside = MarksIn(folder_.Read(kUnmarked), "the unmarked file");
  for (const std::string& call : calls_) EXPECT_EQ(beside[call].marked, 1) << call;
  EXPECT_FALSE(folder_.Exists(kJournal));
}

TEST_F(LogReliabilityE2eTest, ALogOnAFullDiskIsRefusedBeforeAnyLabel) {
  Mounted disk(folder_.Path() / "disk", "tmpfs", "tmpfs", 0, "size=64k");
  if (!disk.Why().empty()) GTEST_SKIP() << disk.Why();
  WriteLog(disk.At(), 3);
  ASSERT_NO_FATAL_FAILURE(FillUpTo(disk.At(), 0));
  BatchChild batch(folder_.Path(), ToQsl("disk/log.adi"));
  EXPECT_EQ(batch.Wait(), 2);
  EXPECT_NE(batch.Err().find("the marks cannot be kept"), std::string::npos) << batch.Err();
  EXPECT_NE(batch.Err().find("No space left on device"), std::string::npos) << batch.Err();
  EXPECT_EQ(folder_.Read(kQsl), "");
  EXPECT_EQ(ReadWholeFile(disk.At() / kLog), LogOf(3));
}

// Room for a few notes of the journal, none for a copy of the log: the batch stops when the
// journal is full, each label it printed kept in the journal, and the next run with room marks
// them.
TEST_F(LogReliabilityE2eTest, ADiskFullingUpStopsTheBatchAndTheNextRunMarksWhatItPrinted) {
  constexpr int kQueued = 60;
  Mounted disk(folder_.Path() / "disk", "tmpfs", "tmpfs", 0, "size=64k");
  if (!disk.Why().empty()) GTEST_SKIP() << disk.Why();
  WriteLog(disk.At(), kQueued);
  ASSERT_NO_FATAL_FAILURE(FillUpTo(disk.At(), 1));
  BatchChild full(folder_.Path(), ToQsl("disk/log.adi"));
  EXPECT_EQ(full.Wait(kLongRunMs), 1) << full.Err();
  EXPECT_NE(full.Err().find("No space left on device"), std::string::npos) << full.Err();
  EXPECT_EQ(ReadWholeFile(disk.At() / kLog), LogOf(kQueued));
  std::map<std::string, int> printed = Labels();
  EXPECT_GT(printed.size(), 0u);
  EXPECT_LT(printed.size(), calls_.size());

  ASSERT_EQ(disk.Remount(0, "size=1m"), 0);
  BatchChild roomy(folder_.Path(), ToQsl("disk/log.adi"));
  EXPECT_EQ(roomy.Wait(kLongRunMs), 0) << roomy.Err();
  // A label whose mark the full disk refused is in doubt for the next run, which finds it whole
  // in the .QSL file when its note of where it went was kept; never printed again.
  std::size_t doubted = 0;
  for (const std::string& call : CallsNamed(roomy.Err())) doubted += printed.count(call);
  for (const std::string& call : CallsNamed(roomy.Err(), "not printed again: "))
    doubted += printed.count(call);
  EXPECT_LE(doubted, 1u);
  std::string applied = "cards printed by an earlier run and marked now from its journal " +
                        (fs::weakly_canonical(disk.At()) / kJournal).string() + ": " +
                        std::to_string(printed.size() - doubted);
  EXPECT_NE(roomy.Err().find(applied), std::string::npos) << roomy.Err();
  ExpectEachLabelMarkedOnce(folder_.Path() / kQsl, disk.At(), calls_, full.Err() + roomy.Err());
}

// ---- Links planted at the log's own files ----

TEST_F(LogReliabilityE2eTest, ALinkAtAFileOfTheLogIsNeverWrittenThrough) {
  enum class Link { kSymbolicToFile, kSymbolicToNone, kHard };
  for (const char* name : {kBackup, kUnmarked, kJournal}) {
    for (Link kind : {Link::kSymbolicToFile, Link::kSymbolicToNone, Link::kHard}) {
      const bool targetExists = kind != Link::kSymbolicToNone;
      SCOPED_TRACE(std::string(name) + (kind == Link::kHard ? ", hard"
                                        : targetExists      ? ", to a file"
                                                            : ", to no file"));
      TempFolder work, elsewhere;
      work.Write("HOME.USR", kHomeUserText);
      WriteLog(work.Path(), 3);
      fs::path outside = elsewhere.Path() / "notes.txt";
      if (targetExists) elsewhere.Write("notes.txt", kOutsideText);
      if (kind == Link::kHard)
        fs::create_hard_link(outside, work.Path() / name);
      else
        fs::create_symlink(outside, work.Path() / name);

      BatchChild batch(work.Path(), ToQsl());
      int status = batch.Wait();
      // Another name of a file is never the program's to replace: it is refused at start.
      if (status == 2 || kind == Link::kHard) {
        EXPECT_EQ(status, 2) << batch.Err();
        EXPECT_NE(batch.Err().find(name), std::string::npos) << batch.Err();
        EXPECT_NE(batch.Err().find(kind == Link::kHard ? "has another name (a hard link)"
                                                       : "symbolic link"),
                  std::string::npos)
            << batch.Err();
        EXPECT_EQ(work.Read(kQsl), "");
        EXPECT_EQ(work.Read(kLog), LogOf(3));
      } else {
        EXPECT_EQ(status, 0) << batch.Err();
        EXPECT_FALSE(fs::is_symlink(work.Path() / name)) << "the link is neither refused nor "
                                                            "replaced";
      }
      EXPECT_EQ(fs::exists(outside), targetExists);
      EXPECT_EQ(elsewhere.Read("notes.txt"), targetExists ? kOutsideText : "");
    }
  }
}

// ---- A prompt nobody can answer ----

TEST_F(LogReliabilityE2eTest, AClosedInputEndsTheBatchAtThePrinterPrompt) {
  WriteLog(folder_.Path(), 3);
  BatchChild batch(folder_.Path(), {"--adif", kLog, "--print-queue", "--lpt1", kNotReady},
                   Input::kClosed);
  EXPECT_EQ(batch.Wait(), 1) << batch.Err();
  EXPECT_NE(batch.Err().find(kPrompt), std::string::npos) << batch.Err();
  EXPECT_NE(batch.Err().find("0 of 3 labels printed, the log is left as it is"), std::string::npos)
      << batch.Err();
  EXPECT_EQ(folder_.Read(kLog), LogOf(3));
  EXPECT_FALSE(folder_.Exists(kJournal));
}

}  // namespace
}  // namespace torven::e2e
