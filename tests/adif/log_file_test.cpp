// Writing marks back into a log on disk: atomically, once backed up, and never damaging a log
// that cannot be written or that another program changed.
#include "adif/log_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "adif/log_marks.h"
#include "support/temp_folder.h"
#include "support/write_failure.h"

namespace torven::testing {
namespace {

using adif::LogFile;
using adif::LogWriter;
using adif::WriteOutcome;

constexpr uid_t kNobody = 65534;
const adif::MarkSettings kToday{"20241224", 'B'};
const std::vector<std::size_t> kFirst = {0};
const std::vector<std::size_t> kSecond = {1};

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

// The records of the unmarked file, as their calls and QSL_SENT.
std::vector<std::string> UnmarkedRecords(const TempFolder& folder, const std::string& path) {
  adif::AdifLog log = adif::ReadAdif(folder.Read(adif::UnmarkedPathOf(path)));
  EXPECT_TRUE(log.problems.empty());
  std::vector<std::string> shown;
  for (const adif::AdifRecord& record : log.records)
    shown.push_back(std::string(record.Value("CALL")) + " " +
                    std::string(record.Value("QSL_SENT")));
  return shown;
}

TEST(LogFileTest, MarksReplaceTheLogAndTheFirstWriteKeepsTheOldOne) {
  TempCurrentFolder folder;
  folder.Write("wsjtx_log.adi", kLog);
  ASSERT_EQ(chmod("wsjtx_log.adi", 0640), 0);
  LogFile file = Load("wsjtx_log.adi");
  LogWriter writer(file);

  adif::WriteResult result = writer.MarkSent(kFirst, kToday);
  EXPECT_EQ(result.outcome, WriteOutcome::kMarked) << result.message;
  EXPECT_EQ(folder.Read("wsjtx_log.adi"), kFirstMarked);
  EXPECT_EQ(file.text, kFirstMarked);
  EXPECT_EQ(folder.Read("wsjtx_log.adi.bak"), kLog);
  struct stat info {};
  ASSERT_EQ(stat("wsjtx_log.adi", &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);

  EXPECT_EQ(writer.MarkSent(kSecond, kToday).outcome, WriteOutcome::kMarked);
  adif::AdifLog again = adif::ReadAdif(folder.Read("wsjtx_log.adi"));
  ASSERT_EQ(again.records.size(), 2u);
  EXPECT_EQ(again.records[1].Value("QSL_SENT"), "Y");
  EXPECT_EQ(folder.Read("wsjtx_log.adi.bak"), kLog);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"wsjtx_log.adi", "wsjtx_log.adi.bak"}));

  std::string foundByNextRun = folder.Read("wsjtx_log.adi");
  LogWriter nextRun(file);
  EXPECT_EQ(nextRun.MarkSent(kFirst, {"20241225", 'B'}).outcome, WriteOutcome::kMarked);
  EXPECT_EQ(folder.Read("wsjtx_log.adi.bak"), foundByNextRun);
}

TEST(LogFileTest, ALogThatGrewAtItsEndTakesTheMarksAndKeepsItsNewEnd) {
  TempCurrentFolder folder;
  folder.Write("wsjtx_log.adi", kLog);
  LogFile file = Load("wsjtx_log.adi");
  LogWriter writer(file);
  folder.Write("wsjtx_log.adi", kLog + kAppended);  // WSJT-X logs one more contact

  adif::WriteResult result = writer.MarkSent(kFirst, kToday);
  EXPECT_EQ(result.outcome, WriteOutcome::kMarkedAfterGrowth);
  EXPECT_NE(result.message.find("grown"), std::string::npos) << result.message;
  EXPECT_EQ(folder.Read("wsjtx_log.adi"), kFirstMarked + kAppended);
  EXPECT_EQ(file.log.records.size(), 3u);
  EXPECT_EQ(folder.Read("wsjtx_log.adi.bak"), kLog + kAppended);
}

TEST(LogFileTest, ALogChangedOtherwiseIsLeftAndTheMarksGoBesideIt) {
  TempCurrentFolder folder;
  folder.Write("log.adi", kLog);
  LogFile file = Load("log.adi");
  LogWriter writer(file);
  std::string edited = kLog;
  edited.replace(edited.find("K1AB"), 4, "K1XX");
  folder.Write("log.adi", edited);

  adif::WriteResult result = writer.MarkSent(kFirst, kToday);
  EXPECT_EQ(result.outcome, WriteOutcome::kUnmarkedFile);
  EXPECT_NE(result.message.find("changed on disk"), std::string::npos) << result.message;
  EXPECT_NE(result.message.find("log.adi.unmarked.adi"), std::string::npos) << result.message;
  EXPECT_EQ(folder.Read("log.adi"), edited);
  EXPECT_EQ(writer.MarkSent(kSecond, kToday).outcome, WriteOutcome::kUnmarkedFile);
  EXPECT_EQ(UnmarkedRecords(folder, "log.adi"), (std::vector<std::string>{"K1AA Y", "K1AB Y"}));
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"log.adi", "log.adi.unmarked.adi"}));
}

TEST(LogFileTest, AReadOnlyLogIsLeftAndTheMarksGoBesideIt) {
  TempCurrentFolder folder;
  folder.Write("log.adi", kLog);
  ASSERT_EQ(chmod("log.adi", 0444), 0);
  ASSERT_EQ(chmod(folder.Path().c_str(), 0777), 0);
  LogFile file = Load("log.adi");
  LogWriter writer(file);
  Unprivileged user;

  adif::WriteResult result = writer.MarkSent(kFirst, kToday);
  EXPECT_EQ(result.outcome, WriteOutcome::kUnmarkedFile);
  EXPECT_NE(result.message.find("log.adi cannot be written"), std::string::npos) << result.message;
  EXPECT_EQ(folder.Read("log.adi"), kLog);
  EXPECT_EQ(UnmarkedRecords(folder, "log.adi"), (std::vector<std::string>{"K1AA Y"}));
}

