// The console: windows, attributes, output with wrapping and scrolling, keys and lines.
#include "console/console.h"

#include "process/halt.h"
#include "support/expect_halt.h"
#include "support/test_platform.h"

namespace torven::testing {
namespace {

using ConsoleTest = PlatformTest;

// The corners count from 0, so the last cell of the 80 by 25 screen is 79, 24, while SetWindow and
// the cursor functions count from 1.
TEST_F(ConsoleTest, StartsWithWholeScreenAndPowerOnAttribute) {
  EXPECT_EQ(WindowTopLeft, (ScreenCorner{0, 0}));
  EXPECT_EQ(WindowBottomRight, (ScreenCorner{79, 24}));
  EXPECT_EQ(StartAttr, 0x07);
  EXPECT_EQ(CurrentAttr, 0x07);
}

// 0x9E is blink (0x80), background 1 and foreground 14. Without the blink bit it is 0x1E.
// InitConsole is called again because the fixture's console had started before the cell was
// changed.
TEST_F(ConsoleTest, StartAttrDropsBlinkOfCellUnderCursor) {
  Video().cells.At(0, 0).attr = 0x9E;
  InitConsole();
  EXPECT_EQ(StartAttr, 0x1E);
  EXPECT_EQ(CurrentAttr, 0x1E);
}

// The cases in turn: column 0, row 0, left beyond right, top beyond bottom, right edge 81 and
// bottom edge 26.
TEST_F(ConsoleTest, SetWindowIgnoresRectanglesOffTheScreen) {
  struct Case {
    int x1, y1, x2, y2;
  };
  for (Case c : {Case{0, 1, 10, 10}, Case{1, 0, 10, 10}, Case{11, 1, 10, 10}, Case{1, 11, 10, 10},
                 Case{1, 1, 81, 10}, Case{1, 1, 10, 26}}) {
    // A good window is set before each bad one, so an ignored call shows as the corners 4, 5 and
    // 19, 8 left unchanged.
    SetWindow(5, 6, 20, 9);
    SetWindow(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(WindowTopLeft, (ScreenCorner{4, 5})) << c.x1 << "," << c.y1;
    EXPECT_EQ(WindowBottomRight, (ScreenCorner{19, 8}));
  }
  // A window of a single cell, here the last of the screen, is still accepted.
  SetWindow(80, 25, 80, 25);
  EXPECT_EQ(WindowTopLeft, (ScreenCorner{79, 24}));
}

// Cursor positions are relative to the window, which is 10 columns by 3 rows here. A move outside
// is dropped whole and not clamped to the edge: after (11, 1) the cursor is still at 10, 3.
TEST_F(ConsoleTest, SetWindowPutsCursorTopLeftAndMoveCursorStaysInside) {
  SetWindow(10, 5, 19, 7);
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 1);
  MoveCursor(10, 3);
  EXPECT_EQ(CursorColumn(), 10);
  EXPECT_EQ(CursorRow(), 3);
  for (auto [x, y] : {std::pair{0, 1}, {11, 1}, {1, 0}, {1, 4}}) {
    MoveCursor(x, y);
    EXPECT_EQ(CursorColumn(), 10);
    EXPECT_EQ(CursorRow(), 3);
  }
}

TEST_F(ConsoleTest, ForegroundAndBackgroundKeepTheOtherBits) {
  CurrentAttr = 0x00;
  // 12 is 1100 in binary; its low three bits give 4, which goes into bits 4 to 6 as 0x40.
  SetBackground(12);  // only the low three bits count: red
  EXPECT_EQ(CurrentAttr, 0x40);
  SetForeground(14);
  EXPECT_EQ(CurrentAttr, 0x4E);
  SetForeground(31);  // above 15: 15 with blink
  EXPECT_EQ(CurrentAttr, 0xCF);
  // The blink bit survives a change of background: 0xCF keeps 0x8F and takes 0x10, which makes
  // 0x9F.
  SetBackground(1);
  EXPECT_EQ(CurrentAttr, 0x9F);
  SetForeground(2);  // 15 or below clears blink
  EXPECT_EQ(CurrentAttr, 0x12);
  ResetAttr();
  EXPECT_EQ(CurrentAttr, StartAttr);
}

// The rows are read one column wider than the window on both sides, so the 0x07 at each end proves
// that the cells beside it were left alone. The cursor is moved away first so that its return to
// 1, 1 is seen.
TEST_F(ConsoleTest, ClearWindowBlanksOnlyTheWindowInCurrentAttr) {
  SetWindow(3, 2, 5, 3);
  CurrentAttr = 0x1F;
  MoveCursor(2, 2);
  ClearWindow();
  EXPECT_EQ(ScreenText(2, 2, 5), "     ");
  EXPECT_EQ(ScreenAttrs(2, 2, 5), "\x07\x1F\x1F\x1F\x07");
  EXPECT_EQ(ScreenAttrs(3, 4, 3), "\x07\x07\x07");
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 1);
}

TEST_F(ConsoleTest, WriteTextWrapsAtTheWindowEdgeAndScrollsAtItsBottom) {
  SetWindow(11, 3, 14, 4);  // 4 x 2
  CurrentAttr = 0x1E;
  WriteText("ABCDEFG");
  EXPECT_EQ(ScreenText(11, 3, 4), "ABCD");
  EXPECT_EQ(ScreenText(11, 4, 4), "EFG ");
  // The scroll does not wait for a next character, so the cursor is already at the start of an
  // empty bottom row, which is filled in the current attribute.
  WriteText("H");  // the bottom-right cell: the window scrolls at once
  EXPECT_EQ(ScreenText(11, 3, 4), "EFGH");
  EXPECT_EQ(ScreenText(11, 4, 4), "    ");
  EXPECT_EQ(ScreenAttrs(11, 4, 4), "\x1E\x1E\x1E\x1E");
  EXPECT_EQ(ScreenText(10, 3, 1), " ");  // nothing outside the window moved
  EXPECT_EQ(ScreenText(15, 3, 1), " ");
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 2);
}

