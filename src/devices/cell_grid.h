// The 80x25 text screen as a plain value: each cell a code-page-437 byte and an attribute byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace torven {

// The attribute byte: bits 0-3 the foreground colour (bit 3 its bright half), bits 4-6 the
// background colour, bit 7 blink.
inline constexpr std::uint8_t kAttrForegroundBits = 0x0F;
inline constexpr std::uint8_t kAttrBrightBit = 0x08;
inline constexpr std::uint8_t kAttrBackgroundBits = 0x70;
inline constexpr int kAttrBackgroundShift = 4;
inline constexpr std::uint8_t kAttrBlinkBit = 0x80;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;  // light grey on black, the PC's power-on attribute
  friend bool operator==(const Cell&, const Cell&) = default;
};

class CellGrid {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  // Cells are addressed by 0-based screen column and row.
  Cell& At(int column, int row) { return cells_[row * kColumns + column]; }
  const Cell& At(int column, int row) const { return cells_[row * kColumns + column]; }

  // The characters of count cells of a row from a column, as bytes (0-based).
  std::string Text(int column, int row, int count) const;
  // The attribute bytes of the same cells.
  std::string Attrs(int column, int row, int count) const;
  // The whole screen's characters, rows joined by '\n'.
  std::string ToString() const;

  void Fill(Cell cell) { cells_.fill(cell); }

  friend bool operator==(const CellGrid&, const CellGrid&) = default;

 private:
  std::array<Cell, kColumns * kRows> cells_{};
};

}  // namespace torven
