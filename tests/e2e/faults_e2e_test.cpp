// The real program under the faults of the outside world: printers that never open or never take
// bytes, a hung CUPS server, a kill during a save, a full disk, a file size limit, and links out
// of the folder. It never hangs, always gives the terminal back, and leaves every file whole.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "batch_child.h"
#include "labels/label_layout.h"
#include "outside_wait.h"
#include "started_session.h"
#include "support/cups_test_server.h"
#include "support/scoped_variable.h"
#include "support/small_disk.h"
#include "terminal_given_back.h"
#include "vterm_session.h"
#include "xterm_keys.h"

namespace torven::e2e {
namespace {

namespace fs = std::filesystem;
using torven::testing::CupsTestServer;
using torven::testing::ReadWholeFile;
using torven::testing::ScopedVariable;
using torven::testing::SmallDisk;
using torven::testing::WriteWholeFile;

constexpr int kStopMs = 1500;        // SIGTERM ends the program within a second in every state
constexpr int kBoxGoneMs = 300;      // an escaped error box closes within this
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

  // Ends the program by SIGTERM, which must take effect at once, terminal given back.
  void ExpectSigtermEndsItAtOnce() {
    session_->SendSignal(SIGTERM);
    EXPECT_EQ(session_->WaitForExit(kStopMs), 143) << Screen();
    ExpectTerminalGivenBack(*session_);
  }

  // Escapes the three printer checks, each box within checkMs, and expects the end they make:
  // exit code 1, the farewell, then why on LPT1.
  void ExpectNotReadyEnd(int checkMs, const std::string& why) {
    EscapeThePrinterChecks(checkMs);
    EXPECT_EQ(session_->WaitForExit(kWaitMs), 1) << Screen();
    EXPECT_NE(Rows().find(kPrinterFailure), std::string::npos) << Screen();
    EXPECT_NE(Rows().find("torven: printer error on LPT1: " + why), std::string::npos) << Screen();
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
          [&] { return Screen().find(" Printer error - ") == std::string::npos; }, kBoxGoneMs));
    }
  }

  TempFolder folder_;
  std::optional<VtermSession> session_;
};

// ---- Printer targets that never open or never take bytes ----

// How the program must end with a printer that takes nothing.
enum class StuckEnding {
  kNotReady,             // the three printer checks fail: exit code 1, why after the farewell
  kStoppedWhileWaiting,  // the program waits for the printer until SIGTERM, which ends it at once
};

// A printer that takes nothing, named for its test, and the end it must allow.
struct StuckPrinterCase {
  const char* name;
  StuckEnding ending;
};

void PrintTo(const StuckPrinterCase& c, std::ostream* out) {
  *out << c.name;
}

std::string StuckCaseName(const ::testing::TestParamInfo<StuckPrinterCase>& param) {
  return param.param.name;
}

// A FIFO as LPT1: without a reader it is a printer that is not ready; with a reader that never
// reads, the program waits in a write nobody takes.
class FifoPrinterE2eTest : public FaultsE2eTest,
                           public ::testing::WithParamInterface<StuckPrinterCase> {};

TEST_P(FifoPrinterE2eTest, NeverHoldsTheProgram) {
  fs::path fifo = folder_.Path() / "p.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const bool silentReader = GetParam().ending == StuckEnding::kStoppedWhileWaiting;
  int reader = -1;
  int pipeSize = 0;
  if (silentReader) {
    reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    pipeSize = fcntl(reader, F_SETPIPE_SZ, kSmallestPipe);
    ASSERT_GE(pipeSize, kSmallestPipe);
  }
  ASSERT_TRUE(StartWithHomeUser(session_, folder_, {}, fifo.string()));
  AnswerYes(kFirstContact);
  if (!silentReader) {
    ExpectNotReadyEnd(kWaitMs, fifo.string() + ": nobody reads it");
    return;
  }
  ASSERT_TRUE(session_->WaitForText("  1. Q1AA"));
  // Labels enough to fill the pipe several times over: the one that finds no room waits.
  const int record = static_cast<int>(FirstRecord().size());
  for (int i = 0; i < 3 * pipeSize / record; ++i) session_->SendKeys(kF1);
  ASSERT_TRUE(WaitForOutside(*session_, "the pipe too full for another label", [&] {
    int queued = 0;
    return ioctl(reader, FIONREAD, &queued) == 0 && queued > pipeSize - record;
  }));
  ExpectSigtermEndsItAtOnce();
  EXPECT_EQ(close(reader), 0);
}

INSTANTIATE_TEST_SUITE_P(
    , FifoPrinterE2eTest,
    ::testing::Values(StuckPrinterCase{"WithoutAReaderIsNotReady", StuckEnding::kNotReady},
                      StuckPrinterCase{"AReaderThatNeverReadsCannotHoldItAgainstSigterm",
                                       StuckEnding::kStoppedWhileWaiting}),
    StuckCaseName);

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

// ---- A hung CUPS server ----

