// The error box: its geometry for short, empty and over-long messages, and that only ESC ends it.
#include "screen/error_box.h"

#include <algorithm>
#include <string>

#include "screen/popup.h"
#include "support/close_popups.h"
#include "support/test_platform.h"

namespace torven::testing {
namespace {

constexpr std::uint8_t kWhiteOnRed = 0x4F;
constexpr std::uint8_t kYellowOnRed = 0x4E;

std::string Repeat(std::uint8_t byte, int count) {
  return std::string(static_cast<std::size_t>(count), static_cast<char>(byte));
}

// Writes text into line from index at, cut at the line's end.
void Overwrite(std::string& line, std::size_t at, std::string_view text) {
  // The bound is checked for each character, so text that starts beyond the end of the line writes
  // nothing.
  for (std::size_t i = 0; i < text.size() && at + i < line.size(); ++i) line[at + i] = text[i];
}

// Sets up a window, cursor position and attribute unlike the box's own, so the tests can see that
// it ignores them while drawing and puts them back afterwards. The snapshot in before_ is taken
// last.
class ErrorBoxTest : public PlatformTest {
 protected:
  ErrorBoxTest() {
    Video().cells.Fill(Cell{'.', 0x17});
    SetWindow(5, 5, 60, 20);
    MoveCursor(3, 4);
    CurrentAttr = 0x2A;
    before_ = Video().cells;
  }
  ~ErrorBoxTest() override { CloseAllPopups(); }

  // Runs ShowError until the key script runs out, leaving the box on the screen.
  void ShowUntilKeysRunOut(std::string_view message) {
    // The exception comes from the box's wait for a key, so what it drew is still there to check.
    EXPECT_THROW(ShowError(message), KeysExhausted);
  }

  CellGrid before_;
};

TEST_F(ErrorBoxTest, PrinterErrorBoxGeometry) {
  // Seventeen characters widen the narrowest box by 9 columns on each side: its frame moves from
  // columns 32 and 48 to 23 and 57.
  ShowUntilKeysRunOut(" Printer error - ");
  EXPECT_EQ(ScreenCell(23, 12), (Cell{DoubleFrame.TopLeft(), kYellowOnRed}));
  EXPECT_EQ(ScreenCell(57, 14), (Cell{DoubleFrame.BottomRight(), kYellowOnRed}));
  EXPECT_EQ(ScreenCell(22, 13), (Cell{'.', 0x17}));
  EXPECT_EQ(ScreenCell(58, 13), (Cell{'.', 0x17}));
  EXPECT_EQ(ScreenText(38, 12, 5), "Error");
  EXPECT_EQ(ScreenAttrs(38, 12, 5), Repeat(kWhiteOnRed, 5));
  EXPECT_EQ(ScreenCell(37, 12).ch, DoubleFrame.Top());
  EXPECT_EQ(ScreenText(24, 13, 33), "   Printer error - Press  ESC.   ");
  EXPECT_EQ(ScreenText(26, 13, 23), " Printer error - Press ");
  // Message and "Press " fill columns 26 to 48; column 49 is a gap, which puts the yellow ESC. at
  // 50.
  EXPECT_EQ(ScreenAttrs(24, 13, 26), Repeat(kWhiteOnRed, 26));  // blanks, text and column 49
  EXPECT_EQ(ScreenCell(49, 13), (Cell{' ', kWhiteOnRed}));
  EXPECT_EQ(ScreenText(50, 13, 4), "ESC.");
  EXPECT_EQ(ScreenAttrs(50, 13, 4), Repeat(kYellowOnRed, 4));
  EXPECT_EQ(ScreenAttrs(54, 13, 3), Repeat(kWhiteOnRed, 3));
  EXPECT_EQ(Video().cursor.startLine, 0x20);  // hidden while it waits
}

TEST_F(ErrorBoxTest, EmptyMessageGivesTheNarrowestBox) {
  ShowUntilKeysRunOut("");
  EXPECT_EQ(ScreenCell(32, 12).ch, DoubleFrame.TopLeft());
  EXPECT_EQ(ScreenCell(48, 14).ch, DoubleFrame.BottomRight());
  EXPECT_EQ(ScreenCell(31, 13).ch, '.');
  EXPECT_EQ(ScreenText(33, 13, 15), "  Press  ESC.  ");  // interior columns 1 to 15
}

TEST_F(ErrorBoxTest, LongMessagesSpanColumns1To79AndAreCut) {
  // At 61 characters half the length, rounded up, is 31, and the left frame reaches 32 - 31 = 1.
  // 62 gives the same width, and longer messages may not widen the box further.
  for (int length : {61, 62, 100, 300}) {
    SCOPED_TRACE(length);
    Video().cells = before_;
    std::string message;
    for (int i = 0; i < length; ++i) message += static_cast<char>('A' + i % 26);
    ShowUntilKeysRunOut(message);
    EXPECT_EQ(ScreenCell(1, 12).ch, DoubleFrame.TopLeft());
    EXPECT_EQ(ScreenCell(79, 12).ch, DoubleFrame.TopRight());
    EXPECT_EQ(ScreenCell(80, 13), (Cell{'.', 0x17}));
    EXPECT_EQ(ScreenCell(79, 13).ch, DoubleFrame.Right());
    std::string interior(77, ' ');
    Overwrite(interior, 2, message + "Press ");
    // ESC. is placed by the message length, capped at 255. For 61 it starts at index 70 and is
    // visible; for 100 it would start at 109, beyond the 77 columns, and is cut off.
    Overwrite(interior, static_cast<std::size_t>(std::min(length, 255)) + 9, "ESC.");
    EXPECT_EQ(ScreenText(2, 13, 77), interior);
    CloseAllPopups();
    // The next round starts from the fixture's window again.
    SetWindow(5, 5, 60, 20);
  }
}

TEST_F(ErrorBoxTest, OnlyEscEndsItAndEverythingComesBack) {
  devices.Type("x\r ");
  devices.Press(kF1);  // its second half, 59, is no ESC
  devices.Press(kUp);
  devices.Press(kEsc);
  // Typed behind the ESC, these five characters must still be waiting afterwards.
  devices.Type("after");
  SetCursorShape(0, 31);
  ShowError(" Printer error - ");
  EXPECT_EQ(devices.KeysLeft(), 5u);
  EXPECT_TRUE(Video().cells == before_);
  // The corners count from 0, so the window set as 5, 5 to 60, 20 is stored as 4, 4 to 59, 19.
  EXPECT_EQ(WindowTopLeft, (ScreenCorner{4, 4}));
  EXPECT_EQ(WindowBottomRight, (ScreenCorner{59, 19}));
  EXPECT_EQ(CursorColumn(), 3);
  EXPECT_EQ(CursorRow(), 4);
  EXPECT_EQ(CurrentAttr, 0x2A);
  EXPECT_EQ(Video().cursor.startLine, 6);
  EXPECT_EQ(Video().cursor.endLine, 7);
  EXPECT_FALSE(PopupTop);
}

TEST_F(ErrorBoxTest, ExtendedKeyWithScanCode1BhEndsItToo) {
  // An extended key arrives as 0 and then its scan code, and a second half of 1Bh looks the same
  // as the ESC character.
  devices.Press(Extended(kKeyEsc));
  ShowError("x");
  EXPECT_EQ(devices.KeysLeft(), 0u);
  EXPECT_TRUE(Video().cells == before_);
}

}  // namespace
}  // namespace torven::testing
