// The text screen as the video BIOS holds it: the cell grid, the cursor and its shape, and the
// INT 10h calls the program makes on them.
#pragma once

#include <cstdint>

#include "devices/cell_grid.h"
#include "devices/terminal.h"

namespace torven {

struct VideoState {
  CellGrid cells;      // stands for video memory, page 0
  CursorState cursor;  // 0-based screen position and shape
};

// The one screen every part of the program draws into.
VideoState& Video();

// Blank screen in the power-on attribute, cursor home with the normal shape.
void ResetVideo();

// INT 10h AH=01h: the cursor's first and last scan line; kCursorHiddenBit in the first hides it.
void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine);
// INT 10h AH=08h: the character and attribute under the cursor.
Cell ReadCellAtCursor();
// INT 10h AH=09h: writes ch with attr into count cells from the cursor; the cursor stays.
void WriteCellAtCursor(std::uint8_t ch, std::uint8_t attr, int count = 1);

// Hands the screen to the terminal, which sends what changed since the last call.
void ShowScreen();

}  // namespace torven
