// Menu lines with hot letters, cell inversion and pick menus driven by key scripts.
#include "screen/menu.h"

#include <vector>

#include "screen/video_writer.h"
#include "support/test_platform.h"

namespace torven::testing {
namespace {

// Tests the hot letter lookup by itself, then menu lines, cell inversion and the two pick menus on
// the test platform's screen. The fixture draws four items in a window and keeps that grid in
// before_, so that comparing with it shows whether a menu has taken its bar away again. Key
// scripts are pressed beforehand; one that runs out makes the menu throw, which lets a test look
// at the bar in mid-menu.
constexpr std::uint8_t kText = 15;
constexpr std::uint8_t kHot = 11;
// The mask is XORed into an attribute, so applying it twice gives the first value back: 15 (0x0F)
// becomes 0x4F, then 0x0F again.
constexpr std::uint8_t kMask = 0x40;

// Positions count from 1, so 0 can mean no match. Only the key is raised, not the letters: 'a'
// becomes 'A' and misses the lower-case a in "aBC". '{' less 0x20 would be '[', so that case
// catches raising beyond z.
TEST(HotLetterPosTest, FindsTheFirstUpperCaseMatch) {
  struct Case {
    std::string_view letters;
    std::uint8_t ch;
    std::uint8_t pos;
  };
  for (Case c :
       {Case{"ABCB", 'B', 2}, Case{"ABCB", 'b', 2}, Case{"ABC", 'c', 3}, Case{"ABC", 'd', 0},
        Case{"aBC", 'a', 0}, Case{"aBC", 'A', 0}, Case{"[", '{', 0},  // only a-z are raised
        Case{"\x81", 0x9A, 0},  // code page 437 letters are not raised
        Case{"", 'A', 0}}) {
    EXPECT_EQ(HotLetterPos(c.letters, c.ch), c.pos) << c.letters << " " << c.ch;
  }
}

// A window at screen columns 11-40, rows 6-15, with four items on window rows 2 to 5.
class MenuTest : public PlatformTest {
 protected:
  MenuTest() {
    Video().cells.Fill(Cell{'.', 0x17});
    SetWindow(11, 6, 40, 15);
    WriteMenuItem(3, 2, "ALPHA", kText, kHot);
    WriteMenuItem(3, 3, "BRAVO", kText, kHot);
    WriteMenuItem(3, 4, "CHARLIE", kText, kHot);
    WriteMenuItem(3, 5, "BETA", kText, kHot);
    before_ = Video().cells;
  }

  // The item whose row carries the bar over window columns 2 to 19, or -1.
  int BarItem() const {
    int found = -1;
    for (int item = 0; item < 4; ++item) {
      bool lit = true;
      // Grid indexes count from 0: window column 2 is screen column 12, index 11, and item 0 on
      // window row 2 has row index 6.
      for (int x = 2; x <= 19; ++x)
        lit = lit && Video().cells.At(10 + x - 1, 6 + item).attr ==
                         (before_.At(10 + x - 1, 6 + item).attr ^ kMask);
      // A second lit row turns the result into 99, which no case expects, so a bar left behind on
      // an old item cannot pass unnoticed.
      if (lit) found = found < 0 ? item : 99;
    }
    return found;
  }

  std::uint8_t Pick(bool revert, int start) {
    return revert ? PickMenuRevert(2, 2, 20, 5, start, kMask, "ABCB")
                  : PickMenu(2, 2, 20, 5, start, kMask, "ABCB");
  }

