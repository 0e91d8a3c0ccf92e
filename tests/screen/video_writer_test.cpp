// The direct video writer: placement and clipping of runs, window copies and window state.
#include "screen/video_writer.h"

#include <vector>

#include "support/test_platform.h"

namespace torven::testing {
namespace {

constexpr std::uint8_t kAttr = 0x1E;
constexpr std::uint8_t kBackground = 0x07;

// A screen of dots with a 10 x 4 window at screen columns 11-20, rows 6-9.
class VideoWriterTest : public PlatformTest {
 protected:
  VideoWriterTest() {
    Video().cells.Fill(Cell{'.', kBackground});
    SetWindow(11, 6, 20, 9);
    MoveCursor(4, 2);
    CurrentAttr = 0x5A;
  }

  // Every cell off the expected run is unchanged; the run holds text in kAttr.
  void ExpectOnlyRun(int column, int row, std::string_view text) {
    CellGrid expected = before_;
    for (std::size_t i = 0; i < text.size(); ++i)
      expected.At(column - 1 + static_cast<int>(i), row - 1) =
          Cell{static_cast<std::uint8_t>(text[i]), kAttr};
    EXPECT_EQ(Video().cells.ToString(), expected.ToString());
    EXPECT_TRUE(Video().cells == expected);
    EXPECT_EQ(CursorColumn(), 4);
    EXPECT_EQ(CursorRow(), 2);
    EXPECT_EQ(CurrentAttr, 0x5A);
  }

