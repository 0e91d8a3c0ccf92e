// The real program under the faults of the outside world: printers that never open or never take
// bytes, a hung CUPS server, a kill during a save, a full disk, a file size limit, and links out
// of the folder. It never hangs, always gives the terminal back, and leaves every file whole.
#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "labels/label_layout.h"
#include "started_session.h"
#include "still_screen.h"
#include "support/cups_test_server.h"
#include "support/scoped_variable.h"
#include "terminal_given_back.h"
#include "vterm_session.h"
#include "xterm_keys.h"

namespace torven::e2e {
namespace {

namespace fs = std::filesystem;
using torven::testing::CupsTestServer;
using torven::testing::ReadWholeFile;
using torven::testing::ScopedVariable;
using torven::testing::WriteWholeFile;

constexpr int kStopMs = 1500;        // SIGTERM ends the program within a second in every state
constexpr int kStillMs = 300;        // no change for this long: the program waits
constexpr int kHungServerMs = 8000;  // a check of a hung server gives up within seconds
constexpr int kSmallestPipe = 4096;
constexpr char kInitCondensed[] =
    "\x1b@\x1b"
    "0\x0f";
constexpr char kFirstContact[] = "Q1AA\r120326\r1200\r14\rSSB\r59\r";
constexpr char kPrinterFailure[] = "Program terminated - printer error !";
constexpr char kOutsideText[] = "precious\x1A tail";
constexpr int kPrinterChecks = 3;

// The ".QSL" record of the first contact on size A.
std::string FirstRecord() {
  LabelContent content{"Q1AA", "12-03-26", "1200",   "14",  "SSB",
                       "59",   "IC-7300",  "DIPOLE", "Ann", "DL1ABC"};
  return std::string(kInitCondensed) + "\r\n" + WriteLabel(content, LabelShape{0, 8});
}

// Hidden names in folder: a save's temporary file would be one.
std::vector<std::string> HiddenNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().front() == '.') names.push_back(entry.path().filename());
  return names;
}

class FaultsE2eTest : public ::testing::Test {
 protected:
  std::string Screen() const { return session_ ? session_->ScreenText() : std::string(); }
  // The rows joined without breaks, so that a message wrapped at the right edge reads whole.
  std::string Rows() const {
    std::string rows;
    for (int row = 1; row <= VtermSession::kRows; ++row) rows += session_->Row(row);
    return rows;
  }

  void AnswerYes(const std::string& keys) {
    session_->SendKeys(keys);
    ASSERT_TRUE(session_->WaitForText("Print this label ?"));
    session_->SendKeys("Y");
  }

  void ChooseFileTarget() {
    ASSERT_TRUE(OpenMenu(*session_, kCtrlRight));
    ASSERT_TRUE(ChooseAndClose(*session_, "B\r"));
    ASSERT_TRUE(session_->WaitForText("TARGET: FILE"));
  }

  // Waits until the program has done what it was given and waits for more, or blocks.
  void WaitUntilStill() { ASSERT_TRUE(WaitForStillScreen(*session_, kStillMs, kWaitMs)); }

  // Ends the program by SIGTERM, which must take effect at once, terminal given back.
  void ExpectSigtermEndsItAtOnce() {
    session_->SendSignal(SIGTERM);
    EXPECT_EQ(session_->WaitForExit(kStopMs), 143) << Screen();
    ExpectTerminalGivenBack(*session_);
  }

  // Escapes each of the three printer checks' error boxes; each must come within timeoutMs.
  void EscapeThePrinterChecks(int timeoutMs) {
    for (int check = 1; check <= kPrinterChecks; ++check) {
      ASSERT_TRUE(session_->WaitUntil(
          "the error box", [&] { return Screen().find(" Printer error - ") != std::string::npos; },
          timeoutMs))
          << "check " << check;
      session_->SendKeys(kEsc);
      // The box closes for the tone after each check and the next check opens it anew; an ESC
      // sent early still waits for the next box, which reads it.
      static_cast<void>(session_->WaitUntil(
          "the error box closed",
          [&] { return Screen().find(" Printer error - ") == std::string::npos; }, kStillMs));
    }
  }

  TempFolder folder_;
  std::optional<VtermSession> session_;
};

// ---- Printer targets that never open or never take bytes ----

TEST_F(FaultsE2eTest, AFifoWithoutAReaderIsAPrinterThatIsNotReady) {
  fs::path fifo = folder_.Path() / "p.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_TRUE(StartWithHomeUser(session_, folder_, {}, fifo.string()));
  AnswerYes(kFirstContact);
  EscapeThePrinterChecks(kWaitMs);
  EXPECT_EQ(session_->WaitForExit(kWaitMs), 1) << Screen();
  EXPECT_NE(Rows().find(kPrinterFailure), std::string::npos) << Screen();
  EXPECT_NE(Rows().find("torven: printer error on LPT1: " + fifo.string() + ": nobody reads it"),
            std::string::npos)
      << Screen();
  ExpectTerminalGivenBack(*session_);
}

