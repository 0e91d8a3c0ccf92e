// Direct writes into the cell grid at positions relative to the console's current window, and
// copies of a whole window's cells to a buffer and back.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "console/console.h"

namespace torven {

// The console's window, cursor and attribute, saved as one.
struct WindowState {
  ScreenCorner topLeft;           // 0-based screen coordinates
  ScreenCorner bottomRight;       // 0-based screen coordinates
  std::uint8_t cursorColumn = 1;  // 1-based, relative to that window
  std::uint8_t cursorRow = 1;     // 1-based, relative to that window
  std::uint8_t attr = 0;          // CurrentAttr
};

// Bytes per cell in a window buffer: the character, then the attribute.
inline constexpr int kBytesPerCell = 2;

// Writes text into window row y from window column x, every cell in attr. Nothing is written
// unless 1 <= x <= width and 1 <= y <= height; the run is cut at the window's right edge.
// Neither the cursor nor CurrentAttr changes.
void VideoWriteString(int x, int y, std::string_view text, std::uint8_t attr);
// Writes ch in attr into count cells of window row y from window column x, placed and cut as
// VideoWriteString; a count of 0 or less writes nothing.
void VideoFillRun(int x, int y, int count, std::uint8_t ch, std::uint8_t attr);

// Copies the window's cells, row after row, character then attribute, into buffer; a buffer
// smaller than WindowBufferSize() takes only the cells that fit.
void VideoSaveWindow(std::span<std::uint8_t> buffer);
// Copies buffer, in the layout VideoSaveWindow writes, back into the window's cells; a short
// buffer restores only the cells it holds.
void VideoRestoreWindow(std::span<const std::uint8_t> buffer);
// 2 x width x height of the current window, in bytes (16-bit arithmetic).
std::uint16_t WindowBufferSize();

// Stores the window corners, the cursor (relative to that window) and CurrentAttr into state.
void SaveWindowState(WindowState& state);
// Sets the corners from state, then moves the cursor to the saved position in that window,
// then sets CurrentAttr.
void RestoreWindowState(const WindowState& state);

// Widens the window by one cell on each side, in byte arithmetic, undoing exactly the shrink of a
// frame drawn on it.
void GrowWindow();

}  // namespace torven
