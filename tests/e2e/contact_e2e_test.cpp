// The real program on a terminal: typing a contact into the form, printing it, and quitting.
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
constexpr char kEnter[] = "\r";
constexpr char kEsc[] = "\x1b";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class ContactE2eTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(StartWithHomeUser(session_, folder_.Path())) << Screen(); }

  std::string Screen() const { return session_ ? session_->ScreenText() : std::string(); }

  ScratchFolder folder_;
  std::optional<VtermSession> session_;
};

TEST_F(ContactE2eTest, TypedContactIsAskedForPrintedAndListed) {
  session_->SendKeys("dl2xyz\r120326\r1200\r14\rssb\r59\r");
  ASSERT_TRUE(session_->WaitForText("Print this label ? (Y/N/↑/ESC)", kWaitMs)) << Screen();
  EXPECT_EQ(session_->TextAt(17, 7, 25), "   To radio :      DL2XYZ") << Screen();
  session_->SendKeys("Y");
  ASSERT_TRUE(session_->WaitForText("  1. DL2XYZ", kWaitMs)) << Screen();
  EXPECT_EQ(session_->TextAt(61, 17, 11), "  1. DL2XYZ");
  // The form is ready for the next contact: the call field is empty, the rest carry over.
  EXPECT_TRUE(session_->WaitUntil(
      [&] {
        return session_->Cursor() == ScreenPos{43, 13};
      },
      kWaitMs))
      << "cursor at " << session_->Cursor();

  std::string printed = ReadFile(folder_.Path() / "LPT1.PRN");
  EXPECT_EQ(printed.substr(0, 3), "\x1b@\x0f");
  EXPECT_NE(printed.find("To radio :      DL2XYZ\r                DL2XYZ\r"), std::string::npos);
  EXPECT_NE(printed.find("Vy 73 & GL de Ann - DL1ABC\r\n"), std::string::npos);
}

TEST_F(ContactE2eTest, ExitQuestionAnsweredNoThenYes) {
  session_->SendKeys("Q1AA");
  session_->SendKeys(kEsc);
  ASSERT_TRUE(session_->WaitForText("Do you really want to quit ?  (Y/N)", kWaitMs)) << Screen();
  session_->SendKeys("N");
  ASSERT_TRUE(session_->WaitUntil(
      [&] { return session_->Row(23).find("quit") == std::string::npos; }, kWaitMs))
      << Screen();
  session_->SendKeys(kEsc);
  ASSERT_TRUE(session_->WaitForText("Do you really want to quit ?  (Y/N)", kWaitMs)) << Screen();
  session_->SendKeys(kEnter);
  EXPECT_EQ(session_->WaitForExit(kWaitMs), 0) << Screen();
  EXPECT_EQ(session_->Row(1).substr(0, 15), " TORVEN ver 2.1") << Screen();
  EXPECT_FALSE(session_->AltScreen());
}

}  // namespace
}  // namespace torven::e2e
