// The real program on a terminal: typing a contact into the form, printing it, and quitting.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "started_session.h"
#include "vterm_session.h"
#include "xterm_keys.h"

namespace torven::e2e {
namespace {

class ContactE2eTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(StartWithHomeUser(session_, folder_)); }

  std::string Screen() const { return session_->ScreenText(); }

  TempFolder folder_;
  std::optional<VtermSession> session_;
};

TEST_F(ContactE2eTest, TypedContactIsAskedForPrintedAndListed) {
  session_->SendKeys("dl2xyz\r120326\r1200\r14\rssb\r59\r");
  ASSERT_TRUE(session_->WaitForText("Print this label ? (Y/N/↑/ESC)"));
  EXPECT_EQ(session_->TextAt(17, 7, 25), "   To radio :      DL2XYZ") << Screen();
  session_->SendKeys("Y");
  ASSERT_TRUE(session_->WaitForText({61, 17}, "  1. DL2XYZ"));
  // The form is ready for the next contact: the call field is empty, the rest carry over.
  EXPECT_TRUE(session_->WaitForCursor(kCallField));

  std::string printed = folder_.Read("LPT1.PRN");
  EXPECT_EQ(printed.substr(0, 5),
            "\x1b@\x1b"
            "0\x0f");  // 8 lines per inch, condensed
  EXPECT_NE(printed.find("To radio :      DL2XYZ\r                DL2XYZ\r"), std::string::npos);
  EXPECT_NE(printed.find("Vy 73 & GL de Ann - DL1ABC\r\n"), std::string::npos);
}

// xterm sends F3 held with Ctrl or Shift with a modifier: no operator dialog opens, and what is
// typed next goes into the call field.
TEST_F(ContactE2eTest, CtrlF3AndShiftF3OpenNothing) {
  session_->SendKeys(std::string(kCtrlF3) + kShiftF3 + "Q");
  ASSERT_TRUE(session_->WaitForCursor({kCallField.column + 1, kCallField.row})) << Screen();
  EXPECT_EQ(session_->TextAt(kCallField.column, kCallField.row, 1), "Q") << Screen();
}

TEST(ContactLineSpacingE2eTest, SixLinesPerInchSendsTheResetAndTheFontAlone) {
  TempFolder folder;
  std::optional<VtermSession> session;
  ASSERT_TRUE(StartWithHomeUser(session, folder, {"--line-spacing", "6"}));
  session->SendKeys("dl2xyz\r120326\r1200\r40m\rssb\r59\r");
  ASSERT_TRUE(session->WaitForText("Print this label ? (Y/N/↑/ESC)"));
  session->SendKeys("Y");
  ASSERT_TRUE(session->WaitForText({61, 17}, "  1. DL2XYZ"));
  std::string printed = folder.Read("LPT1.PRN");
  EXPECT_TRUE(printed.starts_with("\x1b@\x0fTo radio :      DL2XYZ\r")) << printed;
  // The band typed by its name went onto the label as its figure.
  EXPECT_NE(printed.find("12-03-26 at 1200Z on 7Mc  RST 59\r\n"), std::string::npos) << printed;
}

TEST_F(ContactE2eTest, ExitQuestionAnsweredNoThenYes) {
  session_->SendKeys("Q1AA");
  ASSERT_TRUE(session_->WaitForCursor({kCallField.column + 4, kCallField.row}));
  const ScreenShot beforeQuestion = session_->Shot();
  session_->SendKeys(kEsc);
  ASSERT_TRUE(session_->WaitForText("Do you really want to quit ?  (Y/N)"));
  session_->SendKeys("N");
  // The question closes over what it covered, and the form takes keys again.
  ASSERT_TRUE(session_->WaitForScreen(beforeQuestion));
  session_->SendKeys(kEsc);
  ASSERT_TRUE(session_->WaitForText("Do you really want to quit ?  (Y/N)"));
  session_->SendKeys(kEnter);
  EXPECT_EQ(session_->WaitForExit(kWaitMs), 0) << Screen();
  EXPECT_EQ(session_->Row(1).substr(0, 15), " TORVEN ver 2.1") << Screen();
  EXPECT_FALSE(session_->AltScreen());
}

}  // namespace
}  // namespace torven::e2e
