// The console over the video BIOS state and the installed terminal, clock and speaker.
#include "console/console.h"

#include "console/video_bios.h"
#include "devices/devices.h"
#include "process/exit_codes.h"
#include "process/halt.h"
#include "text/line_end.h"

namespace torven {

// Keeps a window, an attribute and a cursor over the cell grid of Video() and turns bytes into
// cells, cursor moves and tones. All text output ends in Put, which wraps and scrolls inside the
// window. Output changes only the grid in memory; WaitKey, KeyWaiting and Pause call ShowScreen
// before they turn to the devices, and that is when it becomes visible. Corners are held 0-based,
// while SetWindow and MoveCursor take 1-based positions. InitConsole reads the cell under the
// cursor, so the grid and cursor must be in place before it.
ScreenCorner WindowTopLeft{0, 0};
ScreenCorner WindowBottomRight{CellGrid::kColumns - 1, CellGrid::kRows - 1};
std::uint8_t CurrentAttr = 0x07;
std::uint8_t StartAttr = 0x07;

namespace {

constexpr std::uint16_t kBellHz = 800;

// An int, so that -1 stays apart from the scan codes 0 to 255.
int pendingScan = -1;  // second half of an extended key, or -1

void ScrollUp() {
  CellGrid& cells = Video().cells;
  // Runs from the top down, so each row is copied before it is overwritten. In a window of one row
  // nothing is copied and the row is only blanked.
  for (int row = WindowTopLeft.row; row < WindowBottomRight.row; ++row)
    for (int column = WindowTopLeft.column; column <= WindowBottomRight.column; ++column)
      cells.At(column, row) = cells.At(column, row + 1);
  for (int column = WindowTopLeft.column; column <= WindowBottomRight.column; ++column)
    cells.At(column, WindowBottomRight.row) = Cell{' ', CurrentAttr};
}

void LineFeed() {
  CursorState& cursor = Video().cursor;
  if (cursor.row < WindowBottomRight.row)
    ++cursor.row;
  else
    ScrollUp();
}

void Put(std::uint8_t ch) {
  CursorState& cursor = Video().cursor;
  switch (ch) {
    case kKeyEnter:
      cursor.column = WindowTopLeft.column;
      return;
    case kKeyLineFeed:
      LineFeed();
      return;
    case kKeyBackspace:
      if (cursor.column > WindowTopLeft.column) --cursor.column;
      return;
    case kKeyBell:
      Tone(kBellHz);
      ToneOff();
      return;
    default:
      // The wrap comes at once after the last column, not with the next glyph. On the whole screen
      // a glyph put at column 79, row 24 scrolls the grid, ends up on row 23 and leaves the cursor
      // at column 0 of row 24.
      Video().cells.At(cursor.column, cursor.row) = Cell{ch, CurrentAttr};
      if (cursor.column < WindowBottomRight.column) {
        ++cursor.column;
      } else {
        cursor.column = WindowTopLeft.column;
        LineFeed();
      }
  }
}

[[noreturn]] void Break() {
  WriteText("^C");
  WriteLineEnd();
  Halt(kExitCtrlBreak, "^C");
}

}  // namespace

int WindowWidth() {
  return WindowBottomRight.column - WindowTopLeft.column + 1;
}

int WindowHeight() {
  return WindowBottomRight.row - WindowTopLeft.row + 1;
}

void InitConsole() {
  WindowTopLeft = {0, 0};
  WindowBottomRight = {CellGrid::kColumns - 1, CellGrid::kRows - 1};
  StartAttr = ReadCellAtCursor().attr & ~kAttrBlinkBit;
  CurrentAttr = StartAttr;
  pendingScan = -1;
}

void SetWindow(const ScreenRect& rect) {
  SetWindow(rect.left, rect.top, rect.right, rect.bottom);
}

void SetWindow(int x1, int y1, int x2, int y2) {
  // Both checks come before any change, so a refused rectangle leaves window and cursor as they
  // were.
  if (x1 < 1 || x1 > x2 || x2 > CellGrid::kColumns) return;
  if (y1 < 1 || y1 > y2 || y2 > CellGrid::kRows) return;
  WindowTopLeft = {static_cast<std::uint8_t>(x1 - 1), static_cast<std::uint8_t>(y1 - 1)};
  WindowBottomRight = {static_cast<std::uint8_t>(x2 - 1), static_cast<std::uint8_t>(y2 - 1)};
  Video().cursor.column = WindowTopLeft.column;
  Video().cursor.row = WindowTopLeft.row;
}

void ClearWindow() {
  CellGrid& cells = Video().cells;
  for (int row = WindowTopLeft.row; row <= WindowBottomRight.row; ++row)
    for (int column = WindowTopLeft.column; column <= WindowBottomRight.column; ++column)
      cells.At(column, row) = Cell{' ', CurrentAttr};
  Video().cursor.column = WindowTopLeft.column;
  Video().cursor.row = WindowTopLeft.row;
}

void MoveCursor(int x, int y) {
  if (x < 1 || x > WindowWidth() || y < 1 || y > WindowHeight()) return;
  // In a window whose left edge is screen column 11, held as 10, x = 3 gives 10 + 3 - 1 = 12, the
  // 0-based form of screen column 13.
  Video().cursor.column = static_cast<std::uint8_t>(WindowTopLeft.column + x - 1);
  Video().cursor.row = static_cast<std::uint8_t>(WindowTopLeft.row + y - 1);
}

int CursorColumn() {
  return Video().cursor.column - WindowTopLeft.column + 1;
}
int CursorRow() {
  return Video().cursor.row - WindowTopLeft.row + 1;
}

void SetForeground(int c) {
  std::uint8_t blink = c > kAttrForegroundBits ? kAttrBlinkBit : 0;
  // Only the background bits are carried over, so a colour up to 15 also ends an earlier blink:
  // 0x97 with c = 14 becomes 0x1E.
  CurrentAttr = static_cast<std::uint8_t>((CurrentAttr & kAttrBackgroundBits) |
                                          (c & kAttrForegroundBits) | blink);
}

void SetBackground(int c) {
  // The mask cuts c to three bits and keeps it out of the blink bit: on 0x07 both c = 1 and c = 9
  // give 0x17.
  CurrentAttr = static_cast<std::uint8_t>((CurrentAttr & ~kAttrBackgroundBits) |
                                          ((c << kAttrBackgroundShift) & kAttrBackgroundBits));
}

void ResetAttr() {
  CurrentAttr = StartAttr;
}

void WriteText(std::string_view text) {
  for (char ch : text) Put(static_cast<std::uint8_t>(ch));
}

void WriteChar(char ch) {
  Put(static_cast<std::uint8_t>(ch));
}

void WriteNumber(long value, int width) {
  std::string digits = std::to_string(value);
  // Compared as int, so a zero or negative width adds no blanks. A minus sign counts as a column:
  // -7 in width 4 gets two blanks.
  if (static_cast<int>(digits.size()) < width)
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
  WriteText(digits);
}

void WriteLineEnd() {
  WriteText(kCrLf);
}

std::string ReadLine(std::size_t max) {
  std::string line;
  for (;;) {
    std::uint8_t ch = WaitKey();
    if (ch == kKeyExtended) {
      // Left unread, the scan code would come back as an ordinary character: the up arrow's 0x48
      // would enter an "H".
      WaitKey();  // the scan code of an extended key: no part of a line
    } else if (ch == kKeyEnter) {
      WriteLineEnd();
      return line;
    } else if (ch == kKeyBackspace) {
      // With nothing typed the screen is left alone, so Backspace cannot rub out a prompt before
      // the line.
      if (!line.empty()) {
        line.pop_back();
        WriteText("\b \b");
      }
    } else if (ch >= ' ' && ch != 0x7F && line.size() < max) {
      // Once max characters are held, further ones are dropped without echo, and Enter still ends
      // the line.
      line += static_cast<char>(ch);
      WriteChar(static_cast<char>(ch));
    }
  }
}

std::uint8_t WaitKey() {
  // Handed out before the break test, so a scan code equal to kKeyBreak does not end the program.
  if (pendingScan >= 0) {
    auto scan = static_cast<std::uint8_t>(pendingScan);
    pendingScan = -1;
    return scan;
  }
  ShowScreen();
  KeyEvent key = InstalledDevices().terminal->ReadKey();
  if (key.ch == kKeyBreak) Break();
  if (key.ch == kKeyExtended) pendingScan = key.scan;
  return key.ch;
}

bool KeyWaiting() {
  // Counts as a waiting key, so a caller that polls before WaitKey still collects the second half.
  if (pendingScan >= 0) return true;
  ShowScreen();
  return InstalledDevices().terminal->KeyReady();
}

void Tone(std::uint16_t hz) {
  InstalledDevices().speaker->Tone(hz);
}

void ToneOff() {
  InstalledDevices().speaker->ToneOff();
}

void Pause(std::uint32_t ms) {
  // Shown first, because Sleep blocks and the latest output would otherwise stay unseen until
  // after it.
  ShowScreen();
  InstalledDevices().clock->Sleep(ms);
}

}  // namespace torven
