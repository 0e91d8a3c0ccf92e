// Rewriting a log with a run's marks: atomically, once backed up, keeping what other programs
// appended, waiting for a record still being written, and never damaging a log that cannot be
// written or that another program changed.
#include "adif/log_rewrite.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "process/time_units.h"
#include "support/temp_folder.h"
#include "support/write_failure.h"

namespace torven::testing {
namespace {

using adif::Fallback;
using adif::LogFile;
using adif::LogWriter;
using adif::WriteOutcome;

constexpr uid_t kNobody = 65534;
const adif::MarkSettings kToday{"20241224", 'B'};

const std::string kLog =
    "WSJT-X ADIF Export<eoh>\n"
    "<call:4>K1AA <qso_date:8>20241224 <time_on:6>101500 <eor>\n"
    "<call:4>K1AB <qso_date:8>20241224 <time_on:6>101600 <eor>\n";
const std::string kFirstMarked =
    "WSJT-X ADIF Export<eoh>\n"
    "<call:4>K1AA <qso_date:8>20241224 <time_on:6>101500 <qsl_sent:1>Y <qslsdate:8>20241224 "
    "<qsl_sent_via:1>B <eor>\n"
    "<call:4>K1AB <qso_date:8>20241224 <time_on:6>101600 <eor>\n";
const std::string kAppended = "<call:4>K1AC <qso_date:8>20241224 <time_on:6>101700 <eor>\n";

// Permission checks as an ordinary user while this lives, also when the tests run as root.
class Unprivileged {
 public:
  Unprivileged() : wasRoot_(geteuid() == 0) {
    if (wasRoot_) {
      EXPECT_EQ(seteuid(kNobody), 0);
    }
  }
  ~Unprivileged() {
    if (wasRoot_) {
      EXPECT_EQ(seteuid(0), 0);
    }
  }
  Unprivileged(const Unprivileged&) = delete;
  Unprivileged& operator=(const Unprivileged&) = delete;

 private:
  bool wasRoot_;
};

LogFile Load(const std::string& path) {
  adif::LogLoad load = adif::LoadLogFile(path);
  EXPECT_TRUE(load.file.has_value()) << load.error;
  return load.file.value_or(LogFile{});
}

// The records of a file, as their calls and QSL_SENT.
std::vector<std::string> Shown(const std::string& text) {
  adif::AdifLog log = adif::ReadAdif(text);
  EXPECT_TRUE(log.problems.empty());
  std::vector<std::string> shown;
  for (const adif::AdifRecord& record : log.records) {
    adif::AdifFields fields = adif::ReadFields(text, record);
    shown.push_back(std::string(fields.Value("CALL")) + " " +
                    std::string(fields.Value("QSL_SENT")));
  }
  return shown;
}

adif::WriteResult MarkAndWrite(LogWriter& writer, std::size_t record,
                               Fallback fallback = Fallback::kNone) {
  writer.Add(record, kToday);
  return writer.Write(fallback, false);
}

TEST(LogRewriteTest, MarksReplaceTheLogAndTheFirstWriteKeepsTheOldOne) {
  TempCurrentFolder folder;
  folder.Write("wsjtx_log.adi", kLog);
  ASSERT_EQ(chmod("wsjtx_log.adi", 0640), 0);
  LogFile file = Load("wsjtx_log.adi");
  LogWriter writer(file);

  adif::WriteResult result = MarkAndWrite(writer, 0);
  EXPECT_EQ(result.outcome, WriteOutcome::kMarked) << result.message;
  EXPECT_EQ(folder.Read("wsjtx_log.adi"), kFirstMarked);
  EXPECT_EQ(folder.Read("wsjtx_log.adi.bak"), kLog);
  struct stat info {};
  ASSERT_EQ(stat("wsjtx_log.adi", &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);

  EXPECT_EQ(MarkAndWrite(writer, 1).outcome, WriteOutcome::kMarked);
  EXPECT_EQ(Shown(folder.Read("wsjtx_log.adi")), (std::vector<std::string>{"K1AA Y", "K1AB Y"}));
  EXPECT_EQ(folder.Read("wsjtx_log.adi.bak"), kLog);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"wsjtx_log.adi", "wsjtx_log.adi.bak"}));
  EXPECT_FALSE(writer.Pending());
  EXPECT_EQ(writer.Write(Fallback::kNone, false).outcome, WriteOutcome::kMarked);  // nothing due

