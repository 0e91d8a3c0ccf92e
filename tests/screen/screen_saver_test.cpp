// The screen saver on the virtual clock: its frames, its waits, and giving back the screen.
#include "screen/screen_saver.h"

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/test_platform.h"

namespace torven::testing {
namespace {

constexpr int kCells = CellGrid::kColumns * CellGrid::kRows;
constexpr std::string_view kProduct = "TORVEN ver 2.1";
constexpr int kFallFrames = CellGrid::kRows;

// The waits of one fall row by row, in ms: long at the top, shorter as the text falls. The
// generator, never seeded, starts the first fall in column 3, and text of 78 characters has no
// other column; the second fall of kProduct starts in column 58.
constexpr std::uint32_t kWaitsFromColumn3[kFallFrames] = {
    2640, 170, 155, 150, 147, 146, 145, 144, 143, 143, 143, 142, 142,
    142,  142, 142, 141, 141, 141, 141, 141, 141, 141, 141, 141};
constexpr std::uint32_t kWaitsFromColumn58[kFallFrames] = {
    184, 158, 151, 148, 146, 145, 144, 144, 143, 143, 142, 142, 142,
    142, 142, 141, 141, 141, 141, 141, 141, 141, 141, 141, 141};
constexpr std::uint32_t kShortestWait = 141;  // no frame waits less, the bottom row's included

// The waits of the frames of one fall, from frame first on.
std::vector<std::uint32_t> FallWaits(const std::vector<std::uint32_t>& sleeps, std::size_t first) {
  return {sleeps.begin() + static_cast<std::ptrdiff_t>(first),
          sleeps.begin() + static_cast<std::ptrdiff_t>(first + kFallFrames)};
}
// The waits of fall, to compare with FallWaits.
std::vector<std::uint32_t> Waits(const std::uint32_t (&fall)[kFallFrames]) {
  return {std::begin(fall), std::end(fall)};
}

// Keeps the screen as it stood at every sleep: the frame that the wait shows.
class FrameRecorder : public FakeDevices {
 public:
  std::vector<CellGrid> frames;
  void Sleep(std::uint32_t ms) override {
    frames.push_back(Video().cells);
    FakeDevices::Sleep(ms);
  }
};

// Where a frame shows the text: p, with the text in cells p + 1 onwards, and its colour.
struct Shown {
  int position;
  std::uint8_t colour;
};

const Cell& CellAt(const CellGrid& grid, int index) {
  return grid.At(index % CellGrid::kColumns, index / CellGrid::kColumns);
}

// The one visible run of a frame, which must be text in one colour.
std::optional<Shown> Visible(const CellGrid& frame, std::string_view text) {
  int first = -1;
  int count = 0;
  for (int k = 0; k < kCells; ++k) {
    const Cell& cell = CellAt(frame, k);
    if (cell.attr == 0) continue;
    if (first < 0) first = k;
    ++count;
  }
  if (first < 0 || count != static_cast<int>(text.size())) return std::nullopt;
  std::uint8_t colour = CellAt(frame, first).attr;
  for (int i = 0; i < count; ++i) {
    const Cell& cell = CellAt(frame, first + i);
    if (cell.ch != static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]) ||
        cell.attr != colour)
      return std::nullopt;
  }
  return Shown{first - 1, colour};
}

void PaintPattern() {
  for (int k = 0; k < kCells; ++k)
    Video().cells.At(k % CellGrid::kColumns, k / CellGrid::kColumns) =
        Cell{static_cast<std::uint8_t>('!' + k % 90), static_cast<std::uint8_t>(k % 255 + 1)};
}

class ScreenSaverTest : public PlatformTest {
 protected:
  ScreenSaverTest() {
    PaintPattern();
    SetWindow(10, 10, 50, 20);
    MoveCursor(7, 3);
    SetCursorShape(0, 31);
    CurrentAttr = 0x5C;
    original_ = Video().cells;
    cursor_ = Video().cursor;
  }

  // Runs the saver with a key arriving at ms and checks what it leaves behind.
  void RunUntilKeyAt(std::uint64_t ms, std::string_view text = kProduct) {
    recorder.PressAt(ms, Char('k'));
    ScreenSaver(text);
    EXPECT_TRUE(Video().cells == original_);
    EXPECT_EQ(Video().cursor, cursor_);
    EXPECT_EQ(CurrentAttr, StartAttr);
    EXPECT_TRUE(KeyWaiting());
  }

