// Pop-up windows: frames and titles, the stack's active and inactive frames, and giving back
// the screen, window, cursor and attribute beneath.
#include "screen/popup.h"

#include <string>

#include "support/close_popups.h"
#include "support/test_platform.h"

namespace torven::testing {
namespace {

// A screen where every cell differs from its neighbours in character and attribute.
void PaintPattern() {
  // The attribute sum is cut to a byte, but one column still changes it by 7 and one row by 3, so
  // cells put back one place off are noticed.
  for (int row = 0; row < CellGrid::kRows; ++row)
    for (int column = 0; column < CellGrid::kColumns; ++column)
      Video().cells.At(column, row) = Cell{static_cast<std::uint8_t>('a' + (column + row) % 26),
                                           static_cast<std::uint8_t>(column * 7 + row * 3)};
}

std::string Glyphs(std::uint8_t ch, int count) {
  return std::string(static_cast<std::size_t>(count), static_cast<char>(ch));
}
std::string Attrs(std::uint8_t attr, int count) {
  return Glyphs(attr, count);
}

// The member initialisers read the live console state whenever an object is made. Declaring one
// takes a snapshot, so it must stand before the call to be measured, and a fresh ConsoleSnapshot{}
// in a comparison is the state at that moment.
struct ConsoleSnapshot {
  ScreenCorner topLeft = WindowTopLeft;
  ScreenCorner bottomRight = WindowBottomRight;
  CursorState cursor = Video().cursor;
  std::uint8_t attr = CurrentAttr;
  friend bool operator==(const ConsoleSnapshot&, const ConsoleSnapshot&) = default;
};

class PopupTest : public PlatformTest {
 protected:
  PopupTest() { PaintPattern(); }
  // Some tests end with windows open, and a failed ASSERT can leave others. Closing them here,
  // before the base fixture is torn down, keeps them from the next test.
  ~PopupTest() override { CloseAllPopups(); }