  std::string foundByNextRun = folder.Read("wsjtx_log.adi");
  LogFile again = Load("wsjtx_log.adi");
  LogWriter nextRun(again);
  nextRun.Add(0, {"20241225", 'B'});
  EXPECT_EQ(nextRun.Write(Fallback::kNone, false).outcome, WriteOutcome::kMarked);
  EXPECT_EQ(folder.Read("wsjtx_log.adi.bak"), foundByNextRun);
}

TEST(LogRewriteTest, ALogThatGrewAtItsEndTakesTheMarksAndKeepsItsNewEnd) {
  TempCurrentFolder folder;
  folder.Write("wsjtx_log.adi", kLog);
  LogFile file = Load("wsjtx_log.adi");
  LogWriter writer(file);
  folder.Write("wsjtx_log.adi", kLog + kAppended);  // WSJT-X logs one more contact

  adif::WriteResult result = MarkAndWrite(writer, 0);
  EXPECT_EQ(result.outcome, WriteOutcome::kMarkedAfterGrowth);
  EXPECT_NE(result.message.find("grown"), std::string::npos) << result.message;
  EXPECT_EQ(folder.Read("wsjtx_log.adi"), kFirstMarked + kAppended);
  EXPECT_EQ(folder.Read("wsjtx_log.adi.bak"), kLog + kAppended);

  // The grown end is the log as this run left it: the next write is checked against it.
  folder.Write("wsjtx_log.adi", folder.Read("wsjtx_log.adi") + kAppended);
  EXPECT_EQ(MarkAndWrite(writer, 1).outcome, WriteOutcome::kMarkedAfterGrowth);
  EXPECT_EQ(Shown(folder.Read("wsjtx_log.adi")),
            (std::vector<std::string>{"K1AA Y", "K1AB Y", "K1AC ", "K1AC "}));
}

TEST(LogRewriteTest, ARecordStillBeingWrittenAtTheEndIsWaitedFor) {
  TempCurrentFolder folder;
  folder.Write("log.adi", kLog);
  LogFile file = Load("log.adi");
  LogWriter writer(file);
  std::string half = kAppended.substr(0, kAppended.size() / 2);
  folder.Write("log.adi", kLog + half);

  adif::WriteResult result = MarkAndWrite(writer, 0, Fallback::kWhenUnwritable);
  EXPECT_EQ(result.outcome, WriteOutcome::kDeferred);
  EXPECT_TRUE(writer.WaitedForWriter());
  EXPECT_NE(result.message.find("still writing"), std::string::npos) << result.message;
  EXPECT_EQ(folder.Read("log.adi"), kLog + half);
  EXPECT_TRUE(writer.Pending());
  EXPECT_FALSE(folder.Exists("log.adi.unmarked.adi"));

  folder.Write("log.adi", kLog + kAppended);  // the logger finished its record
  EXPECT_EQ(writer.Write(Fallback::kNone, false).outcome, WriteOutcome::kMarkedAfterGrowth);
  EXPECT_EQ(folder.Read("log.adi"), kFirstMarked + kAppended);
}

constexpr std::chrono::milliseconds kLookEvery{1};
constexpr std::chrono::seconds kRenameWaitMax{20};

void Nap(std::chrono::nanoseconds wait) {
  timespec left{static_cast<time_t>(wait.count() / kNanosPerSecond),
                static_cast<long>(wait.count() % kNanosPerSecond)};
  while (nanosleep(&left, &left) != 0) {
  }
}

