// A label cut short by a kill is taken back out of its file by the next run: only when the file is
// still the one it went into, of one name, ends inside it, and no one else may be appending.
#include "files/landing_cut_back.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "files/file_lock.h"
#include "files/label_landing.h"
#include "support/temp_folder.h"

namespace torven::testing {
namespace {

namespace fs = std::filesystem;

constexpr char kFile[] = "HOME.QSL";
constexpr char kRecordStart[] = "\x1b@";  // what every record of the file begins with
const std::string kBefore = std::string(kRecordStart) + "EARLIER LABEL\r\n";
const std::string kLabel = std::string(kRecordStart) + "K1ABC 21-12-26 1000 14 CW 599\r\n";
const std::string kTorn = kBefore + kLabel.substr(0, kLabel.size() / 2);
const std::string kOtherRun = std::string(kRecordStart) + "ANOTHER RUN'S LABEL\r\n";
const std::string kShortRecord = std::string(kRecordStart) + "X\r\n";  // shorter than the rest

// The file with the earlier label and half of kLabel, and the landing kLabel was noted with.
LabelLanding TornFile(const TempFolder& folder) {
  folder.Write(kFile, kTorn);
  struct stat info {};
  EXPECT_EQ(stat((folder.Path() / kFile).c_str(), &info), 0);
  return LabelLanding{(folder.Path() / kFile).string(),
                      info.st_dev,
                      info.st_ino,
                      kBefore.size(),
                      kLabel.size(),
                      LandingDigest(kLabel)};
}

struct Case {
  const char* what;
  std::function<void(const TempFolder&)> since;  // what happened to the file after the kill
  LandingCut result;
  std::string left;  // what the file at the path holds afterwards
};

void AppendTo(const fs::path& path, const std::string& bytes) {
  WriteWholeFile(path, ReadWholeFile(path) + bytes);
}

class LandingCutBackTest : public ::testing::TestWithParam<Case> {};

TEST_P(LandingCutBackTest, CutsOnlyTheTornEndOfTheSameFile) {
  const Case& c = GetParam();
  TempFolder folder;
  LabelLanding landing = TornFile(folder);
  c.since(folder);
  EXPECT_EQ(CutBackLanding(landing, kRecordStart).what, c.result);
  EXPECT_EQ(folder.Read(kFile), c.left);
}

INSTANTIATE_TEST_SUITE_P(
    , LandingCutBackTest,
    ::testing::Values(
        Case{"TornAtTheEnd", [](const TempFolder&) {}, LandingCut::kCut, kBefore},
        Case{"GrownSince",
             [](const TempFolder& folder) {
               AppendTo(folder.Path() / kFile, kLabel.substr(kLabel.size() / 2) + kOtherRun);
             },
             LandingCut::kGrown, kTorn + kLabel.substr(kLabel.size() / 2) + kOtherRun},
        Case{"AShortRecordAppendedSince",
             [](const TempFolder& folder) { AppendTo(folder.Path() / kFile, kShortRecord); },
             LandingCut::kGrown, kTorn + kShortRecord},
        Case{"ATornRecordOfAnotherKind",
             [](const TempFolder& folder) {
               folder.Write(kFile, kBefore + "label 0 1 33\n" + kLabel.substr(0, 9));
             },
             LandingCut::kElsewhere, kBefore + "label 0 1 33\n" + kLabel.substr(0, 9)},
        Case{"TornPartAlreadyGone", [](const TempFolder& folder) { folder.Write(kFile, kBefore); },
             LandingCut::kNotThere, kBefore},
        Case{"AnotherFileAtThePath",
             [](const TempFolder& folder) {
               folder.Write("new", kTorn);
               fs::rename(folder.Path() / "new", folder.Path() / kFile);
             },
             LandingCut::kElsewhere, kTorn},
        Case{"LinkAtThePath",
             [](const TempFolder& folder) {
               fs::rename(folder.Path() / kFile, folder.Path() / "real");
               fs::create_symlink(folder.Path() / "real", folder.Path() / kFile);
             },
             LandingCut::kElsewhere, kTorn},
        Case{"FileOfTwoNames",
             [](const TempFolder& folder) {
               fs::create_hard_link(folder.Path() / kFile, folder.Path() / "other");
             },
             LandingCut::kElsewhere, kTorn},
        Case{"FileGone", [](const TempFolder& folder) { fs::remove(folder.Path() / kFile); },
             LandingCut::kElsewhere, ""}),
    [](const ::testing::TestParamInfo<Case>& param) { return param.param.what; });

// A descriptor of this process on the file holds its locks: closing another would release them.
TEST(LandingCutBackOpenTest, LeavesAFileThisProcessHasOpen) {
  TempFolder folder;
  LabelLanding landing = TornFile(folder);
  int fd = open(landing.path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(CutBackLanding(landing, kRecordStart).what, LandingCut::kOpenHere);
  ASSERT_EQ(close(fd), 0);
  EXPECT_EQ(folder.Read(kFile), kTorn);
  EXPECT_EQ(CutBackLanding(landing, kRecordStart).what, LandingCut::kCut);
  EXPECT_EQ(folder.Read(kFile), kBefore);
}

// Another run in the middle of its append holds the lock: what it writes must not be cut.
TEST(LandingCutBackOpenTest, LeavesAFileAnotherProcessHoldsLocked) {
  TempFolder folder;
  LabelLanding landing = TornFile(folder);
  int locked[2];
  int release[2];
  ASSERT_EQ(pipe(locked), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int fd = open(landing.path.c_str(), O_RDWR);
    char byte = 1;
    if (close(release[1]) != 0 || fd < 0 || LockWholeWaiting(fd) != 0 ||
        write(locked[1], &byte, 1) != 1)
      _exit(1);
    _exit(read(release[0], &byte, 1) == 0 ? 0 : 1);  // held until the test closes its end
  }
  ASSERT_EQ(close(locked[1]), 0);
  ASSERT_EQ(close(release[0]), 0);
  char byte = 0;
  ASSERT_EQ(read(locked[0], &byte, 1), 1);
  EXPECT_EQ(CutBackLanding(landing, kRecordStart).what, LandingCut::kBusy);
  EXPECT_EQ(folder.Read(kFile), kTorn);
  ASSERT_EQ(close(release[1]), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(status, 0);
  ASSERT_EQ(close(locked[0]), 0);
}

}  // namespace
}  // namespace torven::testing
