// The direct video writer over the cell grid, which stands for video memory in every mode.
#include "screen/video_writer.h"

#include <algorithm>
#include <optional>

#include "console/video_bios.h"

namespace torven {

namespace {

constexpr int kByteLimit = 0xFF;

// Whether both corners lie on the screen. Only the shrink of a frame too small to have an
// interior pushes a corner off it, and such a window holds no cells.
bool WindowOnScreen() {
  auto onScreen = [](ScreenCorner corner) {
    return corner.column < CellGrid::kColumns && corner.row < CellGrid::kRows;
  };
  return onScreen(WindowTopLeft) && onScreen(WindowBottomRight);
}

// The screen coordinate of 1-based window position pos along an axis from first to last, in the
// byte arithmetic of the PC: pos - 1 wraps to 255 for pos 0, and a sum past 255 carries out of
// the byte, so both land outside the window.
std::optional<int> PlaceOnAxis(int pos, int first, int last) {
  if (pos < 0 || pos > kByteLimit) return std::nullopt;
  int sum = first + ((pos - 1) & kByteLimit);
  if (sum > kByteLimit || sum > last) return std::nullopt;
  return sum;
}

struct Run {
  int column;
  int row;
  int count;
};

// The run of count cells from window position (x, y), cut at the window's right edge.
std::optional<Run> PlaceRun(int x, int y, int count) {
  if (!WindowOnScreen() || count <= 0) return std::nullopt;
  std::optional<int> column = PlaceOnAxis(x, WindowTopLeft.column, WindowBottomRight.column);
  std::optional<int> row = PlaceOnAxis(y, WindowTopLeft.row, WindowBottomRight.row);
  if (!column || !row) return std::nullopt;
  return Run{*column, *row, std::min(count, WindowBottomRight.column - *column + 1)};
}

// Visits the window's cells row after row with the offset of each in a window buffer of
// bufferBytes bytes, as far as the buffer reaches.
template <typename Visit>
void ForEachWindowCell(std::size_t bufferBytes, Visit visit) {
  if (!WindowOnScreen()) return;
  std::size_t offset = 0;
  for (int row = WindowTopLeft.row; row <= WindowBottomRight.row; ++row) {
    for (int column = WindowTopLeft.column; column <= WindowBottomRight.column; ++column) {
      if (offset + kBytesPerCell > bufferBytes) return;
      visit(Video().cells.At(column, row), offset);
      offset += kBytesPerCell;
    }
  }
}

std::uint8_t ToByte(int value) {
  return static_cast<std::uint8_t>(value);
}

}  // namespace

void VideoWriteString(int x, int y, std::string_view text, std::uint8_t attr) {
  std::optional<Run> run = PlaceRun(x, y, static_cast<int>(text.size()));
  if (!run) return;
  for (int i = 0; i < run->count; ++i)
    Video().cells.At(run->column + i, run->row) = Cell{static_cast<std::uint8_t>(text[i]), attr};
}

void VideoFillRun(int x, int y, int count, std::uint8_t ch, std::uint8_t attr) {
  std::optional<Run> run = PlaceRun(x, y, count);
  if (!run) return;
  for (int i = 0; i < run->count; ++i) Video().cells.At(run->column + i, run->row) = Cell{ch, attr};
}

void VideoSaveWindow(std::span<std::uint8_t> buffer) {
  ForEachWindowCell(buffer.size(), [&](const Cell& cell, std::size_t offset) {
    buffer[offset] = cell.ch;
    buffer[offset + 1] = cell.attr;
  });
}

void VideoRestoreWindow(std::span<const std::uint8_t> buffer) {
  ForEachWindowCell(buffer.size(), [&](Cell& cell, std::size_t offset) {
    cell = Cell{buffer[offset], buffer[offset + 1]};
  });
}

std::uint16_t WindowBufferSize() {
  auto width = ToByte(WindowBottomRight.column - WindowTopLeft.column + 1);
  auto height = ToByte(WindowBottomRight.row - WindowTopLeft.row + 1);
  auto product = static_cast<std::uint16_t>(width * height);
  return static_cast<std::uint16_t>(product * kBytesPerCell);
}

void SaveWindowState(WindowState& state) {
  state.topLeft = WindowTopLeft;
  state.bottomRight = WindowBottomRight;
  state.cursorColumn = ToByte(CursorColumn());
  state.cursorRow = ToByte(CursorRow());
  state.attr = CurrentAttr;
}

void RestoreWindowState(const WindowState& state) {
  WindowTopLeft = state.topLeft;
  WindowBottomRight = state.bottomRight;
  MoveCursor(state.cursorColumn, state.cursorRow);
  CurrentAttr = state.attr;
}

void GrowWindow() {
  --WindowTopLeft.column;
  --WindowTopLeft.row;
  ++WindowBottomRight.column;
  ++WindowBottomRight.row;
}

}  // namespace torven