// A CUPS queue whose server answered at start-up and then hangs: it takes the connection and the
// request of each printer check and answers nothing.
class HungCupsE2eTest : public FaultsE2eTest,
                        public ::testing::WithParamInterface<StuckPrinterCase> {
 protected:
  void SetUp() override {
    if (std::string why = CupsTestServer::SkipReason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(server_.Start(), "");
    ASSERT_TRUE(server_.AddRawQueue("LABELS"));
    serverVariable_.emplace("CUPS_SERVER", server_.Socket());
    ASSERT_TRUE(StartWithHomeUser(session_, folder_, {}, "cups:LABELS")) << Screen();
    ASSERT_TRUE(server_.Hang());
  }

  CupsTestServer server_;
  std::optional<ScopedVariable> serverVariable_;
};

TEST_P(HungCupsE2eTest, NeverHoldsTheProgram) {
  AnswerYes(kFirstContact);
  ASSERT_TRUE(WaitForOutside(*session_, "the first check's request at the hung server",
                             [&] { return server_.TookUnansweredRequest(); }));
  if (GetParam().ending == StuckEnding::kNotReady) {
    ExpectNotReadyEnd(kHungServerMs, "cups:LABELS: the CUPS server does not answer");
  } else {
    ExpectSigtermEndsItAtOnce();
  }
}

INSTANTIATE_TEST_SUITE_P(, HungCupsE2eTest,
                         ::testing::Values(StuckPrinterCase{"IsAPrinterThatIsNotReadyWithinSeconds",
                                                            StuckEnding::kNotReady},
                                           StuckPrinterCase{"SigtermEndsTheWaitForIt",
                                                            StuckEnding::kStoppedWhileWaiting}),
                         StuckCaseName);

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
  SmallDisk small(disk);
  if (!small.Mounted()) GTEST_SKIP() << small.Why();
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

// A planted link of either kind: how it is made, the words its refusal says, and the run-time
// error a printer file refused so ends with (path not found, access denied).
struct PlantedLink {
  void (*make)(const fs::path& target, const fs::path& link);
  const char* words;
  int printerFileExit;
};
const PlantedLink kPlantedLinks[] = {
    {[](const fs::path& target, const fs::path& link) { fs::create_symlink(target, link); },
     "a symbolic link", 3},
    {[](const fs::path& target, const fs::path& link) { fs::create_hard_link(target, link); },
     "has another name (a hard link)", 5},
};

TEST_F(FaultsE2eTest, ALinkedQslFileIsRefusedAndItsTargetLeftAlone) {
  for (const PlantedLink& link : kPlantedLinks) {
    SCOPED_TRACE(link.words);
    TempFolder work, elsewhere;
    fs::path outside = elsewhere.Path() / "notes.txt";
    elsewhere.Write("notes.txt", kOutsideText);
    link.make(outside, work.Path() / "HOME.QSL");
    ASSERT_TRUE(StartWithHomeUser(session_, work)) << Screen();
    session_->SendKeys(std::string(kCtrlRight) + "B\r");
    EXPECT_EQ(session_->WaitForExit(kWaitMs), 5) << Screen();
    EXPECT_NE(Rows().find(link.words), std::string::npos) << Screen();
    ExpectTerminalGivenBack(*session_);
    EXPECT_EQ(ReadWholeFile(outside), kOutsideText);
    session_.reset();
  }
}

TEST_F(FaultsE2eTest, ALinkedDefaultPrinterFileIsRefusedAndItsTargetLeftAlone) {
  for (const PlantedLink& link : kPlantedLinks) {
    SCOPED_TRACE(link.words);
    TempFolder work, elsewhere;
    fs::path outside = elsewhere.Path() / "notes.txt";
    elsewhere.Write("notes.txt", kOutsideText);
    link.make(outside, work.Path() / "LPT1.PRN");
    work.Write("HOME.USR", "DL1ABC\r\n");
    session_.emplace(work.Path());
    ASSERT_TRUE(session_->WaitForText("NEW FILE...", kStartMs));
    session_->SendKeys("B\r");
    EXPECT_EQ(session_->WaitForExit(kWaitMs), link.printerFileExit) << Screen();
    EXPECT_NE(Rows().find(link.words), std::string::npos) << Screen();
    ExpectTerminalGivenBack(*session_);
    EXPECT_EQ(ReadWholeFile(outside), kOutsideText);
    session_.reset();
  }
}

// The batch meets the same links, on the .QSL file and on the folder's printer file: it names the
// link it refuses, leaves what the link reaches and the log alone, and, having printed nothing,
// leaves no journal beside the log.
TEST_F(FaultsE2eTest, ABatchRefusesALinkedLabelFileAndLeavesNoJournal) {
  const std::string log =
      "by hand\r\n<EOH>\r\n<CALL:4>Q5EE<QSO_DATE:8>20261223<TIME_ON:4>1200<FREQ:7>144.174"
      "<MODE:2>CW<RST_SENT:3>599<QSL_SENT:1>R<EOR>\r\n";
  struct LabelFile {
    const char* name;
    const char* to;
  };
  for (const PlantedLink& link : kPlantedLinks) {
    for (const LabelFile& file : {LabelFile{"HOME.QSL", "qsl"}, LabelFile{"LPT1.PRN", "lpt1"}}) {
      SCOPED_TRACE(std::string(file.name) + ": " + link.words);
      TempFolder work, elsewhere;
      fs::path outside = elsewhere.Path() / "notes.txt";
      elsewhere.Write("notes.txt", kOutsideText);
      link.make(outside, work.Path() / file.name);
      work.Write("HOME.USR", kHomeUserText);
      work.Write("log.adi", log);
      std::string err;
      EXPECT_NE(RunToEnd(work.Path(), {"--adif", "log.adi", "--print-queue", "--to", file.to}, err),
                0);
      EXPECT_NE(err.find(link.words), std::string::npos) << err;
      EXPECT_EQ(ReadWholeFile(outside), kOutsideText);
      EXPECT_EQ(work.Read("log.adi"), log);
      EXPECT_EQ(HiddenNames(work.Path()), std::vector<std::string>{});
    }
  }
}

}  // namespace
}  // namespace torven::e2e
