// The real program on a terminal: an operator file created through the dialog in an empty folder,
// then picked from the list at the next start.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "started_session.h"
#include "vterm_session.h"

namespace torven::e2e {
namespace {

constexpr int kWaitMs = 5000;

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Quit(VtermSession& session) {
  session.SendKeys("\x1b");
  ASSERT_TRUE(session.WaitForText("Do you really want to quit ?", kWaitMs)) << session.ScreenText();
  session.SendKeys("Y");
  EXPECT_EQ(session.WaitForExit(kWaitMs), 0) << session.ScreenText();
}

TEST(UserFileE2eTest, CreatedInAnEmptyFolderAndPickedAtTheNextStart) {
  ScratchFolder folder;
  std::vector<std::string> args{"--lpt1", (folder.Path() / "LPT1.PRN").string()};
  {
    VtermSession session(folder.Path(), args);
    ASSERT_TRUE(session.WaitForText("Enter name of the USER file :", kStartMs))
        << session.ScreenText();
    session.SendKeys("home\r");
    ASSERT_TRUE(session.WaitForText("Enter your call-sign :", kWaitMs)) << session.ScreenText();
    session.SendKeys("dl1abc\ric-7300\rdipole\rAnn\r");
    ASSERT_TRUE(session.WaitForText("Do you wish to save ? (Y/N)", kWaitMs))
        << session.ScreenText();
    EXPECT_NE(session.ScreenText().find("Call  -  DL1ABC"), std::string::npos);
    session.SendKeys("Y");
    ASSERT_TRUE(session.WaitForText("Info saved in HOME.USR file !  any key...", kWaitMs))
        << session.ScreenText();
    session.SendKeys(" ");
    ASSERT_TRUE(session.WaitForText("CALL :  DL1ABC", kWaitMs)) << session.ScreenText();
    EXPECT_NE(session.ScreenText().find("Name of the USER file:   HOME.USR"), std::string::npos);
    Quit(session);
  }
  EXPECT_EQ(ReadFile(folder.Path() / "HOME.USR"), "DL1ABC\r\nIC-7300\r\nDIPOLE\r\nAnn\r\n");

  VtermSession again(folder.Path(), args);
  ASSERT_TRUE(again.WaitForText("B.  HOME", kStartMs)) << again.ScreenText();
  again.SendKeys("B\r");
  ASSERT_TRUE(again.WaitForText("NAME :  Ann", kWaitMs)) << again.ScreenText();
  Quit(again);
}

}  // namespace
}  // namespace torven::e2e