// Carriage return changes only the column and line feed only the row: after "ab\rX" the cursor is
// in column 2, and the line feed leaves it there in row 2.
TEST_F(ConsoleTest, ControlCharactersMoveTheCursorAndOtherBytesAreGlyphs) {
  SetWindow(1, 1, 10, 3);
  WriteText("ab\rX");
  EXPECT_EQ(ScreenText(1, 1, 2), "Xb");
  WriteText("\n");
  EXPECT_EQ(CursorColumn(), 2);
  EXPECT_EQ(CursorRow(), 2);
  WriteText("\b\b\bY");  // backspace stops at column 1
  EXPECT_EQ(ScreenText(1, 2, 1), "Y");
  // The length is given because the text contains a zero byte, at which a plain literal would end.
  WriteText(std::string("\x18\x1B\x00\x7F", 4));
  EXPECT_EQ(ScreenText(2, 2, 4), std::string("\x18\x1B\x00\x7F", 4));
}

TEST_F(ConsoleTest, LineEndOnTheBottomRowScrolls) {
  SetWindow(1, 1, 5, 2);
  WriteText("one");
  WriteLineEnd();
  WriteText("two");
  WriteLineEnd();
  EXPECT_EQ(ScreenText(1, 1, 5), "two  ");
  EXPECT_EQ(ScreenText(1, 2, 5), "     ");
  EXPECT_EQ(CursorRow(), 2);
}

// The cursor must stay in column 1, or a bell within a text would leave a gap.
TEST_F(ConsoleTest, BellSoundsAndWritesNothing) {
  WriteText("\a");
  EXPECT_EQ(devices.Tones().size(), 1u);
  EXPECT_EQ(ScreenText(1, 1, 1), " ");
  EXPECT_EQ(CursorColumn(), 1);
}

// The width is a minimum: 7 in width 3 gets two blanks, while 1000 in width 3 is written in full.
TEST_F(ConsoleTest, WriteNumberRightAlignsAndWidensForMoreDigits) {
  WriteNumber(7, 3);
  WriteNumber(1000, 3);
  WriteNumber(-5, 0);
  EXPECT_EQ(ScreenText(1, 1, 9), "  71000-5");
}

// One press of an extended key takes two calls of WaitKey, so a caller that reads the 0 must read
// once more or take the scan code for a character.
TEST_F(ConsoleTest, ExtendedKeyReadsAsZeroThenScanCode) {
  devices.Type("a");
  devices.Press(kUp);
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(WaitKey(), 'a');
  EXPECT_EQ(WaitKey(), 0);
  EXPECT_TRUE(KeyWaiting());  // the pending scan code counts as a waiting key
  EXPECT_EQ(WaitKey(), kScanUp);
  EXPECT_FALSE(KeyWaiting());
}

// The window's first cell is 5, 5 on the screen and so 4, 4 counted from 0. Nothing but WaitKey is
// called after the window is set, so the shown cursor can only come from it.
TEST_F(ConsoleTest, WaitKeyShowsTheScreenBeforeBlocking) {
  SetWindow(5, 5, 20, 10);
  devices.Type("x");
  WaitKey();
  EXPECT_EQ(devices.ShownCursor().column, 4);
  EXPECT_EQ(devices.ShownCursor().row, 4);
}

TEST_F(ConsoleTest, CtrlCEchoesAndEndsWithCode255) {
  devices.Press(kBreak);
  ProgramHalt halt = ExpectHalt([] { WaitKey(); });
  EXPECT_EQ(halt.code, 255);
  EXPECT_EQ(halt.message, "^C");
  EXPECT_EQ(ScreenText(1, 1, 3), "^C ");
  // The echo ends its line, so what is written after the end does not run on behind "^C".
  EXPECT_EQ(CursorRow(), 2);
}

// Traced: "ab" less one is "a", then c, d and e fill the four places, and f and g are dropped. The
// left arrow, 0x1A and Esc change neither the text nor the screen.
TEST_F(ConsoleTest, ReadLineEchoesErasesAndStopsAtItsMaximum) {
  devices.Type("ab");
  devices.Press(kBackspace);
  devices.Type("cdefg");
  devices.Press(kLeft);
  devices.Press(Keys(Char(0x1A), kEsc));  // control bytes are not taken
  devices.Press(kEnter);
  EXPECT_EQ(ReadLine(4), "acde");
  EXPECT_EQ(ScreenText(1, 1, 5), "acde ");
  EXPECT_EQ(CursorRow(), 2);
  EXPECT_EQ(CursorColumn(), 1);
}

TEST_F(ConsoleTest, PauseAndTonesRunOnTheClock) {
  Tone(200);
  Pause(100);
  ToneOff();
  ASSERT_EQ(devices.Tones().size(), 1u);
  EXPECT_EQ(devices.Tones()[0], (ToneRecord{200, 0, 100}));
  // The test platform records the sleep, and the tone's 100 follows from the pause between Tone
  // and ToneOff.
  EXPECT_EQ(devices.Sleeps(), std::vector<std::uint32_t>{100});
}

}  // namespace
}  // namespace torven::testing
