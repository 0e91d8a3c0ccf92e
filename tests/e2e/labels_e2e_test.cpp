// The real program on a terminal: label sizes and the FILE target chosen through the menus, labels
// printed into the ".QSL" file, repeated with F1 and listed with F2.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "labels/label_layout.h"
#include "started_session.h"
#include "vterm_session.h"

namespace torven::e2e {
namespace {

constexpr int kWaitMs = 5000;
constexpr char kCtrlLeft[] = "\x1b[1;5D";
constexpr char kCtrlRight[] = "\x1b[1;5C";
constexpr char kF1[] = "\x1bOP";
constexpr char kF2[] = "\x1bOQ";
constexpr char kInitCondensed[] = "\x1b@\x0f";
constexpr char kInitStandard[] = "\x1b@\x12";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A ".QSL" record: the printer initialisation as a line, then the label.
std::string Record(const std::string& init, const std::string& call, std::uint8_t size,
                   std::uint8_t rows) {
  LabelContent content{call, "12-03-26", "1200",   "14",  "SSB",
                       "59", "IC-7300",  "DIPOLE", "Ann", "DL1ABC"};
  return init + "\r\n" + WriteLabel(content, LabelShape{size, rows});
}

class LabelsE2eTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(StartWithHomeUser(session_, folder_.Path())) << Screen(); }

  std::string Screen() const { return session_ ? session_->ScreenText() : std::string(); }
  std::string QslFile() const { return ReadFile(folder_.Path() / "HOME.QSL"); }

  // Menu keys; the menus drop keys typed ahead when they close, so wait until they have.
  void Choose(const std::string& keys) {
    session_->SendKeys(keys);
    ASSERT_TRUE(session_->WaitForQuiet(kQuietMs, kWaitMs));
  }

  void ChooseFileTarget() {
    Choose(std::string(kCtrlRight) + "B\r");
    ASSERT_TRUE(session_->WaitForText("TARGET: FILE", kWaitMs)) << Screen();
  }

  // Answers the print question with yes and waits for the label's line. The first contact is
  // typed whole; after a print only the call is empty and the other fields carry over.
  void PrintContact(const std::string& call, int number) {
    session_->SendKeys(number == 1 ? call + "\r120326\r1200\r14\rSSB\r59\r"
                                   : call + "\r\r\r\r\r\r");
    ASSERT_TRUE(session_->WaitForText("Print this label ?", kWaitMs)) << Screen();
    session_->SendKeys("Y");
    std::string line = (number < 10 ? "  " : " ") + std::to_string(number) + ". " + call;
    ASSERT_TRUE(session_->WaitForText(line, kWaitMs)) << Screen();
    ASSERT_TRUE(session_->WaitForQuiet(kQuietMs, kWaitMs));
  }

  ScratchFolder folder_;
  std::optional<VtermSession> session_;
};

TEST_F(LabelsE2eTest, OneLabelOfEachSizeGoesIntoTheQslFile) {
  ChooseFileTarget();
  EXPECT_EQ(QslFile(), "") << "choosing FILE makes the file exist, empty";
  const char* letters = "ABCDE";
  const std::string selected[] = {"LABEL : 1 \" x 3.5 \"", "LABEL : 1.5\" x 3.5\"",
                                  "LABEL : 1 \" x 4 \"", "LABEL : 1.5 \" x 4 \"",
                                  "LABEL : 2 \" x 4 \""};
  // A comes last: each choice then changes the SELECTED panel, which is drawn only after the
  // menu has dropped the keys typed ahead, so the contact typed next reaches the form.
  const int order[] = {1, 2, 3, 4, 0};
  std::string expected;
  for (int n = 0; n < 5; ++n) {
    int size = order[n];
    Choose(kCtrlLeft + std::string(1, letters[size]) + "\r");
    ASSERT_TRUE(session_->WaitForText(selected[size], kWaitMs)) << Screen();
    std::string call = "Q" + std::to_string(n + 1) + "AA";
    PrintContact(call, n + 1);
    expected +=
        Record(size < 2 ? kInitCondensed : kInitStandard, call, static_cast<std::uint8_t>(size), 8);
  }
  // Size F: 8 rows (D) in STANDARD (A).
  Choose(std::string(kCtrlLeft) + "F\r");
  ASSERT_TRUE(session_->WaitForText(" ROW`s ", kWaitMs)) << Screen();
  Choose("D\r");
  ASSERT_TRUE(session_->WaitForText("B. CONDENSED", kWaitMs)) << Screen();
  Choose("A\r");
  ASSERT_TRUE(session_->WaitForText("LABEL : 8 ROW`s", kWaitMs)) << Screen();
  PrintContact("Q6AA", 6);
  expected += Record(kInitStandard, "Q6AA", 5, 8);
  EXPECT_EQ(QslFile(), expected);
}

TEST_F(LabelsE2eTest, UserSizeLabelsRepeatedAndListed) {
  Choose(std::string(kCtrlLeft) + "F\r");
  ASSERT_TRUE(session_->WaitForText(" ROW`s ", kWaitMs)) << Screen();
  Choose("H\r");  // 12 rows
  ASSERT_TRUE(session_->WaitForText("B. CONDENSED", kWaitMs)) << Screen();
  Choose("B\r");
  ASSERT_TRUE(session_->WaitForText("FONT  : CONDENSED", kWaitMs)) << Screen();
  EXPECT_NE(Screen().find("LABEL : 12 ROW`s"), std::string::npos) << Screen();
  ChooseFileTarget();

  PrintContact("Q1AA", 1);
  PrintContact("Q2BB", 2);
  session_->SendKeys(kF1);
  ASSERT_TRUE(session_->WaitUntil(
      [&] {
        return QslFile().size() > 0 && QslFile() == Record(kInitCondensed, "Q1AA", 5, 12) +
                                                        Record(kInitCondensed, "Q2BB", 5, 12) +
                                                        Record(kInitCondensed, "Q2BB", 5, 12);
      },
      kWaitMs))
      << "HOME.QSL holds:\n"
      << QslFile();

  session_->SendKeys(kF2);
  auto listOpen = [&] { return session_->TextAt(64, 2, 9) == " PRINTED "; };
  ASSERT_TRUE(session_->WaitUntil(listOpen, kWaitMs)) << Screen();
  // The window's rows arrive top to bottom: once the last one is there, all of them are.
  ASSERT_TRUE(
      session_->WaitUntil([&] { return session_->TextAt(59, 5, 9) == "  3. Q2BB"; }, kWaitMs))
      << Screen();
  EXPECT_EQ(session_->TextAt(59, 3, 9), "  1. Q1AA") << Screen();
  EXPECT_EQ(session_->TextAt(59, 4, 9), "  2. Q2BB") << Screen();
  EXPECT_EQ(session_->TextAt(59, 5, 9), "  3. Q2BB") << Screen();
  session_->SendKeys("x");
  ASSERT_TRUE(session_->WaitUntil([&] { return !listOpen(); }, kWaitMs)) << Screen();
}

}  // namespace
}  // namespace torven::e2e