TEST_F(FaultsE2eTest, AFifoAsTheFoldersOwnPrinterFileIsRefusedAtOnce) {
  folder_.Write("HOME.USR", "DL1ABC\r\n");
  ASSERT_EQ(mkfifo((folder_.Path() / "LPT1.PRN").c_str(), 0600), 0);
  session_.emplace(folder_.Path());
  ASSERT_TRUE(session_->WaitForText("NEW FILE...", kStartMs));
  session_->SendKeys("B\r");
  EXPECT_EQ(session_->WaitForExit(kWaitMs), 5) << Screen();
  EXPECT_NE(Rows().find("LPT1 (LPT1.PRN): not a regular"), std::string::npos) << Screen();
  ExpectTerminalGivenBack(*session_);
}

TEST_F(FaultsE2eTest, AReaderThatNeverReadsCannotHoldTheProgramAgainstSigterm) {
  fs::path fifo = folder_.Path() / "p.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_GE(fcntl(reader, F_SETPIPE_SZ, kSmallestPipe), 0);
  ASSERT_TRUE(StartWithHomeUser(session_, folder_, {}, fifo.string()));
  AnswerYes(kFirstContact);
  ASSERT_TRUE(session_->WaitForText("  1. Q1AA"));
  // Repeats until the pipe is full and the program waits in a write nobody takes.
  for (int i = 0; i < 3 * kSmallestPipe / static_cast<int>(FirstRecord().size()); ++i)
    session_->SendKeys(kF1);
  WaitUntilStill();
  ExpectSigtermEndsItAtOnce();
  EXPECT_EQ(close(reader), 0);
}

// ---- A hung CUPS server ----

