// The real program refusing to start: each refusal says why, exits 2 and leaves the folder as it
// found it (no journal, no empty .QSL file, no side file); a PDF another run prints into is
// refused at the start of the second run, however soon after the first it starts.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "batch_child.h"
#include "process/exit_codes.h"
#include "started_session.h"
#include "support/cups_test_server.h"
#include "support/scoped_variable.h"
#include "support/small_disk.h"
#include "vterm_session.h"

namespace torven::e2e {
namespace {

namespace fs = std::filesystem;
using torven::testing::CupsTestServer;
using torven::testing::ReadWholeFile;
using torven::testing::ScopedVariable;

// One card queued for HOME.USR's DL1ABC.
const std::string kLog =
    "by hand\r\n<EOH>\r\n<CALL:4>Q5EE<QSO_DATE:8>20261223<TIME_ON:4>1200<FREQ:7>144.174"
    "<MODE:2>CW<RST_SENT:3>599<QSL_SENT:1>R<EOR>\r\n";
// The longest argument the kernel passes is 131,072 bytes; no file name comes near it.
const std::string kLongName(131000, 'p');

// Every file under folder, hidden ones too, with its bytes (a large one by its size, to keep a
// failure's report short).
std::map<std::string, std::string> Listing(const fs::path& folder) {
  constexpr std::uintmax_t kShownMax = 4096;
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    std::string& shown = files[fs::relative(entry.path(), folder).string()];
    if (!entry.is_regular_file())
      shown = "(folder)";
    else if (entry.file_size() > kShownMax)
      shown = std::to_string(entry.file_size()) + " bytes";
    else
      shown = ReadWholeFile(entry.path());
  }
  return files;
}

struct StartRefusal {
  const char* what;
  std::vector<std::string> args;
  int status;
  std::string says;  // part of stderr
};

const std::vector<StartRefusal> kRefusals = {
    {"LPT2 not bound",
     {"--adif", "log.adi", "--print-queue", "--to", "lpt2"},
     kExitRefused,
     "torven: LPT2 is not bound: give --lpt2 TARGET\n"},
    {"a name too long",
     {"--lpt1", kLongName, "--adif", "log.adi", "--print-queue"},
     kExitRefused,
     "the name cannot be used: File name too long\n"},
    {"a device name too long",
     {"--lpt1", "/dev/" + std::string(300, 'p'), "--adif", "log.adi", "--print-queue"},
     kExitRefused,
     "the name cannot be used: File name too long\n"},
    {"a file taken for a folder",
     {"--lpt1", "HOME.USR/labels.prn", "--adif", "log.adi", "--print-queue"},
     kExitRefused,
     "torven: LPT1 cannot print on HOME.USR/labels.prn: the name cannot be used: Not a "
     "directory\n"},
    // The PDF's side file, locked from the start, goes again with the refusal.
    {"no terminal, on a PDF",
     {"--lpt1", "labels.pdf", "--sheet", "L7160", "--adif", "log.adi"},
     kExitRefused,
     "the program needs a terminal on standard input"},
    {"LPT2 not bound, a PDF on LPT1",
     {"--lpt1", "labels.pdf", "--sheet", "L7160", "--adif", "log.adi", "--print-queue", "--to",
      "lpt2"},
     kExitRefused,
     "torven: LPT2 is not bound: give --lpt2 TARGET\n"},
    {"no terminal for the screen",
     {"--adif", "log.adi"},
     kExitRefused,
     "torven: the program needs a terminal on standard input; --print-queue and --print-file "
     "work without one\n"},
    // Not refused, but it has no label for the .QSL file, which is therefore not made.
    {"no card for the .QSL file",
     {"--adif", "log.adi", "--print-queue", "--call", "NOBODY", "--to", "qsl"},
     kExitSuccess,
     "0 of 0 labels printed"},
};

TEST(StartRefusalsE2eTest, EachSaysWhyAndLeavesTheFolderAsItWas) {
  for (const StartRefusal& r : kRefusals) {
    SCOPED_TRACE(r.what);
    TempFolder folder;
    folder.Write("HOME.USR", testing::kHomeUserText);
    folder.Write("log.adi", kLog);
    const std::map<std::string, std::string> before = Listing(folder.Path());
    BatchChild program(folder.Path(), r.args);
    EXPECT_EQ(program.Wait(), r.status) << program.Err();
    EXPECT_NE(program.Err().find(r.says), std::string::npos) << program.Err();
    EXPECT_EQ(Listing(folder.Path()), before);
  }
}

TEST(StartRefusalsE2eTest, AFullDiskRefusesTheRunAndLeavesNoJournal) {
  TempFolder folder;
  fs::path disk = folder.Path() / "disk";
  testing::SmallDisk small(disk);
  if (!small.Mounted()) GTEST_SKIP() << small.Why();
  testing::WriteWholeFile(disk / "HOME.USR", testing::kHomeUserText);
  testing::WriteWholeFile(disk / "log.adi", kLog);
  {
    std::ofstream filler(disk / "filler", std::ios::binary);
    for (int i = 0; i < 64 && filler; ++i) filler << std::string(1024, '.') << std::flush;
  }
  const std::map<std::string, std::string> before = Listing(disk);
  BatchChild program(disk, {"--adif", "log.adi", "--print-queue", "--to", "qsl"});
  EXPECT_EQ(program.Wait(), kExitRefused) << program.Err();
  EXPECT_NE(program.Err().find("No space left on device"), std::string::npos) << program.Err();
  EXPECT_EQ(Listing(disk), before);
}

class PdfHeldE2eTest : public ::testing::Test {
 protected:
  std::string Screen() const { return session_ ? session_->ScreenText() : std::string(); }