  // The frame of the 1-based screen rectangle, with title over the top line from titleColumn.
  static void ExpectFrame(int x1, int y1, int x2, int y2, const FrameChars& frame,
                          std::string_view title, int titleColumn, std::uint8_t titleAttr,
                          std::uint8_t frameAttr) {
    int width = x2 - x1 + 1;
    std::string top = static_cast<char>(frame.TopLeft()) + Glyphs(frame.Top(), width - 2) +
                      static_cast<char>(frame.TopRight());
    std::string topAttrs = Attrs(frameAttr, width);
    // The title replaces as many frame characters, so the expected line keeps its width: title
    // column 28 in a frame from column 10 is offset 18. The title has to fit between the corners
    // for this to hold.
    top.replace(static_cast<std::size_t>(titleColumn - x1), title.size(), title);
    topAttrs.replace(static_cast<std::size_t>(titleColumn - x1), title.size(),
                     Attrs(titleAttr, static_cast<int>(title.size())));
    EXPECT_EQ(ScreenText(x1, y1, width), top);
    EXPECT_EQ(ScreenAttrs(x1, y1, width), topAttrs);
    // Only the two side cells of each row are checked, so this also suits a window with text or
    // another window inside it.
    for (int row = y1 + 1; row < y2; ++row) {
      EXPECT_EQ(ScreenCell(x1, row), (Cell{frame.Left(), frameAttr})) << "row " << row;
      EXPECT_EQ(ScreenCell(x2, row), (Cell{frame.Right(), frameAttr})) << "row " << row;
    }
    EXPECT_EQ(ScreenText(x1, y2, width), static_cast<char>(frame.BottomLeft()) +
                                             Glyphs(frame.Bottom(), width - 2) +
                                             static_cast<char>(frame.BottomRight()));
    EXPECT_EQ(ScreenAttrs(x1, y2, width), Attrs(frameAttr, width));
  }
};

constexpr std::uint8_t kTitleA = 0x1F;
constexpr std::uint8_t kFrameA = 0x1B;
constexpr std::uint8_t kTitleB = 0x2F;
constexpr std::uint8_t kFrameB = 0x2A;

TEST_F(PopupTest, TwoNestedWindowsSwapFramesAndGiveBackEverything) {
  SetWindow(3, 3, 70, 20);
  MoveCursor(5, 6);
  CurrentAttr = 0x34;
  const CellGrid beforeA = Video().cells;
  const ConsoleSnapshot callerA;

  OpenPopup(10, 5, 50, 15, " ONE ", kTitleA, kFrameA);
  ExpectFrame(10, 5, 50, 15, DoubleFrame, " ONE ", 28, kTitleA, kFrameA);  // 10 + (41 - 5) / 2
  // Corners count from 0 and bound the interior: screen columns 11 to 49 and rows 6 to 14 become
  // 10 to 48 and 5 to 13.
  EXPECT_EQ(WindowTopLeft, (ScreenCorner{10, 5}));
  EXPECT_EQ(WindowBottomRight, (ScreenCorner{48, 13}));
  EXPECT_EQ(Video().cursor.column, 9);  // on the rectangle's top-left corner
  EXPECT_EQ(Video().cursor.row, 4);
  EXPECT_EQ(CurrentAttr, 0x34);
  EXPECT_EQ(ScreenCell(11, 6), beforeA.At(10, 5));  // the interior is not cleared

  // From here the window, cursor and attribute are all made to differ from callerA, so a close
  // that gave back the wrong level's state would fail a comparison.
  CurrentAttr = 0x17;
  ClearWindow();
  WriteText("inside A");
  MoveCursor(3, 4);
  const CellGrid beforeB = Video().cells;
  const ConsoleSnapshot callerB;

  OpenPopup(20, 8, 45, 12, " TWO ", kTitleB, kFrameB);
  ExpectFrame(10, 5, 50, 15, SingleFrame, " ONE ", 28, kFrameA, kFrameA);
  ExpectFrame(20, 8, 45, 12, DoubleFrame, " TWO ", 30, kTitleB, kFrameB);  // 20 + (26 - 5) / 2
  EXPECT_EQ(ScreenText(11, 6, 8), "inside A");

  ClosePopup();
  // beforeB holds the first window with its double frame, so closing must also make that window
  // active again, not just uncover it.
  EXPECT_TRUE(Video().cells == beforeB);
  EXPECT_TRUE(ConsoleSnapshot{} == callerB);
  ASSERT_TRUE(PopupTop);
  EXPECT_EQ(PopupTop->title, " ONE ");

  ClosePopup();
  EXPECT_TRUE(Video().cells == beforeA);
  EXPECT_TRUE(ConsoleSnapshot{} == callerA);
  EXPECT_FALSE(PopupTop);
}

TEST_F(PopupTest, TheScreenSavedUnderTheSecondShowsTheFirstInactive) {
  OpenPopup(10, 5, 50, 15, " ONE ", kTitleA, kFrameA);
  OpenPopup(10, 5, 50, 15, " TWO ", kTitleB, kFrameB);  // right over the first
  ASSERT_TRUE(PopupTop);
  // Each cell is a character byte and an attribute byte, so 41 x 11 cells take 902 bytes. The
  // first frame was redrawn as inactive before this copy was taken, so putting the bytes back does
  // not by itself make it active.
  const std::vector<std::uint8_t>& saved = PopupTop->cells;
  ASSERT_EQ(saved.size(), 2u * 41 * 11);
  EXPECT_EQ(saved[0], SingleFrame.TopLeft());
  EXPECT_EQ(saved[1], kFrameA);
  EXPECT_EQ(saved[2 * 18], ' ');  // the first title's blank, column 19
  EXPECT_EQ(saved[2 * 18 + 1], kFrameA);
}

TEST_F(PopupTest, ExitWindowCentresItsTitle) {
  OpenPopup(23, 22, 64, 24, " EXIT ", kTitleA, kFrameA);
  ExpectFrame(23, 22, 64, 24, DoubleFrame, " EXIT ", 41, kTitleA, kFrameA);
  EXPECT_EQ(ScreenCell(40, 22), (Cell{DoubleFrame.Top(), kFrameA}));
  EXPECT_EQ(ScreenCell(47, 22), (Cell{DoubleFrame.Top(), kFrameA}));
  // Three rows high: the interior is the middle row less its end cells.
  EXPECT_EQ(WindowTopLeft, (ScreenCorner{23, 22}));
  EXPECT_EQ(WindowBottomRight, (ScreenCorner{62, 22}));
}

TEST_F(PopupTest, TitlesAreCutAndCentredOverEveryWidth) {
  const std::string longTitle(70, 'T');
  for (std::string_view title : {std::string_view(), std::string_view(" X "),
                                 std::string_view(" EXIT "), std::string_view(longTitle)}) {
    for (int width = 3; width <= CellGrid::kColumns; ++width) {
      SCOPED_TRACE(::testing::Message() << "title " << title.size() << " width " << width);
      PaintPattern();
      const CellGrid before = Video().cells;
      OpenPopup(1, 1, width, 4, title, kTitleA, kFrameA);
      // Three limits meet here: the title's length, the longest title kept and the room between
      // the corners. The 70-character title shows 1 character at width 3, 8 at width 10 and 63 at
      // width 80.
      std::size_t shown = std::min({title.size(), kMaxTitle, static_cast<std::size_t>(width - 2)});
      std::string line = ScreenText(2, 1, width - 2);
      // The titles hold no frame character, so the outermost other characters bound the title, its
      // blanks included. With nothing shown both searches give npos and right wraps to
      // line.size(), which the first branch does not use.
      std::size_t left = line.find_first_not_of(static_cast<char>(DoubleFrame.Top()));
      std::size_t right =
          line.size() - 1 - line.find_last_not_of(static_cast<char>(DoubleFrame.Top()));
      if (shown == 0) {
        EXPECT_EQ(left, std::string::npos);
      } else {
        EXPECT_EQ(line.substr(left, shown), title.substr(0, shown));
        EXPECT_EQ(left + shown + right, line.size());
        // An odd spare cell goes to the right: at width 80 with 63 shown, 15 are left over, split
        // 7 and 8.
        EXPECT_TRUE(right == left || right == left + 1) << left << " / " << right;
      }
      EXPECT_EQ(ScreenCell(width, 1).ch, DoubleFrame.TopRight());
      ClosePopup();
      EXPECT_TRUE(Video().cells == before);
    }
  }
}

TEST_F(PopupTest, TitleOfMoreThan63IsKeptAsItsFirst63) {
  std::string title;
  // Letters that change with the position tell which 63 are kept: the last 63 would begin with H,
  // not A.
  for (int i = 0; i < 70; ++i) title += static_cast<char>('A' + i % 26);
  OpenPopup(1, 1, 80, 3, title, kTitleA, kFrameA);
  ASSERT_TRUE(PopupTop);
  EXPECT_EQ(PopupTop->title, title.substr(0, 63));
  EXPECT_EQ(ScreenText(9, 1, 63), title.substr(0, 63));  // (80 - 63) / 2 + 1 = 9
  EXPECT_EQ(ScreenCell(8, 1).ch, DoubleFrame.Top());
  EXPECT_EQ(ScreenCell(72, 1).ch, DoubleFrame.Top());
}

TEST_F(PopupTest, ClosingWithNoWindowOpenChangesNothing) {
  SetWindow(5, 5, 30, 10);
  MoveCursor(2, 3);
  CurrentAttr = 0x4E;
  const CellGrid before = Video().cells;
  const ConsoleSnapshot console;
  ClosePopup();
  EXPECT_TRUE(Video().cells == before);
  EXPECT_TRUE(ConsoleSnapshot{} == console);
}

// Rectangles too small for an interior, at the screen's edges, still come and go cleanly, and
// nothing written into their empty interior lands anywhere.
TEST_F(PopupTest, RectanglesWithoutInteriorOpenAndCloseCleanly) {
  struct Rect {
    int x1, y1, x2, y2;
  };
  // Less its frame, each rectangle has no columns or no rows left: 10 x 1 leaves 8 columns but -1
  // rows, and 2 x 2 leaves 0 of both.
  for (Rect r : {Rect{1, 1, 1, 1}, Rect{1, 1, 10, 1}, Rect{1, 1, 1, 10}, Rect{80, 25, 80, 25},
                 Rect{79, 24, 80, 25}}) {
    SCOPED_TRACE(::testing::Message() << r.x1 << "," << r.y1 << "-" << r.x2 << "," << r.y2);
    const CellGrid before = Video().cells;
    const ConsoleSnapshot console;
    OpenPopup(r.x1, r.y1, r.x2, r.y2, " T ", kTitleA, kFrameA);
    const CellGrid framed = Video().cells;
    VideoWriteString(1, 1, "xyz", 0x70);
    VideoFillRun(1, 1, 5, '#', 0x70);
    EXPECT_TRUE(Video().cells == framed);
    ClosePopup();
    EXPECT_TRUE(Video().cells == before);
    EXPECT_TRUE(ConsoleSnapshot{} == console);
  }
}

}  // namespace
}  // namespace torven::testing