class HungCupsE2eTest : public FaultsE2eTest {
 protected:
  void SetUp() override {
    if (std::string why = CupsTestServer::SkipReason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(server_.Start(), "");
    ASSERT_TRUE(server_.AddRawQueue("LABELS"));
    serverVariable_.emplace("CUPS_SERVER", server_.Socket());
    ASSERT_TRUE(StartWithHomeUser(session_, folder_, {}, "cups:LABELS")) << Screen();
    ASSERT_TRUE(server_.Freeze(true));
  }

  CupsTestServer server_;
  std::optional<ScopedVariable> serverVariable_;
};

TEST_F(HungCupsE2eTest, IsAPrinterThatIsNotReadyWithinSeconds) {
  AnswerYes(kFirstContact);
  EscapeThePrinterChecks(kHungServerMs);
  EXPECT_EQ(session_->WaitForExit(kWaitMs), 1) << Screen();
  EXPECT_NE(Rows().find(kPrinterFailure), std::string::npos) << Screen();
  EXPECT_NE(Rows().find("torven: printer error on LPT1: cups:LABELS: the CUPS server"),
            std::string::npos)
      << Screen();
  ExpectTerminalGivenBack(*session_);
}

TEST_F(HungCupsE2eTest, SigtermEndsTheWaitForIt) {
  AnswerYes(kFirstContact);
  WaitUntilStill();
  ExpectSigtermEndsItAtOnce();
}

// ---- Saves, full disks and size limits ----

TEST_F(FaultsE2eTest, AKillDuringASaveLeavesNoTemporaryFileForGood) {
  for (int kill = 0; kill < 10; ++kill) {
    session_.emplace(folder_.Path());
    ASSERT_TRUE(session_->WaitForText("Enter name of the USER file :", kStartMs));
    session_->SendKeys("NEWOP\rQ1AA\rRIG\rANT\rAnn\r");
    ASSERT_TRUE(session_->WaitForText("Do you wish to save ?"));
    session_->SendKeys("Y");
    usleep(static_cast<useconds_t>(kill * 300));  // from before the save to after it
    session_->SendSignal(SIGKILL);
    session_->WaitForExit(kWaitMs);
    fs::remove(folder_.Path() / "NEWOP.USR");
  }
  // A temporary of a save killed before its rename, as the sweep found them.
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  int status = 0;
  ASSERT_EQ(waitpid(gone, &status, 0), gone);
  folder_.Write(".NEWOP.USR." + std::to_string(gone) + "-1", "Q1AA\r\n");
  ASSERT_TRUE(StartWithHomeUser(session_, folder_)) << Screen();
  EXPECT_EQ(HiddenNames(folder_.Path()), std::vector<std::string>{});
}

TEST_F(FaultsE2eTest, AFileSizeLimitLeavesOnlyWholeRecords) {
  folder_.Write("HOME.USR", kHomeUserText);
  const std::string record = FirstRecord();
  session_.emplace(folder_.Path(),
                   std::vector<std::string>{"-c", R"(ulimit -f 1; exec "$0" "$@")", TorvenBinary(),
                                            "--lpt1", (folder_.Path() / "LPT1.PRN").string()},
                   "/bin/sh");
  ASSERT_TRUE(session_->WaitForText("NEW FILE...", kStartMs));
  session_->SendKeys("B\r");
  ASSERT_TRUE(session_->WaitForText(" USER`S INFO ON LABEL ", kStartMs));
  ASSERT_TRUE(session_->WaitForCursor(kCallField, kStartMs));
  ChooseFileTarget();
  AnswerYes(kFirstContact);
  ASSERT_TRUE(session_->WaitForText("  1. Q1AA"));
  // A repeat adds no line: the beep after the record tells that it is in the file. The label past
  // the limit ends the program instead.
  auto ended = [&] {
    return session_->Exited() || Rows().find("Runtime error") != std::string::npos;
  };
  for (int repeat = 0; repeat < 8 && !ended(); ++repeat) {
    int bells = session_->Bells();
    session_->SendKeys(kF1);
    ASSERT_TRUE(session_->WaitUntil("the beep of one more label, or the run-time error",
                                    [&] { return session_->Bells() > bells || ended(); }));
  }
  EXPECT_EQ(session_->WaitForExit(kWaitMs), 101) << Screen();
  EXPECT_NE(Rows().find("Runtime error 101 at PrintLabel"), std::string::npos) << Screen();
  ExpectTerminalGivenBack(*session_);
  std::string qsl = ReadWholeFile(folder_.Path() / "HOME.QSL");
  ASSERT_FALSE(qsl.empty());
  EXPECT_EQ(qsl.size() % record.size(), 0u);
  for (std::size_t at = 0; at < qsl.size(); at += record.size())
    EXPECT_EQ(qsl.substr(at, record.size()), record);
}

TEST_F(FaultsE2eTest, AFullDiskLeavesTheCaptureFileAsItWas) {
  fs::path disk = folder_.Path() / "disk";
  fs::create_directory(disk);
  if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
  struct Unmount {
    fs::path at;
    ~Unmount() { EXPECT_EQ(umount(at.c_str()), 0); }
  } unmount{disk};
  // The capture file ends just short of a page; a filler takes every page left.
  const std::string before(4000, 'x');
  WriteWholeFile(disk / "capture.prn", before);
  {
    std::ofstream filler(disk / "filler", std::ios::binary);
    for (int i = 0; i < 64 && filler; ++i) filler << std::string(1024, '.') << std::flush;
  }
  ASSERT_TRUE(StartWithHomeUser(session_, folder_, {}, (disk / "capture.prn").string()))
      << Screen();
  AnswerYes(kFirstContact);
  EXPECT_EQ(session_->WaitForExit(kWaitMs), 101) << Screen();
  EXPECT_NE(Rows().find("No space left on device"), std::string::npos) << Screen();
  ExpectTerminalGivenBack(*session_);
  EXPECT_EQ(ReadWholeFile(disk / "capture.prn"), before);
}

// ---- Links out of the folder ----

TEST_F(FaultsE2eTest, ALinkedQslFileIsRefusedAndItsTargetLeftAlone) {
  TempFolder elsewhere;
  fs::path outside = elsewhere.Path() / "notes.txt";
  elsewhere.Write("notes.txt", kOutsideText);
  fs::create_symlink(outside, folder_.Path() / "HOME.QSL");
  ASSERT_TRUE(StartWithHomeUser(session_, folder_)) << Screen();
  session_->SendKeys(std::string(kCtrlRight) + "B\r");
  EXPECT_EQ(session_->WaitForExit(kWaitMs), 5) << Screen();
  EXPECT_NE(Rows().find("a symbolic link"), std::string::npos) << Screen();
  ExpectTerminalGivenBack(*session_);
  EXPECT_EQ(ReadWholeFile(outside), kOutsideText);
}

TEST_F(FaultsE2eTest, ALinkedDefaultPrinterFileIsRefusedAndItsTargetLeftAlone) {
  TempFolder elsewhere;
  fs::path outside = elsewhere.Path() / "notes.txt";
  elsewhere.Write("notes.txt", kOutsideText);
  fs::create_symlink(outside, folder_.Path() / "LPT1.PRN");
  folder_.Write("HOME.USR", "DL1ABC\r\n");
  session_.emplace(folder_.Path());
  ASSERT_TRUE(session_->WaitForText("NEW FILE...", kStartMs));
  session_->SendKeys("B\r");
  EXPECT_EQ(session_->WaitForExit(kWaitMs), 3) << Screen();
  EXPECT_NE(Rows().find("a symbolic link"), std::string::npos) << Screen();
  ExpectTerminalGivenBack(*session_);
  EXPECT_EQ(ReadWholeFile(outside), kOutsideText);
}

}  // namespace
}  // namespace torven::e2e
