// The real program on a terminal: label sizes and the FILE target chosen through the menus, labels
// printed into the ".QSL" file, repeated with F1 and listed with F2.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "labels/label_layout.h"
#include "started_session.h"
#include "vterm_session.h"
#include "xterm_keys.h"

namespace torven::e2e {
namespace {

constexpr char kInitCondensed[] =
    "\x1b@\x1b"
    "0\x0f";
constexpr char kInitStandard[] =
    "\x1b@\x1b"
    "0\x12";
constexpr ScreenPos kLastPrintedTop{61, 17};  // the LAST PRINTED panel's first line
constexpr ScreenPos kSelectedLabel{3, 23};    // the label size in the SELECTED panel

// A ".QSL" record: the printer initialisation as a line, then the label.
std::string Record(const std::string& init, const std::string& call, std::uint8_t size,
                   std::uint8_t rows) {
  LabelContent content{call, "12-03-26", "1200",   "14",  "SSB",
                       "59", "IC-7300",  "DIPOLE", "Ann", "DL1ABC"};
  return init + "\r\n" + WriteLabel(content, LabelShape{size, rows});
}

class LabelsE2eTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(StartWithHomeUser(session_, folder_)); }

  std::string QslFile() const { return folder_.Read("HOME.QSL"); }

  void ChooseFileTarget() {
    ASSERT_TRUE(OpenMenu(*session_, kCtrlRight));
    ASSERT_TRUE(ChooseAndClose(*session_, "B\r"));
    EXPECT_EQ(session_->TextAt(3, 22, 12), "TARGET: FILE");
  }

  // Answers the print question with yes and waits for the label's line and the form ready for
  // the next contact. The first contact is typed whole; after a print only the call is empty
  // and the other fields carry over.
  void PrintContact(const std::string& call, int number) {
    session_->SendKeys(number == 1 ? call + "\r120326\r1200\r14\rSSB\r59\r"
                                   : call + "\r\r\r\r\r\r");
    ASSERT_TRUE(session_->WaitForText("Print this label ?"));
    session_->SendKeys("Y");
    std::string line = (number < 10 ? "  " : " ") + std::to_string(number) + ". " + call;
    ASSERT_TRUE(
        session_->WaitForText({kLastPrintedTop.column, kLastPrintedTop.row + number - 1}, line));
    ASSERT_TRUE(session_->WaitForCursor(kCallField));
  }

  TempFolder folder_;
  std::optional<VtermSession> session_;
};

TEST_F(LabelsE2eTest, OneLabelOfEachSizeGoesIntoTheQslFile) {
  ChooseFileTarget();
  EXPECT_EQ(QslFile(), "") << "choosing FILE makes the file exist, empty";
  const std::string letters = "ABCDE";
  const std::string selected[] = {"LABEL : 1 \" x 3.5 \"", "LABEL : 1.5\" x 3.5\"",
                                  "LABEL : 1 \" x 4 \"", "LABEL : 1.5 \" x 4 \"",
                                  "LABEL : 2 \" x 4 \""};
  std::string expected;
  for (int size = 0; size < 5; ++size) {
    SCOPED_TRACE(letters[size]);
    ASSERT_TRUE(OpenMenu(*session_, kCtrlLeft));
    ASSERT_TRUE(ChooseAndClose(*session_, letters.substr(size, 1) + "\r"));
    EXPECT_EQ(session_->TextAt(kSelectedLabel.column, kSelectedLabel.row,
                               static_cast<int>(selected[size].size())),
              selected[size]);
    std::string call = "Q" + std::to_string(size + 1) + "AA";
    PrintContact(call, size + 1);
    expected +=
        Record(size < 2 ? kInitCondensed : kInitStandard, call, static_cast<std::uint8_t>(size), 8);
  }
  // Size F: 8 rows (D) in STANDARD (A).
  ASSERT_TRUE(OpenMenu(*session_, kCtrlLeft));
  session_->SendKeys("F\r");
  ASSERT_TRUE(session_->WaitForText(" ROW`s "));
  session_->SendKeys("D\r");
  ASSERT_TRUE(session_->WaitForText("B. CONDENSED"));
  ASSERT_TRUE(ChooseAndClose(*session_, "A\r"));
  EXPECT_EQ(session_->TextAt(kSelectedLabel.column, kSelectedLabel.row, 15), "LABEL : 8 ROW`s");
  PrintContact("Q6AA", 6);
  expected += Record(kInitStandard, "Q6AA", 5, 8);
  EXPECT_EQ(QslFile(), expected);
}

TEST_F(LabelsE2eTest, UserSizeLabelsRepeatedAndListed) {
  ASSERT_TRUE(OpenMenu(*session_, kCtrlLeft));
  session_->SendKeys("F\r");
  ASSERT_TRUE(session_->WaitForText(" ROW`s "));
  session_->SendKeys("H\r");  // 12 rows
  ASSERT_TRUE(session_->WaitForText("B. CONDENSED"));
  ASSERT_TRUE(ChooseAndClose(*session_, "B\r"));
  // LPT1 is named on the command line: the last row says where the labels go.
  EXPECT_NE(session_->ScreenText().find("LABEL : 12 ROW`s COND"), std::string::npos)
      << session_->ScreenText();
  ChooseFileTarget();

  PrintContact("Q1AA", 1);
  PrintContact("Q2BB", 2);
  const std::string repeated = Record(kInitCondensed, "Q1AA", 5, 12) +
                               Record(kInitCondensed, "Q2BB", 5, 12) +
                               Record(kInitCondensed, "Q2BB", 5, 12);
  session_->SendKeys(kF1);
  ASSERT_TRUE(session_->WaitUntil("HOME.QSL to hold the repeated label",
                                  [&] { return QslFile() == repeated; }))
      << "HOME.QSL holds:\n"
      << QslFile();

  // The repeated contact stays in the form, the cursor behind its call.
  ASSERT_TRUE(session_->WaitForText(kCallField, "Q2BB"));
  ASSERT_TRUE(session_->WaitForCursor({kCallField.column + 4, kCallField.row}));
  const ScreenShot beforeList = session_->Shot();
  session_->SendKeys(kF2);
  ASSERT_TRUE(session_->WaitForText({64, 2}, " PRINTED "));
  // The window's rows arrive top to bottom: once the last one is there, all of them are.
  ASSERT_TRUE(session_->WaitForText({59, 5}, "  3. Q2BB"));
  EXPECT_EQ(session_->TextAt(59, 3, 9), "  1. Q1AA") << session_->ScreenText();
  EXPECT_EQ(session_->TextAt(59, 4, 9), "  2. Q2BB") << session_->ScreenText();
  session_->SendKeys("x");
  EXPECT_TRUE(session_->WaitForScreen(beforeList));
}

}  // namespace
}  // namespace torven::e2e