  CellGrid before_;
};

TEST_F(MenuTest, MenuItemWritesItsHotLetterInItsOwnColour) {
  EXPECT_EQ(ScreenText(13, 9, 8), "CHARLIE.");
  EXPECT_EQ(ScreenAttrs(13, 9, 8), "\x0B\x0F\x0F\x0F\x0F\x0F\x0F\x17");
  WriteMenuItem(3, 6, "", kText, kHot);
  WriteMenuItem(30, 7, "XY", kText, kHot);  // the rest is cut at the window's edge
  EXPECT_EQ(ScreenText(40, 12, 2), "X.");
  EXPECT_EQ(ScreenText(13, 11, 1), ".");
}

TEST_F(MenuTest, InvertCellFlipsTheMaskAndLeavesTheCursorThere) {
  InvertCell(5, 3, kMask);
  EXPECT_EQ(ScreenCell(15, 8), (Cell{'A', kText ^ kMask}));
  EXPECT_EQ(CursorColumn(), 5);
  EXPECT_EQ(CursorRow(), 3);
  InvertCell(5, 3, kMask);
  EXPECT_TRUE(Video().cells == before_);
}

TEST_F(MenuTest, InvertCellOutsideTheWindowTouchesNothing) {
  MoveCursor(4, 4);
  for (auto [x, y] : {std::pair{0, 1}, {31, 1}, {1, 0}, {1, 11}}) InvertCell(x, y, kMask);
  EXPECT_TRUE(Video().cells == before_);
  EXPECT_EQ(CursorColumn(), 4);
  EXPECT_EQ(CursorRow(), 4);
}

struct PickCase {
  const char* name;
  KeyScript keys;
  int start;
  std::uint8_t pick;    // PickMenu's result
  std::uint8_t revert;  // PickMenuRevert's result
};

// On ESC PickMenu gives 255 and PickMenuRevert the start as it was passed, so -1 comes back as the
// byte 255. A start of 9 is held to item 3, hence 2 after one step up. In "letter then arrows" the
// item goes 3, 2, 3, 0, 1.
TEST_F(MenuTest, PickMenusFollowTheirKeyScripts) {
  const PickCase cases[] = {
      {"enter at start", Keys(kEnter), 1, 1, 1},
      {"down", Keys(kDown, kEnter), 0, 1, 1},
      {"up", Keys(kUp, kEnter), 2, 1, 1},
      {"no wrap at the top", Keys(kUp, kUp, kEnter), 0, 0, 0},
      {"no wrap at the bottom", Keys(kDown, kDown, kDown, kDown, kDown, kEnter), 0, 3, 3},
      {"upper-case hot letter", Keys("C", kEnter), 0, 2, 2},
      {"lower-case hot letter", Keys("c", kEnter), 3, 2, 2},
      {"first of two equal letters", Keys("b", kEnter), 3, 1, 1},
      {"letter then arrows", Keys("c", kDown, "a", kDown, kEnter), 3, 1, 1},
      {"other keys are ignored", Keys("x ", kLeft, kRight, kF1, kEnter), 2, 2, 2},
      {"modified F keys are ignored", Keys(kShiftF3, kCtrlF3, kAltF3, kEnter), 2, 2, 2},
      {"an extended key is no hot letter", Keys(Extended('C'), kEnter), 0, 0, 0},
      {"ESC", Keys(kEsc), 2, 255, 2},
      {"ESC after moving", Keys(kDown, "a", kEsc), 2, 255, 2},
      {"start below 0", Keys(kEnter), 255, 0, 0},
      {"start below 0 then ESC", Keys(kDown, kEsc), -1, 255, 255},
      {"start beyond the last item", Keys(kUp, kEnter), 9, 2, 2},
  };
  for (const PickCase& c : cases) {
    for (bool revert : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.name << (revert ? " (revert)" : ""));
      // A shape other than 6 to 7 is set first, so the checks below show that the menu sets that
      // shape itself and does not hand back the caller's.
      SetCursorShape(0, 31);
      devices.Press(c.keys);
      EXPECT_EQ(Pick(revert, c.start), revert ? c.revert : c.pick);
      EXPECT_TRUE(Video().cells == before_);
      EXPECT_EQ(Video().cursor.startLine, 6);
      EXPECT_EQ(Video().cursor.endLine, 7);
      EXPECT_EQ(devices.KeysLeft(), 0u);
    }
  }
}

// A script that runs out mid-menu leaves the bar where the keys so far have put it.
TEST_F(MenuTest, BarFollowsTheKeysWithTheCursorHidden) {
  struct Case {
    KeyScript keys;
    int start;
    int bar;
  };
  for (const Case& c : {Case{Keys(), 2, 2}, Case{Keys(), 200, 0}, Case{Keys("b"), 0, 1},
                        Case{Keys("c", kUp), 0, 1}, Case{Keys(kDown, kDown, kDown, kDown), 1, 3}}) {
    // The throw leaves the bar on the screen; without this reset BarItem could find the last
    // case's bar as well.
    Video().cells = before_;
    devices.Press(c.keys);
    EXPECT_THROW(PickMenu(2, 2, 20, 5, c.start, kMask, "ABCB"), KeysExhausted);
    EXPECT_EQ(BarItem(), c.bar) << "start " << c.start << ", " << c.keys.size() << " keys";
    EXPECT_EQ(Video().cursor.startLine, 0x20);
  }
}

}  // namespace
}  // namespace torven::testing
