// The falling-text screen saver, working on the whole cell grid.
#include "screen/screen_saver.h"

#include <algorithm>

#include "console/console.h"
#include "console/video_bios.h"
#include "process/random.h"

namespace torven {

namespace {

constexpr int kCells = CellGrid::kColumns * CellGrid::kRows;
constexpr std::size_t kMaxText = 78;
constexpr int kLastStart = kCells;  // a position beyond this starts a new fall
constexpr int kFreshFall = kLastStart + 1;
constexpr int kColumnChoices = 79;  // with the text's length: the text starts in columns 3..81-len
constexpr int kColours = 14;        // foregrounds 1 to 14 on black
constexpr std::uint8_t kHidden = 0x00;  // black on black
constexpr int kWaitScale = 2500;        // ms; the wait shrinks as the text falls
constexpr int kWaitFloor = 140;         // ms

Cell& CellAt(int index) {
  return Video().cells.At(index % CellGrid::kColumns, index / CellGrid::kColumns);
}

void HideCells(int from, int to) {
  for (int k = std::max(from, 0); k <= std::min(to, kCells - 1); ++k) CellAt(k).attr = kHidden;
}

// The text in cells position + 1 onwards, and every other cell hidden.
void DrawFallingText(std::string_view text, int position, std::uint8_t colour) {
  int length = static_cast<int>(text.size());
  HideCells(0, position);
  for (int i = 0; i < length && position + 1 + i < kCells; ++i)
    CellAt(position + 1 + i) = Cell{static_cast<std::uint8_t>(text[i]), colour};
  HideCells(position + length + 1, kCells - 1);
}

}  // namespace

void WaitMs(std::uint32_t ms) {
  Pause(ms);
}

void ScreenSaver(std::string_view text) {
  const CellGrid saved = Video().cells;
  std::string_view shown = text.substr(0, std::min(text.size(), kMaxText));
  int length = static_cast<int>(shown.size());
  int position = kFreshFall;
  std::uint8_t colour = 0;
  for (;;) {
    if (position > kLastStart) {
      position = Random(static_cast<std::uint16_t>(kColumnChoices - length)) + 1;
      colour = static_cast<std::uint8_t>(Random(kColours) + 1);
    }
    DrawFallingText(shown, position, colour);
    WaitMs(static_cast<std::uint32_t>(kWaitScale / position + kWaitFloor));
    position += CellGrid::kColumns;
    if (KeyWaiting()) break;
  }
  Video().cells = saved;
  ResetAttr();
}

}  // namespace torven