// Another program (a child process: the rewrite looks for writers among other processes only)
// that opens the log before it is replaced and holds it open while it writes. A slow writer also
// opens and closes the log by its name every kLookEvery, as a logger does for each contact, until
// the name stands for another file; then it writes first to the old one, and rest only once
// Release is called, then closes it. A writer that holds the log for good writes first and rest
// only once Release is called.
class OtherWriter {
 public:
  enum Kind { kSlow, kHoldingForGood };
  OtherWriter(Kind kind, const char* path, std::string_view first, std::string_view rest) {
    int ready[2], release[2];
    EXPECT_EQ(pipe(ready), 0);
    EXPECT_EQ(pipe(release), 0);
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      int fd = open(path, O_WRONLY | O_APPEND);
      struct stat opened {};
      struct stat named {};
      if (fd < 0 || fstat(fd, &opened) != 0 || write(ready[1], "y", 1) != 1) _exit(1);
      char byte = 0;
      if (kind == kHoldingForGood && read(release[0], &byte, 1) != 1) _exit(2);
      for (auto waited = std::chrono::milliseconds{0}; kind == kSlow; waited += kLookEvery) {
        if (stat(path, &named) == 0 && named.st_ino != opened.st_ino) break;
        int again = open(path, O_WRONLY | O_APPEND);
        if (again < 0 || close(again) != 0 || waited >= kRenameWaitMax) _exit(3);
        Nap(kLookEvery);
      }
      if (write(fd, first.data(), first.size()) != static_cast<ssize_t>(first.size())) _exit(4);
      if (kind == kSlow && read(release[0], &byte, 1) != 1) _exit(2);
      if (write(fd, rest.data(), rest.size()) != static_cast<ssize_t>(rest.size())) _exit(5);
      _exit(close(fd) == 0 ? 0 : 6);
    }
    close(ready[1]);
    close(release[0]);
    char byte = 0;
    EXPECT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    release_ = release[1];
  }
  ~OtherWriter() { static_cast<void>(Wait()); }
  OtherWriter(const OtherWriter&) = delete;
  OtherWriter& operator=(const OtherWriter&) = delete;

  // Lets the writer write what it holds back and close the log.
  void Release() { EXPECT_EQ(write(release_, "y", 1), 1); }
  // How the writer ended: 0 when it wrote everything.
  int Wait() {
    if (pid_ < 0) return status_;
    close(release_);
    int status = -1;
    EXPECT_EQ(waitpid(pid_, &status, 0), pid_);
    pid_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  int status_ = -1;
};

struct SlowWriteCase {
  const char* name;
  std::size_t first;  // bytes of the record written before the pause
};

class LogRewriteSlowWriterTest : public ::testing::TestWithParam<SlowWriteCase> {};

// How long the rewrite is told a writer holding the old log has been quiet before it goes on: far
// past any wait of the rewrite's own. Once the log is renamed, the time passes at each look.
constexpr std::chrono::minutes kPastAnyWait{1};
constexpr std::chrono::seconds kEachLook{10};

TEST_P(LogRewriteSlowWriterTest, WhatAWriterOfTheOldLogWritesLongAfterTheRenameIsCarriedWhole) {
  TempCurrentFolder folder;
  folder.Write("log.adi", kLog);
  struct stat original {};
  ASSERT_EQ(stat("log.adi", &original), 0);
  LogFile file = Load("log.adi");
  std::string_view record = kAppended;
  OtherWriter slow(OtherWriter::kSlow, "log.adi", record.substr(0, GetParam().first),
                   record.substr(GetParam().first));
  // The writer goes on only once the rewrite has watched it, quiet but holding the old log, for
  // longer than it would wait for anything.
  std::chrono::steady_clock::time_point now{std::chrono::hours{1}}, renamed{};
  bool released = false;
  LogWriter writer(file, [&] {
    struct stat named {};
    if (stat("log.adi", &named) != 0 || named.st_ino == original.st_ino) return now;
    if (renamed == std::chrono::steady_clock::time_point{}) renamed = now;
    now += kEachLook;
    if (!released && now - renamed >= kPastAnyWait) {
      slow.Release();
      released = true;
    }
    return now;
  });

  MarkAndWrite(writer, 0);
  EXPECT_TRUE(released);
  EXPECT_EQ(slow.Wait(), 0);
  EXPECT_EQ(folder.Read("log.adi"), kFirstMarked + kAppended);

  // What was carried is the log's end as this run left it, for the next write too.
  EXPECT_EQ(MarkAndWrite(writer, 1).outcome, WriteOutcome::kMarkedAfterGrowth);
  EXPECT_EQ(Shown(folder.Read("log.adi")), (std::vector<std::string>{"K1AA Y", "K1AB Y", "K1AC "}));
}

