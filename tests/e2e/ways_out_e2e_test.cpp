// The real program on a terminal: every way out gives the terminal back as it found it.
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "started_session.h"
#include "terminal_given_back.h"
#include "vterm_session.h"

namespace torven::e2e {
namespace {

struct SignalCase {
  const char* name;
  int signo;
  int exitCode;
};

class SignalE2eTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalE2eTest, EndsTheProgramWithTheTerminalGivenBack) {
  TempFolder folder;
  std::optional<VtermSession> session;
  ASSERT_TRUE(StartWithHomeUser(session, folder));
  session->SendSignal(GetParam().signo);
  EXPECT_EQ(session->WaitForExit(kWaitMs), GetParam().exitCode) << session->ScreenText();
  EXPECT_EQ(session->Signal(), 0) << "the program handles the signal itself";
  ExpectTerminalGivenBack(*session);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, SignalE2eTest,
                         ::testing::Values(SignalCase{"Interrupt", SIGINT, 255},
                                           SignalCase{"Terminate", SIGTERM, 143},
                                           SignalCase{"HangUp", SIGHUP, 129}),
                         [](const ::testing::TestParamInfo<SignalCase>& param) {
                           return param.param.name;
                         });

// Signals whose default would end the program raw: it gives the terminal back first and then
// ends by the signal, as the caller expects.
class EndingSignalE2eTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EndingSignalE2eTest, GivesTheTerminalBackBeforeTheSignalEndsIt) {
  TempFolder folder;
  std::optional<VtermSession> session;
  ASSERT_TRUE(StartWithHomeUser(session, folder));
  session->SendSignal(GetParam().signo);
  EXPECT_EQ(session->WaitForExit(kWaitMs), -1) << session->ScreenText();
  EXPECT_FALSE(session->TimedOut());
  EXPECT_EQ(session->Signal(), GetParam().signo);
  ExpectTerminalGivenBack(*session);
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, EndingSignalE2eTest,
    ::testing::Values(SignalCase{"Quit", SIGQUIT, -1}, SignalCase{"User1", SIGUSR1, -1},
                      SignalCase{"User2", SIGUSR2, -1}, SignalCase{"Alarm", SIGALRM, -1},
                      SignalCase{"CpuLimit", SIGXCPU, -1},
                      SignalCase{"VirtualAlarm", SIGVTALRM, -1},
                      SignalCase{"Profiling", SIGPROF, -1}, SignalCase{"Trap", SIGTRAP, -1},
                      SignalCase{"Illegal", SIGILL, -1}, SignalCase{"Realtime", SIGRTMAX, -1}),
    [](const ::testing::TestParamInfo<SignalCase>& param) { return param.param.name; });

// A broken pipe and a file too large are errors of a write, which the program reports itself.
TEST(IgnoredSignalE2eTest, PipeAndFileSizeSignalsEndNothing) {
  TempFolder folder;
  std::optional<VtermSession> session;
  ASSERT_TRUE(StartWithHomeUser(session, folder));
  session->SendSignal(SIGPIPE);
  session->SendSignal(SIGXFSZ);
  session->SendKeys("Q1AA");
  EXPECT_TRUE(session->WaitForText("Q1AA"));
  session->SendSignal(SIGTERM);
  EXPECT_EQ(session->WaitForExit(kWaitMs), 143) << session->ScreenText();
  ExpectTerminalGivenBack(*session);
}

TEST(RunTimeErrorE2eTest, IsReportedOnTheTerminalGivenBack) {
  TempFolder folder;
  folder.Write("HOME.USR", "DL1ABC\r\n");
  // The capture file's folder is there at start and gone when the printer is first opened.
  std::filesystem::create_directory(folder.Path() / "going");
  std::string unreachable = "going/LPT1.PRN";
  VtermSession session(folder.Path(), {"--lpt1", unreachable});
  ASSERT_TRUE(session.WaitForText("NEW FILE...", kStartMs));
  std::filesystem::remove(folder.Path() / "going");
  session.SendKeys("B\r");
  EXPECT_EQ(session.WaitForExit(kWaitMs), 2) << session.ScreenText();
  // The line wraps at the right edge wherever the folder's name makes it.
  std::string rows;
  for (int row = 1; row <= VtermSession::kRows; ++row) rows += session.Row(row);
  EXPECT_NE(rows.find("Runtime error 2 at StartUp: LPT1 (" + unreachable +
                      "): No such file or directory"),
            std::string::npos)
      << session.ScreenText();
  ExpectTerminalGivenBack(session);
}

}  // namespace
}  // namespace torven::e2e
