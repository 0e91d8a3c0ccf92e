// Recording printed calls up to the list's capacity, and the F2 view with its pauses.
#include "records/printed_calls_view.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "screen/popup.h"
#include "support/close_popups.h"
#include "support/test_platform.h"

namespace torven::testing {
namespace {

constexpr std::uint8_t kTitleAttr = 12;
constexpr std::uint8_t kFrameAttr = 14;
constexpr std::uint8_t kViewAttr = 0x1F;  // the attribute in force when the view opens
const std::string kPauseLine = "   ...more \x19\x19\x19";

class PrintedCallsTest : public PlatformTest {
 protected:
  PrintedCallsTest() {
    Video().cells.Fill(Cell{'.', 0x17});
    CurrentAttr = kViewAttr;
    before_ = Video().cells;
  }
  ~PrintedCallsTest() override { CloseAllPopups(); }

  void Print(std::string_view call) { RecordPrintedCall(*printed_, call); }
  void PrintNumbered(int count) {
    for (int k = 1; k <= count; ++k) Print("K" + std::to_string(k));
  }
  void PressKeys(int count) { devices.Type(std::string(static_cast<std::size_t>(count), ' ')); }
  // Shows the list with keys keys scripted; true when the view waited for one more.
  bool ShowWithKeys(int keys) {
    Video().cells = before_;
    PressKeys(keys);
    try {
      ShowPrintedCalls(*printed_);
    } catch (const KeysExhausted&) {
      return true;
    }
    return false;
  }

  // Row y (1-based) of the view's interior, at screen columns 59 to 77.
  static std::string Line(int y) { return ScreenText(59, 2 + y, 19); }
  // The line of entry j with the call "K" and its number.
  static std::string Entry(int j) {
    std::string number = std::to_string(j);
    if (number.size() < 3) number.insert(0, 3 - number.size(), ' ');
    return Padded(number + ". K" + std::to_string(j));
  }
  static std::string Padded(std::string text) {
    text.resize(19, ' ');
    return text;
  }

