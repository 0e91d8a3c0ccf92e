// The real program refuses, before its screen starts, a printer port bound to something that can
// never print; a printer that is only unplugged still starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "mapped_libraries.h"
#include "process/exit_codes.h"
#include "started_session.h"
#include "support/cups_test_server.h"
#include "support/scoped_variable.h"
#include "vterm_session.h"

namespace torven::e2e {
namespace {

using torven::testing::CupsTestServer;
using torven::testing::ScopedVariable;

constexpr char kCupsServerVariable[] = "CUPS_SERVER";

// Runs torven with args and expects it refused with reason, the screen never started.
void ExpectRefused(const TempFolder& folder, const std::vector<std::string>& args,
                   const std::string& reason) {
  VtermSession session(folder.Path(), args);
  EXPECT_EQ(session.WaitForExit(kWaitMs), kExitRefused) << session.ScreenText();
  std::string text;  // the rows run together, so that a wrapped line reads whole
  for (int row = 1; row <= VtermSession::kRows; ++row) text += session.Row(row);
  EXPECT_NE(text.find(reason), std::string::npos) << session.ScreenText();
  EXPECT_EQ(session.ScreenText().find("NEW FILE..."), std::string::npos) << session.ScreenText();
  EXPECT_FALSE(session.AltScreen());
}

TEST(BindingsE2eTest, CaptureFileThatIsAFolderOrInAMissingFolderIsRefused) {
  TempFolder folder;
  std::filesystem::create_directory(folder.Path() / "LABELS");
  ExpectRefused(
      folder, {"--lpt1", (folder.Path() / "LABELS").string()},
      "torven: LPT1 cannot print on " + (folder.Path() / "LABELS").string() + ": it is a folder");
  ExpectRefused(folder, {"--lpt2", (folder.Path() / "GONE" / "LPT2.PRN").string()},
                "No such file or directory");
}

TEST(BindingsE2eTest, MissingDeviceNodeStartsAsAnUnpluggedPrinter) {
  TempFolder folder;
  std::optional<VtermSession> session;
  EXPECT_TRUE(StartWithHomeUser(session, folder, {}, "/dev/usb/no-such-lp9"));
}

// libcups, cairo, expat and the libraries they pull in cost start-up time and memory that only a
// queue, a label sheet or gLabels' products need; the shared libstdc++ would be a quarter of the
// program's memory, and a C++ library linked in later would bring it back unseen.
TEST(BindingsE2eTest, WithoutAQueueOrASheetNoUnusedLibraryIsMapped) {
  TempFolder folder;
  std::optional<VtermSession> session;
  ASSERT_TRUE(StartWithHomeUser(session, folder));
  ASSERT_TRUE(MapsLibrary(session->Pid(), "libtinfo")) << "/proc tells nothing";
  EXPECT_FALSE(MapsLibrary(session->Pid(), "libcups"));
  EXPECT_FALSE(MapsLibrary(session->Pid(), "libcairo"));
  EXPECT_FALSE(MapsLibrary(session->Pid(), "libfreetype"));
  EXPECT_FALSE(MapsLibrary(session->Pid(), "libexpat"));
#ifdef TORVEN_STATIC_CXX_RUNTIME
  EXPECT_FALSE(MapsLibrary(session->Pid(), "libstdc++"));
  EXPECT_FALSE(MapsLibrary(session->Pid(), "libgcc_s"));
#endif
}

class BindingsCupsE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string why = CupsTestServer::SkipReason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_EQ(server_.Start(), "");
    ASSERT_TRUE(server_.AddRawQueue("LABELS"));
    serverVariable_.emplace(kCupsServerVariable, server_.Socket());
  }

  CupsTestServer server_;
  std::optional<ScopedVariable> serverVariable_;
};

TEST_F(BindingsCupsE2eTest, QueueTheServerDoesNotKnowIsRefused) {
  TempFolder folder;
  ExpectRefused(folder, {"--lpt1", "cups:NOSUCHQUEUE"},
                "the CUPS server has no queue named NOSUCHQUEUE");
  std::optional<VtermSession> session;
  EXPECT_TRUE(StartWithHomeUser(session, folder, {}, "cups:LABELS"));
}

// A server that takes the connection but never answers cannot say the queue is unknown: the
// program starts within seconds, as with a server that is switched off.
TEST_F(BindingsCupsE2eTest, QueueOfAServerThatNeverAnswersStartsWithinSeconds) {
  ASSERT_TRUE(server_.Freeze(true));
  TempFolder folder;
  std::optional<VtermSession> session;
  EXPECT_TRUE(StartWithHomeUser(session, folder, {}, "cups:LABELS"));
}

}  // namespace
}  // namespace torven::e2e