  TempFolder folder_;
  std::optional<VtermSession> session_;
};

// The first run has printed nothing yet: the second one is refused all the same, before its first
// label, and neither leaves a PDF or side file when nothing was printed.
TEST_F(PdfHeldE2eTest, ASecondRunOnThePdfIsRefusedAtItsStart) {
  folder_.Write("log.adi", kLog);
  const std::string pdf = (folder_.Path() / "labels.pdf").string();
  ASSERT_TRUE(StartWithHomeUser(session_, folder_, {"--sheet", "L7160"}, pdf)) << Screen();
  BatchChild second(folder_.Path(),
                    {"--lpt1", pdf, "--sheet", "L7160", "--adif", "log.adi", "--print-queue"});
  EXPECT_EQ(second.Wait(), kExitRefused) << second.Err();
  EXPECT_EQ(second.Err(), "torven: " + pdf + ": another TORVEN (process " +
                              std::to_string(session_->Pid()) + ") is printing into it\n");
  EXPECT_EQ(folder_.Read("log.adi"), kLog);
  EXPECT_FALSE(folder_.Exists("labels.pdf"));

  session_->SendSignal(SIGTERM);
  EXPECT_EQ(session_->WaitForExit(kWaitMs), SignalExitCode(SIGTERM)) << Screen();
  EXPECT_FALSE(folder_.Exists(".labels.pdf.torven"));
  EXPECT_FALSE(folder_.Exists("labels.pdf"));
}

TEST(CupsDefaultE2eTest, CupsWithoutADefaultDestinationSaysHowToSetOne) {
  if (std::string why = CupsTestServer::SkipReason(); !why.empty()) GTEST_SKIP() << why;
  CupsTestServer server;
  ASSERT_EQ(server.Start(), "");
  ASSERT_TRUE(server.AddRawQueue("LABELS"));
  ScopedVariable serverVariable("CUPS_SERVER", server.Socket());
  TempFolder folder;
  folder.Write("HOME.USR", testing::kHomeUserText);
  folder.Write("log.adi", kLog);
  BatchChild program(folder.Path(), {"--lpt1", "cups:", "--adif", "log.adi", "--print-queue"});
  EXPECT_EQ(program.Wait(), kExitRefused) << program.Err();
  EXPECT_EQ(program.Err(),
            "torven: LPT1 cannot print on cups:: the CUPS server has no default destination: set "
            "one with 'lpoptions -d QUEUE' or name the queue as cups:QUEUE\n");
  EXPECT_EQ(folder.Read("log.adi"), kLog);

  // Given a default, the same command prints on it.
  ASSERT_TRUE(server.SetDefault("LABELS"));
  BatchChild again(folder.Path(), {"--lpt1", "cups:", "--adif", "log.adi", "--print-queue"});
  EXPECT_EQ(again.Wait(), kExitSuccess) << again.Err();
  ASSERT_TRUE(server.WaitUntilIdle("LABELS"));
  EXPECT_NE(server.OutputOf("LABELS").find("Q5EE"), std::string::npos);
}

}  // namespace
}  // namespace torven::e2e
