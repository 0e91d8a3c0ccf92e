// The terminal the screen is shown on and the keyboard is read from: cells out, keys in.
#pragma once

#include <cstdint>

#include "devices/cell_grid.h"

namespace torven {

// One key as the PC keyboard BIOS gives it: an ordinary key has its character in ch; an extended
// key has ch 0 and its scan code in scan.
struct KeyEvent {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// Set in the cursor's first scan line, it hides the cursor.
inline constexpr std::uint8_t kCursorHiddenBit = 0x20;

// The cursor as the video BIOS keeps it: 0-based screen position and the scan lines of its shape.
struct CursorState {
  std::uint8_t column = 0;
  std::uint8_t row = 0;
  std::uint8_t startLine = 6;  // kCursorHiddenBit set hides the cursor
  std::uint8_t endLine = 7;
  friend bool operator==(const CursorState&, const CursorState&) = default;
};

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Brings the visible screen up to date with grid and cursor; only changed cells need sending.
  virtual void Show(const CellGrid& grid, const CursorState& cursor) = 0;
  // Blocks until a key is typed and returns it. Ctrl+C reads as the character 3.
  virtual KeyEvent ReadKey() = 0;
  // Whether a key can be read at once, without taking it.
  virtual bool KeyReady() = 0;
};

}  // namespace torven
