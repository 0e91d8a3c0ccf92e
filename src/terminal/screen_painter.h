// The bytes that bring a terminal from what it shows to a new 80x25 screen: only the changed
// cells, the attribute changes they need and the cursor, drawn through terminfo.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "devices/cell_grid.h"
#include "terminal/glyph_table.h"
#include "terminal/terminal_caps.h"

namespace torven {

class ScreenPainter {
 public:
  // A painter for a terminal with caps, rows x columns large (at least 80x25), that shows
  // nothing known yet; glyphs say how each byte is written.
  ScreenPainter(const TerminalCaps& caps, const GlyphTable& glyphs, int rows, int columns);

  // The terminal's size changed or its content is unknown: the next Paint clears and draws all.
  void Forget(int rows, int columns);
  // Appends to out what turns the screen shown into grid with the cursor at (column, row),
  // leaving the attributes as the last cell drawn needs them.
  void Paint(const CellGrid& grid, int column, int row, std::string& out);
  // Appends to out what turns the attributes and the line-drawing set off.
  void Normal(std::string& out);

 private:
  // The terminal's attributes: colours as setaf and setab number them, -1 the default.
  struct Pen {
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    friend bool operator==(const Pen&, const Pen&) = default;
  };
  enum class Charset { kUnknown, kText, kLineDrawing };

  Cell Displayed(Cell cell) const;
  Pen PenFor(std::uint8_t attr) const;
  void MoveTo(int column, int row, std::string& out);
  void SetPen(const Pen& pen, std::string& out);
  void SetCharset(bool lineDrawing, std::string& out);
  void Draw(int column, int row, Cell cell, std::string& out);
  void RewriteGap(int column, int row, std::string& out);
  int ChangedBlanks(const CellGrid& grid, int column, int row, bool all) const;
  void Erase(int column, int row, int count, Cell blank, std::string& out);
  int BlankTail(const CellGrid& grid, int row) const;
  bool ClearsAs(const Pen& pen) const;

  const TerminalCaps& caps_;
  const GlyphTable& glyphs_;
  int foregrounds_ = 0;                 // 16, 8 (bright as bold) or 0 (monochrome)
  bool normalEndsLineDrawing_ = false;  // sgr0 also leaves the line-drawing set
  int rows_ = CellGrid::kRows;
  int columns_ = CellGrid::kColumns;
  CellGrid shown_;
  bool shownValid_ = false;
  Pen pen_;
  bool penKnown_ = false;
  Charset charset_ = Charset::kUnknown;
  int cursorColumn_ = 0;
  int cursorRow_ = 0;
  bool cursorKnown_ = false;
};

}  // namespace torven