  std::unique_ptr<PrintedCalls> printed_ = std::make_unique<PrintedCalls>();
  CellGrid before_;
};

TEST_F(PrintedCallsTest, RecordingNumbersEveryLabelUpToTheCapacity) {
  Print("Q1AA");
  Print("");
  Print("DL1ABC/PORTABLE");  // longer than a call field: cut to 13
  EXPECT_EQ(printed_->PrintedCount, 3);
  EXPECT_EQ(printed_->Calls[0], "Q1AA");
  EXPECT_EQ(printed_->Calls[1], "");
  EXPECT_EQ(printed_->Calls[2], "DL1ABC/PORTAB");

  for (int k = 4; k <= kPrintedCallsMax; ++k) Print("K" + std::to_string(k));
  EXPECT_EQ(printed_->PrintedCount, kPrintedCallsMax);
  EXPECT_EQ(printed_->Calls[kPrintedCallsMax - 1], "K1500");
  Print("LATE");
  EXPECT_EQ(printed_->PrintedCount, kPrintedCallsMax);
  EXPECT_EQ(printed_->Calls[kPrintedCallsMax - 1], "K1500");
}

TEST_F(PrintedCallsTest, NothingPrintedOpensNothingAndReadsNoKey) {
  devices.Type(" ");
  for (std::int16_t count : std::initializer_list<std::int16_t>{0, -1}) {
    printed_->PrintedCount = count;
    ShowPrintedCalls(*printed_);
    EXPECT_EQ(devices.KeysLeft(), 1u);
    EXPECT_EQ(PopupTop, nullptr);
    EXPECT_TRUE(Video().cells == before_);
  }
}

TEST_F(PrintedCallsTest, ThreeCallsFillAWindowOfThreeRows) {
  Print("Q1AA");
  Print("Q2BB");
  Print("Q3CC");
  ASSERT_TRUE(ShowWithKeys(0));
  // Window (58,2)-(78,6): W = 21, the title from window column 7.
  EXPECT_EQ(ScreenText(58, 2, 21), "\xC9\xCD\xCD\xCD\xCD\xCD PRINTED \xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(ScreenAttrs(64, 2, 9), std::string(9, kTitleAttr));
  EXPECT_EQ(ScreenCell(58, 2).attr, kFrameAttr);
  EXPECT_EQ(ScreenText(58, 6, 21), "\xC8" + std::string(19, '\xCD') + "\xBC");
  EXPECT_EQ(ScreenText(58, 7, 21), std::string(21, '.'));
  EXPECT_EQ(Line(1), Padded("  1. Q1AA"));
  EXPECT_EQ(Line(2), Padded("  2. Q2BB"));
  EXPECT_EQ(Line(3), Padded("  3. Q3CC"));
  EXPECT_EQ(ScreenAttrs(59, 3, 19), std::string(19, kViewAttr));
  CloseAllPopups();

  // Any key closes the window and gives back the screen.
  EXPECT_FALSE(ShowWithKeys(1));
  EXPECT_EQ(devices.KeysLeft(), 0u);
  EXPECT_EQ(PopupTop, nullptr);
  EXPECT_TRUE(Video().cells == before_);
}

TEST_F(PrintedCallsTest, AnEmptyCallTakesANumberButNoLine) {
  Print("Q1AA");
  Print("");
  Print("Q3CC");
  ASSERT_TRUE(ShowWithKeys(0));
  EXPECT_EQ(ScreenText(58, 6, 1), "\xC8");
  EXPECT_EQ(Line(1), Padded("  1. Q1AA"));
  EXPECT_EQ(Line(2), Padded("  3. Q3CC"));
  EXPECT_EQ(Line(3), Padded(""));
}

TEST_F(PrintedCallsTest, TwentyFiveCallsPauseAfterEighteen) {
  PrintNumbered(25);
  ASSERT_TRUE(ShowWithKeys(0));
  EXPECT_EQ(ScreenText(58, 23, 1), "\xC8");  // the window runs from row 2 to row 23
  for (int y = 1; y <= 18; ++y) EXPECT_EQ(Line(y), Entry(y));
  EXPECT_EQ(Line(19), Padded(kPauseLine));
  EXPECT_EQ(Line(20), Padded(""));
  CloseAllPopups();

  // After the key entries 19 to 25 follow below the pause line, the list moving up.
  ASSERT_TRUE(ShowWithKeys(1));
  EXPECT_EQ(Line(1), Entry(7));
  EXPECT_EQ(Line(12), Entry(18));
  EXPECT_EQ(Line(13), Padded(kPauseLine));
  EXPECT_EQ(Line(14), Entry(19));
  EXPECT_EQ(Line(20), Entry(25));
  CloseAllPopups();

  EXPECT_FALSE(ShowWithKeys(2));
  EXPECT_TRUE(Video().cells == before_);
}

// The numbers of the entries shown before the pauses of a list: each later page holds 19 lines
// above the pause line in the window's last row, however many empty entries lie between them.
TEST_F(PrintedCallsTest, LaterPausesShowNineteenLinesWithOrWithoutEmptyEntries) {
  for (bool withEmpties : {false, true}) {
    *printed_ = PrintedCalls{};
    std::vector<int> shown;
    for (int j = 1; j <= 100; ++j) {
      bool empty = withEmpties && j % 3 == 0;
      Print(empty ? "" : "K" + std::to_string(j));
      if (!empty) shown.push_back(j);
    }
    // Two keys pass the first and second pause; the view waits at the third.
    ASSERT_TRUE(ShowWithKeys(2));
    for (int y = 1; y <= 19; ++y) {
      int j = shown.at(static_cast<std::size_t>(37 + y - 1));
      EXPECT_EQ(Line(y), Entry(j)) << withEmpties << " row " << y;
    }
    EXPECT_EQ(Line(20), Padded(kPauseLine)) << withEmpties;
    CloseAllPopups();
  }
}

TEST_F(PrintedCallsTest, NumbersFromOneThousandAreWider) {
  for (int j = 1; j <= 1000; ++j) Print(j >= 999 ? "K" + std::to_string(j) : "");
  ASSERT_TRUE(ShowWithKeys(0));
  EXPECT_EQ(Line(1), Entry(999));
  EXPECT_EQ(Line(2), Entry(1000));
  EXPECT_EQ(Line(3), Padded(""));
}

}  // namespace
}  // namespace torven::testing

namespace torven::testing {
namespace {

// An arrow or function key closing the view, or answering its pause, is taken whole: no scan code
// is left behind to end the next wait early or to be typed into the form as a letter.
TEST_F(PrintedCallsTest, ExtendedKeysAreTakenWhole) {
  PrintNumbered(25);
  devices.Press(kDown);  // answers the pause
  try {
    ShowPrintedCalls(*printed_);
    FAIL() << "the view closed without waiting for its last key";
  } catch (const KeysExhausted&) {
  }
  EXPECT_EQ(Line(20), Entry(25));
  CloseAllPopups();

  devices.Press(kDown);
  devices.Press(kUp);  // closes it
  ShowPrintedCalls(*printed_);
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(Video().cells, before_);
}

}  // namespace
}  // namespace torven::testing