INSTANTIATE_TEST_SUITE_P(
    Parts, LogRewriteSlowWriterTest,
    ::testing::Values(SlowWriteCase{"WholeRecordAfterThePause", 0},
                      SlowWriteCase{"HalfBeforeAndHalfAfter", kAppended.size() / 2}),
    [](const ::testing::TestParamInfo<SlowWriteCase>& shown) { return shown.param.name; });

TEST(LogRewriteTest, ALogHeldOpenForGoodByAWriterIsNotReplacedAndItsMarksWait) {
  TempCurrentFolder folder;
  folder.Write("log.adi", kLog);
  LogFile file = Load("log.adi");
  LogWriter writer(file);
  std::string_view record = kAppended;
  OtherWriter holder(OtherWriter::kHoldingForGood, "log.adi", record.substr(0, 9),
                     record.substr(9));

  adif::WriteResult result = MarkAndWrite(writer, 0, Fallback::kWhenUnwritable);
  EXPECT_EQ(result.outcome, WriteOutcome::kDeferred);
  EXPECT_NE(result.message.find("held open by another program"), std::string::npos)
      << result.message;
  EXPECT_TRUE(writer.WaitedForWriter());
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"log.adi", "log.adi.bak"}));

  holder.Release();
  EXPECT_EQ(holder.Wait(), 0);
  EXPECT_EQ(writer.Write(Fallback::kNone, false).outcome, WriteOutcome::kMarkedAfterGrowth);
  EXPECT_EQ(folder.Read("log.adi"), kFirstMarked + kAppended);
}

TEST(LogRewriteTest, ALogChangedOtherwiseIsLeftAndEveryMarkGoesBesideIt) {
  TempCurrentFolder folder;
  folder.Write("log.adi", kLog);
  LogFile file = Load("log.adi");
  LogWriter writer(file);
  EXPECT_EQ(MarkAndWrite(writer, 0).outcome, WriteOutcome::kMarked);
  // A logger rewrites its file, without the mark just written.
  std::string edited = kLog;
  edited.replace(edited.find("K1AB"), 4, "K1XX");
  folder.Write("log.adi", edited);

  adif::WriteResult result = MarkAndWrite(writer, 1);
  EXPECT_EQ(result.outcome, WriteOutcome::kUnmarkedFile);
  EXPECT_NE(result.message.find("changed on disk"), std::string::npos) << result.message;
  EXPECT_NE(result.message.find("log.adi.unmarked.adi"), std::string::npos) << result.message;
  EXPECT_EQ(folder.Read("log.adi"), edited);
  EXPECT_EQ(Shown(folder.Read("log.adi.unmarked.adi")),
            (std::vector<std::string>{"K1AA Y", "K1AB Y"}));
  EXPECT_EQ(folder.Entries(),
            (std::vector<std::string>{"log.adi", "log.adi.bak", "log.adi.unmarked.adi"}));
}