  // Every frame shows text alone, falling one row per frame for 25 frames from a fresh column
  // in row 1, each wait of a fall no longer than the one before; the frames go with the waits
  // from firstSleep on.
  void ExpectFalls(std::string_view text, std::size_t firstSleep = 0) {
    ASSERT_EQ(firstSleep + recorder.frames.size(), recorder.Sleeps().size());
    std::optional<Shown> previous;
    for (std::size_t i = 0; i < recorder.frames.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "frame " << i);
      std::optional<Shown> shown = Visible(recorder.frames[i], text);
      ASSERT_TRUE(shown || text.empty());
      if (!shown) continue;
      int row = shown->position / CellGrid::kColumns;
      EXPECT_EQ(row, static_cast<int>(i % CellGrid::kRows));
      EXPECT_EQ((shown->position + static_cast<int>(text.size())) / CellGrid::kColumns, row);
      EXPECT_GE(shown->colour, 1);
      EXPECT_LE(shown->colour, 14);
      if (row == 0) {
        int firstColumn = shown->position + 2;  // 1-based screen column of the first character
        EXPECT_GE(firstColumn, 3);
        EXPECT_LE(firstColumn, 81 - static_cast<int>(text.size()));
      } else {
        ASSERT_TRUE(previous);
        EXPECT_EQ(shown->position, previous->position + CellGrid::kColumns);
        EXPECT_EQ(shown->colour, previous->colour);
      }
      std::uint32_t wait = recorder.Sleeps()[firstSleep + i];
      EXPECT_GE(wait, kShortestWait);
      if (row > 0) {
        EXPECT_LE(wait, recorder.Sleeps()[firstSleep + i - 1]);
      }
      previous = shown;
    }
  }

  FrameRecorder recorder;  // installed over the fixture's devices
  CellGrid original_;
  CursorState cursor_;
};

TEST_F(ScreenSaverTest, WaitMsShowsTheScreenThenSleeps) {
  int shows = recorder.Shows();
  WaitMs(1234);
  EXPECT_EQ(recorder.Shows(), shows + 1);
  EXPECT_EQ(recorder.Sleeps(), std::vector<std::uint32_t>{1234});
  EXPECT_EQ(recorder.Now(), 1234u);
}

TEST_F(ScreenSaverTest, KeyAlreadyWaitingEndsItAfterOneFrame) {
  RunUntilKeyAt(0);
  ASSERT_EQ(recorder.frames.size(), 1u);
  ExpectFalls(kProduct);
  EXPECT_EQ(recorder.Sleeps(), std::vector<std::uint32_t>{kWaitsFromColumn3[0]});
  EXPECT_EQ(WaitKey(), 'k');
}

TEST_F(ScreenSaverTest, KeyDuringAWaitEndsItOnlyAfterThatWait) {
  RunUntilKeyAt(1);
  ASSERT_EQ(recorder.Sleeps().size(), 1u);
  const std::uint32_t firstWait = recorder.Sleeps()[0];
  EXPECT_EQ(firstWait, kWaitsFromColumn3[0]);
  EXPECT_EQ(recorder.Now(), firstWait);

  ResetRandom();
  recorder.frames.clear();
  std::uint64_t start = recorder.Now();
  std::size_t sleepsBefore = recorder.Sleeps().size();
  EXPECT_EQ(WaitKey(), 'k');
  RunUntilKeyAt(start + firstWait + 1);  // during the second wait
  ASSERT_EQ(recorder.Sleeps().size(), sleepsBefore + 2);
  EXPECT_EQ(recorder.Sleeps()[sleepsBefore], firstWait);  // the same column: never seeded
  EXPECT_EQ(recorder.Sleeps()[sleepsBefore + 1], kWaitsFromColumn3[1]);
  EXPECT_EQ(recorder.Now(), start + firstWait + recorder.Sleeps()[sleepsBefore + 1]);
  ExpectFalls(kProduct, sleepsBefore);
}

TEST_F(ScreenSaverTest, TextFallsRowByRowInFreshColumnsAndColours) {
  RunUntilKeyAt(20000);
  ASSERT_GT(recorder.frames.size(), 75u);  // three whole falls at the least
  ExpectFalls(kProduct);
  EXPECT_EQ(FallWaits(recorder.Sleeps(), 0), Waits(kWaitsFromColumn3));
  EXPECT_EQ(FallWaits(recorder.Sleeps(), kFallFrames), Waits(kWaitsFromColumn58));
  EXPECT_EQ(WaitKey(), 'k');
  EXPECT_EQ(recorder.KeysLeft(), 0u);
}

TEST_F(ScreenSaverTest, TextIsCutTo78AndEmptyTextShowsNothing) {
  const std::string longText(100, 'L');
  const std::string widest(78, 'W');
  for (std::string_view text :
       {std::string_view(longText), std::string_view(widest), std::string_view()}) {
    SCOPED_TRACE(text.size());
    recorder.frames.clear();
    std::size_t firstSleep = recorder.Sleeps().size();
    RunUntilKeyAt(recorder.Now() + 8000, text);
    ASSERT_GT(recorder.frames.size(), 25u);
    ExpectFalls(text.substr(0, 78), firstSleep);
    if (!text.empty()) {
      for (std::size_t fall = firstSleep; fall + kFallFrames <= recorder.Sleeps().size();
           fall += kFallFrames)
        EXPECT_EQ(FallWaits(recorder.Sleeps(), fall), Waits(kWaitsFromColumn3));
    }
    EXPECT_EQ(WaitKey(), 'k');
  }
}

}  // namespace
}  // namespace torven::testing
