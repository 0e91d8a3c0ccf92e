// The text console: a current window on the screen, the attribute of all output, the cursor,
// text output with wrapping and scrolling, line and key input, the speaker and delays.
// Positions are 1-based and relative to the current window, except those of SetWindow.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "devices/keyboard_codes.h"

namespace torven {

// A window corner in 0-based screen coordinates.
struct ScreenCorner {
  std::uint8_t column = 0;
  std::uint8_t row = 0;
  friend bool operator==(const ScreenCorner&, const ScreenCorner&) = default;
};

// Shared console state; the screen toolkit reads and changes these directly.
extern ScreenCorner WindowTopLeft;
extern ScreenCorner WindowBottomRight;
extern std::uint8_t CurrentAttr;  // bits 0-3 foreground, 4-6 background, 7 blink
extern std::uint8_t StartAttr;    // the attribute under the cursor at start-up, blink cleared

// Start-up: the whole screen is the window; StartAttr and CurrentAttr come from the cell under
// the cursor; no scan code is pending.
void InitConsole();

// A rectangle in 1-based screen coordinates, as SetWindow and OpenPopup take them.
struct ScreenRect {
  int left, top, right, bottom;
};

// Sets the window (screen coordinates) and puts the cursor on its top-left cell; ignored unless
// 1 <= x1 <= x2 <= 80 and 1 <= y1 <= y2 <= 25.
void SetWindow(int x1, int y1, int x2, int y2);
void SetWindow(const ScreenRect& rect);
// The current window's size in columns and rows.
int WindowWidth();
int WindowHeight();
// Blanks the window in CurrentAttr and puts the cursor at (1, 1).
void ClearWindow();
// Moves the cursor; ignored outside the window.
void MoveCursor(int x, int y);
int CursorColumn();
int CursorRow();

// Foreground c; c above 15 gives c AND 15 with blink. The background bits stay.
void SetForeground(int c);
// Background c AND 7; foreground and blink stay.
void SetBackground(int c);
// CurrentAttr := StartAttr.
void ResetAttr();

// Writes text at the cursor in CurrentAttr. CR goes to column 1, LF one row down, backspace one
// column left, bell sounds; every other byte is a glyph. Output wraps at the window's right edge
// and the window scrolls up one row past its bottom.
void WriteText(std::string_view text);
void WriteChar(char ch);
// value right-aligned in width columns (wider when it has more digits).
void WriteNumber(long value, int width = 0);
// CR LF.
void WriteLineEnd();

// Reads a line with echo: printable characters up to max, Backspace erases, Enter ends the line.
std::string ReadLine(std::size_t max);

// Waits for a key: an ordinary key gives its character, an extended key 0 and then, at the next
// call, its scan code. Ctrl+C ends the program with exit code 255 after echoing "^C".
std::uint8_t WaitKey();
// Whether a key or a pending scan code waits, without taking it.
bool KeyWaiting();

void Tone(std::uint16_t hz);
void ToneOff();
// Blocks for ms milliseconds, with the screen up to date.
void Pause(std::uint32_t ms);

}  // namespace torven
