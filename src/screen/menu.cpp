// Menu lines and pick menus.
#include "screen/menu.h"

#include <algorithm>

#include "console/console.h"
#include "console/video_bios.h"
#include "screen/cursor.h"
#include "screen/key_reading.h"
#include "screen/video_writer.h"
#include "text/ascii_text.h"

namespace torven {

namespace {

constexpr std::size_t kMaxLetters = 255;  // a hot-letter string is a length-prefixed string

// Whether window position (x, y) names a cell of the window that lies on the screen.
bool InWindow(int x, int y) {
  // Window corners count from 0 and positions from 1, so with the left corner at column 10, x = 1
  // is screen column 10.
  int column = WindowTopLeft.column + x - 1;
  int row = WindowTopLeft.row + y - 1;
  return x >= 1 && y >= 1 && column <= WindowBottomRight.column && row <= WindowBottomRight.row &&
         column < CellGrid::kColumns && row < CellGrid::kRows;
}

struct Menu {
  int x1;
  int y1;
  int width;
  int last;
  std::uint8_t mask;
  std::string_view letters;

  void Bar(int item) const { HighlightBar(x1, y1 + item, width, mask); }
};

// The item a key leads to from current; keys that lead nowhere leave it.
int NextItem(const Menu& menu, int current, KeyCode key) {
  // Enter and ESC are looked up here too, and leave the bar alone unless letters holds them. A
  // letter past the last row is ignored: in "ABCD" over three rows, d gives position 4, item 3,
  // beyond last = 2.
  if (key < kFirstExtendedCode) {
    int pos = HotLetterPos(menu.letters, static_cast<std::uint8_t>(key));
    return pos > 0 && pos - 1 <= menu.last ? pos - 1 : current;
  }
  if (key == kKeyCodeUp && current > 0) return current - 1;
  if (key == kKeyCodeDown && current < menu.last) return current + 1;
  return current;
}

std::uint8_t RunPickMenu(int x1, int y1, int x2, int y2, int start, std::uint8_t mask,
                         std::string_view letters, bool revert) {
  HideCursor();
  // Reversed corners give a bar of no width or a single item; last must not fall below 0, the
  // lower bound of the clamp.
  const Menu menu{x1, y1, std::max(0, x2 - x1), std::max(0, y2 - y1), mask, letters};
  // As a signed byte, 255 becomes -1 and starts on item 0.
  auto signedStart = static_cast<std::int8_t>(start);
  int current = std::clamp<int>(signedStart, 0, menu.last);
  menu.Bar(current);
  KeyCode key = 0;
  do {
    key = GetKeyCode();
    int next = NextItem(menu, current, key);
    if (next != current) {
      // XOR with the same mask undoes itself, so the old bar is flipped off before current
      // changes.
      menu.Bar(current);
      current = next;
      menu.Bar(current);
    }
  } while (key != kKeyCodeEsc && key != kKeyCodeEnter);
  // Flips the last bar off, so that the cells leave with their own attributes.
  menu.Bar(current);
  ShowCursor();
  if (key != kKeyCodeEsc) return static_cast<std::uint8_t>(current);
  // The start goes back unclamped: 9 on a four-item menu returns 9, and 255 returns 255, the same
  // value as kMenuEscaped.
  return revert ? static_cast<std::uint8_t>(signedStart) : kMenuEscaped;
}

}  // namespace

void WriteMenuItem(int x, int y, std::string_view text, std::uint8_t textAttr,
                   std::uint8_t hotAttr) {
  // substr(1) throws on an empty text.
  if (text.empty()) return;
  VideoWriteString(x, y, text.substr(0, 1), hotAttr);
  VideoWriteString(x + 1, y, text.substr(1), textAttr);
}

void InvertCell(int x, int y, std::uint8_t mask) {
  if (!InWindow(x, y)) return;
  MoveCursor(x, y);
  Cell cell = ReadCellAtCursor();
  WriteCellAtCursor(cell.ch, static_cast<std::uint8_t>(cell.attr ^ mask));
}

void HighlightBar(int x, int y, int width, std::uint8_t mask) {
  for (int i = 0; i < width; ++i) InvertCell(x + i, y, mask);
}

std::uint8_t HotLetterPos(std::string_view letters, std::uint8_t ch) {
  // Only ch is raised, so a lower-case letter in letters is never matched.
  std::size_t found = letters.find(UpperCaseKey(ch));
  // Index 254 gives 255, the largest byte; index 255 would wrap to 0 and read as absent.
  if (found == std::string_view::npos || found >= kMaxLetters) return 0;
  return static_cast<std::uint8_t>(found + 1);
}

std::uint8_t PickMenu(int x1, int y1, int x2, int y2, int start, std::uint8_t mask,
                      std::string_view letters) {
  return RunPickMenu(x1, y1, x2, y2, start, mask, letters, false);
}

std::uint8_t PickMenuRevert(int x1, int y1, int x2, int y2, int start, std::uint8_t mask,
                            std::string_view letters) {
  return RunPickMenu(x1, y1, x2, y2, start, mask, letters, true);
}

}  // namespace torven