TEST(LogFileTest, InAReadOnlyFolderNothingIsWrittenAndTheCallerIsTold) {
  TempCurrentFolder folder;
  folder.Write("log.adi", kLog);
  LogFile file = Load("log.adi");
  LogWriter writer(file);
  ASSERT_EQ(chmod(folder.Path().c_str(), 0555), 0);
  Unprivileged user;

  adif::WriteResult result = writer.MarkSent(kFirst, kToday);
  EXPECT_EQ(result.outcome, WriteOutcome::kNotWritten);
  EXPECT_NE(result.message.find("cannot be written either"), std::string::npos) << result.message;
  EXPECT_EQ(folder.Read("log.adi"), kLog);
  EXPECT_EQ(file.text, kLog);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"log.adi"}));
}

TEST(LogFileTest, AMarkNoFileCouldTakeGoesInWithTheNextOne) {
  TempCurrentFolder folder;
  folder.Write("log.adi", kLog);
  LogFile file = Load("log.adi");
  adif::LogMarks marks(file, 'B');
  ASSERT_EQ(chmod(folder.Path().c_str(), 0555), 0);
  {
    Unprivileged user;
    EXPECT_EQ(marks.Mark(0).outcome, WriteOutcome::kNotWritten);
  }
  EXPECT_FALSE(marks.AllWritten());
  ASSERT_EQ(chmod(folder.Path().c_str(), 0777), 0);
  EXPECT_EQ(marks.Mark(1).outcome, WriteOutcome::kMarked);
  EXPECT_TRUE(marks.AllWritten());
  adif::AdifLog log = adif::ReadAdif(folder.Read("log.adi"));
  ASSERT_EQ(log.records.size(), 2u);
  EXPECT_EQ(log.records[0].Value("QSL_SENT"), "Y");
  EXPECT_EQ(log.records[1].Value("QSL_SENT"), "Y");
}

TEST(LogFileTest, AFullDiskLeavesTheLogWholeAndTheMarksGoBesideIt) {
  TempCurrentFolder folder;
  std::string log = kLog;
  for (int i = 0; i < 20; ++i) log += kAppended;  // larger than the unmarked file will be
  folder.Write("log.adi", log);
  LogFile file = Load("log.adi");
  LogWriter writer(file);
  {
    FileSizeLimit full(log.size() + 8);  // room for the backup, not for the marks
    adif::WriteResult result = writer.MarkSent(kFirst, kToday);
    EXPECT_EQ(result.outcome, WriteOutcome::kUnmarkedFile) << result.message;
    EXPECT_NE(result.message.find("log.adi cannot be written: File too large"), std::string::npos)
        << result.message;
  }
  EXPECT_EQ(folder.Read("log.adi"), log);
  EXPECT_EQ(UnmarkedRecords(folder, "log.adi"), (std::vector<std::string>{"K1AA Y"}));
  EXPECT_EQ(folder.Entries(),
            (std::vector<std::string>{"log.adi", "log.adi.bak", "log.adi.unmarked.adi"}));
}

TEST(LogFileTest, ARemovedLogSendsTheMarksBesideIt) {
  TempCurrentFolder folder;
  folder.Write("log.adi", kLog);
  LogFile file = Load("log.adi");
  LogWriter writer(file);
  ASSERT_EQ(unlink("log.adi"), 0);
  adif::WriteResult result = writer.MarkSent(kFirst, kToday);
  EXPECT_EQ(result.outcome, WriteOutcome::kUnmarkedFile);
  EXPECT_NE(result.message.find("cannot be read again"), std::string::npos) << result.message;
  EXPECT_FALSE(folder.Exists("log.adi"));
  EXPECT_EQ(UnmarkedRecords(folder, "log.adi"), (std::vector<std::string>{"K1AA Y"}));
}

TEST(LogFileTest, ALogReachedThroughALinkStaysALink) {
  TempCurrentFolder folder;
  ASSERT_EQ(mkdir("wsjt", 0755), 0);
  folder.Write("wsjt/wsjtx_log.adi", kLog);
  ASSERT_EQ(symlink("wsjt/wsjtx_log.adi", "log.adi"), 0);
  LogFile file = Load("log.adi");
  LogWriter writer(file);
  EXPECT_EQ(writer.MarkSent(kFirst, kToday).outcome, WriteOutcome::kMarked);
  struct stat info {};
  ASSERT_EQ(lstat("log.adi", &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(folder.Read("wsjt/wsjtx_log.adi"), kFirstMarked);
}

TEST(LogFileTest, LoadingSaysWhyALogCannotBeRead) {
  TempCurrentFolder folder;
  adif::LogLoad missing = adif::LoadLogFile("none.adi");
  EXPECT_FALSE(missing.file.has_value());
  EXPECT_EQ(missing.error, "none.adi cannot be read: No such file or directory");
  ASSERT_EQ(mkdir("folder.adi", 0755), 0);
  EXPECT_EQ(adif::LoadLogFile("folder.adi").error, "folder.adi cannot be read: not a regular file");
  folder.Write("log.adi", kLog);
  adif::LogLoad load = adif::LoadLogFile("log.adi");
  ASSERT_TRUE(load.file.has_value());
  EXPECT_EQ(load.file->text, kLog);
  EXPECT_EQ(load.file->log.records.size(), 2u);
}

}  // namespace
}  // namespace torven::testing
