// The video BIOS calls over the cell grid.
#include "console/video_bios.h"

#include "devices/devices.h"

namespace torven {

// Holds the one screen in a static made at the first call and changes it in memory only, until
// ShowScreen hands grid and cursor to the terminal, if one is installed.
VideoState& Video() {
  static VideoState video;
  return video;
}

void ResetVideo() {
  Video() = VideoState{};
}

void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine) {
  Video().cursor.startLine = startLine;
  Video().cursor.endLine = endLine;
}

Cell ReadCellAtCursor() {
  const CursorState& cursor = Video().cursor;
  return Video().cells.At(cursor.column, cursor.row);
}

void WriteCellAtCursor(std::uint8_t ch, std::uint8_t attr, int count) {
  VideoState& video = Video();
  int offset = video.cursor.row * CellGrid::kColumns + video.cursor.column;
  // The run goes on over row ends and stops at the last cell: four cells from column 78 of row 0
  // end at column 1 of row 1.
  for (int i = 0; i < count && offset + i < CellGrid::kColumns * CellGrid::kRows; ++i) {
    int at = offset + i;
    video.cells.At(at % CellGrid::kColumns, at / CellGrid::kColumns) = Cell{ch, attr};
  }
}

void ShowScreen() {
  if (Terminal* terminal = InstalledDevices().terminal)
    terminal->Show(Video().cells, Video().cursor);
}

}  // namespace torven