TEST(LogRewriteTest, ALogThatCannotBeWrittenKeepsTheMarksPendingOrSendsThemBeside) {
  TempCurrentFolder folder;
  folder.Write("log.adi", kLog);
  ASSERT_EQ(chmod("log.adi", 0444), 0);
  ASSERT_EQ(chmod(folder.Path().c_str(), 0777), 0);
  LogFile file = Load("log.adi");
  LogWriter writer(file);
  Unprivileged user;

  adif::WriteResult result = MarkAndWrite(writer, 0);
  EXPECT_EQ(result.outcome, WriteOutcome::kDeferred);
  EXPECT_NE(result.message.find("log.adi cannot be written"), std::string::npos) << result.message;
  EXPECT_TRUE(writer.Pending());
  result = writer.Write(Fallback::kWhenUnwritable, false);
  EXPECT_EQ(result.outcome, WriteOutcome::kUnmarkedFile);
  EXPECT_EQ(folder.Read("log.adi"), kLog);
  EXPECT_EQ(Shown(folder.Read("log.adi.unmarked.adi")), (std::vector<std::string>{"K1AA Y"}));
  EXPECT_FALSE(writer.Pending());
}

TEST(LogRewriteTest, InAReadOnlyFolderNothingIsWrittenAndTheCallerIsTold) {
  TempCurrentFolder folder;
  folder.Write("log.adi", kLog);
  LogFile file = Load("log.adi");
  LogWriter writer(file);
  ASSERT_EQ(chmod(folder.Path().c_str(), 0555), 0);
  Unprivileged user;

  adif::WriteResult result = MarkAndWrite(writer, 0, Fallback::kAlways);
  EXPECT_EQ(result.outcome, WriteOutcome::kNotWritten);
  EXPECT_NE(result.message.find("cannot be written either"), std::string::npos) << result.message;
  EXPECT_EQ(folder.Read("log.adi"), kLog);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"log.adi"}));
  EXPECT_TRUE(writer.Pending());
}

TEST(LogRewriteTest, AFullDiskLeavesTheLogWholeAndNoTemporaryBehind) {
  TempCurrentFolder folder;
  std::string log = kLog;
  for (int i = 0; i < 20; ++i) log += kAppended;  // larger than the unmarked file will be
  folder.Write("log.adi", log);
  LogFile file = Load("log.adi");
  LogWriter writer(file);
  {
    FileSizeLimit full(log.size() + 8);  // room for the backup, not for the marks
    adif::WriteResult result = MarkAndWrite(writer, 0, Fallback::kWhenUnwritable);
    EXPECT_EQ(result.outcome, WriteOutcome::kUnmarkedFile) << result.message;
    EXPECT_NE(result.message.find("log.adi cannot be written: File too large"), std::string::npos)
        << result.message;
  }
  EXPECT_EQ(folder.Read("log.adi"), log);
  EXPECT_EQ(Shown(folder.Read("log.adi.unmarked.adi")).front(), "K1AA Y");
  EXPECT_EQ(folder.Entries(),
            (std::vector<std::string>{"log.adi", "log.adi.bak", "log.adi.unmarked.adi"}));
}

TEST(LogRewriteTest, ALogReachedThroughALinkStaysALinkAndAPlantedBackupLinkIsReplaced) {
  TempCurrentFolder folder;
  ASSERT_EQ(mkdir("wsjt", 0755), 0);
  folder.Write("wsjt/wsjtx_log.adi", kLog);
  folder.Write("precious", "keep me");
  ASSERT_EQ(symlink("wsjt/wsjtx_log.adi", "log.adi"), 0);
  ASSERT_EQ(symlink("../precious", "wsjt/wsjtx_log.adi.bak"), 0);
  LogFile file = Load("log.adi");
  LogWriter writer(file);
  EXPECT_EQ(MarkAndWrite(writer, 0).outcome, WriteOutcome::kMarked);
  struct stat info {};
  ASSERT_EQ(lstat("log.adi", &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(folder.Read("wsjt/wsjtx_log.adi"), kFirstMarked);
  EXPECT_EQ(folder.Read("precious"), "keep me");
}

}  // namespace
}  // namespace torven::testing