  void Snapshot() { before_ = Video().cells; }
  CellGrid before_;
};

struct RunCase {
  int x;
  int y;
  std::string_view text;
  int screenColumn;          // where the run lands, 1-based screen coordinates
  int screenRow;             // 0 when nothing is written
  std::string_view written;  // what of text lands there
};

constexpr RunCase kRuns[] = {
    {1, 1, "ABC", 11, 6, "ABC"},
    {10, 4, "XY", 20, 9, "X"},        // last cell of the window
    {8, 2, "ABCDEFG", 18, 7, "ABC"},  // cut at the right edge, no wrap to the next row
    {1, 3, "0123456789AB", 11, 8, "0123456789"},
    {0, 1, "ABC", 0, 0, ""},    // x 0: x - 1 wraps in the byte
    {11, 1, "ABC", 0, 0, ""},   // beyond the width
    {1, 0, "ABC", 0, 0, ""},    // y 0
    {1, 5, "ABC", 0, 0, ""},    // beyond the height
    {1, 1, "", 0, 0, ""},       // empty text
    {256, 1, "ABC", 0, 0, ""},  // not a byte
    {-1, 1, "ABC", 0, 0, ""},
};

TEST_F(VideoWriterTest, WriteStringPlacesAndClipsRuns) {
  for (const RunCase& c : kRuns) {
    SCOPED_TRACE(::testing::Message() << "x=" << c.x << " y=" << c.y << " text=" << c.text);
    Video().cells.Fill(Cell{'.', kBackground});
    Snapshot();
    VideoWriteString(c.x, c.y, c.text, kAttr);
    ExpectOnlyRun(c.screenColumn, c.screenRow, c.written);
  }
}

TEST_F(VideoWriterTest, FillRunPlacesAndClipsRunsAsWriteString) {
  for (const RunCase& c : kRuns) {
    SCOPED_TRACE(::testing::Message() << "x=" << c.x << " y=" << c.y << " count=" << c.text.size());
    Video().cells.Fill(Cell{'.', kBackground});
    Snapshot();
    VideoFillRun(c.x, c.y, static_cast<int>(c.text.size()), '#', kAttr);
    ExpectOnlyRun(c.screenColumn, c.screenRow, std::string(c.written.size(), '#'));
  }
}

TEST_F(VideoWriterTest, FillRunWritesNothingForCountsOfZeroOrLess) {
  Snapshot();
  VideoFillRun(1, 1, 0, '#', kAttr);
  VideoFillRun(1, 1, -3, '#', kAttr);
  ExpectOnlyRun(0, 0, "");
  VideoFillRun(3, 4, 1000, '#', kAttr);
  ExpectOnlyRun(13, 9, "########");
}

// A window at the screen's right edge: a column sum that carries out of the byte must not land on
// the small column it wraps to.
TEST_F(VideoWriterTest, ColumnSumPastTheByteWritesNothing) {
  SetWindow(71, 1, 80, 25);
  Snapshot();
  for (int x : {187, 200, 255}) {  // 70 + x - 1 wraps to 0, 13 and 68
    VideoWriteString(x, 1, "ABC", kAttr);
    VideoFillRun(x, 2, 3, '#', kAttr);
  }
  EXPECT_TRUE(Video().cells == before_);
  VideoWriteString(10, 25, "ABC", kAttr);
  EXPECT_EQ(ScreenText(80, 25, 1), "A");
  EXPECT_EQ(ScreenText(1, 25, 1), ".");  // nothing wrapped round to the row start
}

TEST_F(VideoWriterTest, BufferSizeIsTwiceTheWindowsCells) {
  EXPECT_EQ(WindowBufferSize(), 80);
  SetWindow(1, 1, 80, 25);
  EXPECT_EQ(WindowBufferSize(), 4000);
  SetWindow(5, 5, 5, 5);
  EXPECT_EQ(WindowBufferSize(), 2);
}

TEST_F(VideoWriterTest, SaveLaysOutRowsOfCharacterAndAttribute) {
  VideoWriteString(1, 1, "AB", 0x11);
  VideoWriteString(1, 2, "C", 0x22);
  VideoWriteString(10, 4, "Z", 0x33);
  std::vector<std::uint8_t> buffer(WindowBufferSize());
  VideoSaveWindow(buffer);
  EXPECT_EQ(buffer[0], 'A');
  EXPECT_EQ(buffer[1], 0x11);
  EXPECT_EQ(buffer[2], 'B');
  EXPECT_EQ(buffer[3], 0x11);
  EXPECT_EQ(buffer[20], 'C');  // the second row starts 2 x width bytes in
  EXPECT_EQ(buffer[21], 0x22);
  EXPECT_EQ(buffer[78], 'Z');
  EXPECT_EQ(buffer[79], 0x33);
}

TEST_F(VideoWriterTest, SaveThenRestoreBringsBackTheWindowAndNothingElse) {
  for (int row = 0; row < CellGrid::kRows; ++row)
    for (int column = 0; column < CellGrid::kColumns; ++column)
      Video().cells.At(column, row) = Cell{static_cast<std::uint8_t>('A' + (column + row) % 26),
                                           static_cast<std::uint8_t>(column * 3 + row)};
  const CellGrid original = Video().cells;
  std::vector<std::uint8_t> buffer(WindowBufferSize());
  VideoSaveWindow(buffer);

  Video().cells.Fill(Cell{'-', 0x70});
  VideoRestoreWindow(buffer);
  for (int row = 0; row < CellGrid::kRows; ++row) {
    for (int column = 0; column < CellGrid::kColumns; ++column) {
      bool inside = column >= 10 && column <= 19 && row >= 5 && row <= 8;
      Cell expected = inside ? original.At(column, row) : Cell{'-', 0x70};
      ASSERT_EQ(Video().cells.At(column, row), expected) << column << "," << row;
    }
  }
  EXPECT_EQ(CursorColumn(), 4);
  EXPECT_EQ(CurrentAttr, 0x5A);
}

TEST_F(VideoWriterTest, ShortBuffersAreNeverOverrun) {
  std::vector<std::uint8_t> buffer(5, 0xEE);
  VideoSaveWindow(std::span(buffer).first(4));
  EXPECT_EQ(buffer[4], 0xEE);
  buffer = {'X', 0x44, 'Y'};
  Snapshot();
  VideoRestoreWindow(buffer);
  CellGrid expected = before_;
  expected.At(10, 5) = Cell{'X', 0x44};
  EXPECT_TRUE(Video().cells == expected);
}

TEST_F(VideoWriterTest, RestoreStateUsesTheRestoredWindowForTheCursor) {
  WindowState state;
  SaveWindowState(state);
  EXPECT_EQ(state.topLeft, (ScreenCorner{10, 5}));
  EXPECT_EQ(state.bottomRight, (ScreenCorner{19, 8}));
  EXPECT_EQ(state.cursorColumn, 4);
  EXPECT_EQ(state.cursorRow, 2);
  EXPECT_EQ(state.attr, 0x5A);

  SetWindow(40, 15, 70, 20);
  MoveCursor(20, 5);
  CurrentAttr = 0x07;
  RestoreWindowState(state);
  EXPECT_EQ(WindowTopLeft, (ScreenCorner{10, 5}));
  EXPECT_EQ(WindowBottomRight, (ScreenCorner{19, 8}));
  EXPECT_EQ(Video().cursor.column, 13);  // column 4 of the window at screen column 11
  EXPECT_EQ(Video().cursor.row, 6);
  EXPECT_EQ(CurrentAttr, 0x5A);
}

TEST_F(VideoWriterTest, GrowWindowAddsOneCellOnEachSide) {
  GrowWindow();
  EXPECT_EQ(WindowTopLeft, (ScreenCorner{9, 4}));
  EXPECT_EQ(WindowBottomRight, (ScreenCorner{20, 9}));
  EXPECT_EQ(CursorColumn(), 5);  // the cursor stays on its screen cell
}

}  // namespace
}  // namespace torven::testing
