// Drawing the screen's changes through terminfo, keeping the terminal's attributes, character
// set and cursor between updates so that a typed key costs little more than its own cell.
#include "terminal/screen_painter.h"

namespace torven {

namespace {

constexpr std::uint8_t kBaseColourBits = 0x07;  // a colour without its bright bit
constexpr int kBaseColours = 8;
constexpr int kBrightColours = 16;
constexpr int kAnsiBright = 8;  // setaf 8-15 are the bright forms of 0-7

// The setaf number of each of the PC's colours 0-7, which come in another order.
constexpr std::array<int, kBaseColours> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

// Blanks to the end of a row shorter than this are written; longer ones are cleared with el.
constexpr int kShortestCleared = 4;
// A run of blanks inside a row at least this long is cleared with ech.
constexpr int kShortestErased = 12;
// A gap of unchanged cells up to this long is written again rather than jumped with cup.
constexpr int kLongestRewrite = 4;

}  // namespace

ScreenPainter::ScreenPainter(const TerminalCaps& caps, const GlyphTable& glyphs, int rows,
                             int columns)
    : caps_(caps), glyphs_(glyphs), rows_(rows), columns_(columns) {
  if (caps.colours >= kBrightColours)
    foregrounds_ = kBrightColours;
  else if (caps.colours >= kBaseColours)
    foregrounds_ = kBaseColours;
  normalEndsLineDrawing_ = caps.rmacs.empty() || caps.sgr0.find(caps.rmacs) != std::string::npos;
}

void ScreenPainter::Forget(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  shownValid_ = false;
  penKnown_ = false;
  charset_ = Charset::kUnknown;
  cursorKnown_ = false;
}

// Text in its own background colour cannot be seen; without colours, bold and reverse would show
// it, so only its background is drawn.
Cell ScreenPainter::Displayed(Cell cell) const {
  int foreground = cell.attr & kAttrForegroundBits;
  int background = (cell.attr & kAttrBackgroundBits) >> kAttrBackgroundShift;
  if (foregrounds_ == 0 && foreground == background)
    return Cell{' ', static_cast<std::uint8_t>(background << kAttrBackgroundShift)};
  return cell;
}

ScreenPainter::Pen ScreenPainter::PenFor(std::uint8_t attr) const {
  int foreground = attr & kAttrForegroundBits;
  int background = (attr & kAttrBackgroundBits) >> kAttrBackgroundShift;
  Pen pen;
  pen.blink = (attr & kAttrBlinkBit) != 0;
  if (foregrounds_ == 0) {
    pen.reverse = background != 0;  // a light background
    pen.bold = (foreground & kAttrBrightBit) != 0;
    return pen;
  }
  bool bright = (foreground & kAttrBrightBit) != 0;
  if (foregrounds_ == kBaseColours) pen.bold = bright;
  pen.foreground = kAnsiColour[foreground & kBaseColourBits] +
                   (bright && foregrounds_ == kBrightColours ? kAnsiBright : 0);
  pen.background = kAnsiColour[background];
  return pen;
}

void ScreenPainter::MoveTo(int column, int row, std::string& out) {
  if (cursorKnown_ && row == cursorRow_) {
    if (column == cursorColumn_) return;
    if (column + 1 == cursorColumn_ && !caps_.cub1.empty()) {
      out += caps_.cub1;
      cursorColumn_ = column;
      return;
    }
  }
  AppendParameterised(out, caps_.cup, row, column);
  cursorColumn_ = column;
  cursorRow_ = row;
  cursorKnown_ = true;
}

// Attributes that must go off take all off first: terminfo has no way to end bold alone.
void ScreenPainter::SetPen(const Pen& pen, std::string& out) {
  if (penKnown_ && pen == pen_) return;
  if (!penKnown_ || (pen_.bold && !pen.bold) || (pen_.blink && !pen.blink) ||
      (pen_.reverse && !pen.reverse)) {
    out += caps_.sgr0;
    pen_ = Pen{};
    penKnown_ = true;
    if (charset_ == Charset::kLineDrawing)
      charset_ = normalEndsLineDrawing_ ? Charset::kText : Charset::kUnknown;
  }
  if (pen.bold && !pen_.bold) out += caps_.bold;
  if (pen.blink && !pen_.blink) out += caps_.blink;
  if (pen.reverse && !pen_.reverse) out += caps_.rev;
  if (pen.foreground != pen_.foreground) AppendParameterised(out, caps_.setaf, pen.foreground);
  if (pen.background != pen_.background) AppendParameterised(out, caps_.setab, pen.background);
  pen_ = pen;
}

void ScreenPainter::SetCharset(bool lineDrawing, std::string& out) {
  Charset wanted = lineDrawing ? Charset::kLineDrawing : Charset::kText;
  if (charset_ == wanted) return;
  out += lineDrawing ? caps_.smacs : caps_.rmacs;
  charset_ = wanted;
}

void ScreenPainter::Draw(int column, int row, Cell cell, std::string& out) {
  // A terminal that scrolls when its last cell is written keeps that cell blank.
  if (caps_.lastCellScrolls && row == rows_ - 1 && column == columns_ - 1) return;
  const ShownGlyph& glyph = glyphs_[cell.ch];
  MoveTo(column, row, out);
  SetPen(PenFor(cell.attr), out);
  SetCharset(glyph.lineDrawing, out);
  out += glyph.bytes;
  // At the right edge the terminal waits to wrap, and terminals differ in where that leaves it.
  cursorKnown_ = glyph.oneCell && column + 1 < columns_;
  cursorColumn_ = column + 1;
}

void ScreenPainter::Paint(const CellGrid& grid, int column, int row, std::string& out) {
  bool all = !shownValid_;
  if (all) {
    // Cleared in the terminal's normal colours (a background colour would fill the screen).
    Normal(out);
    out += caps_.clear;
    cursorColumn_ = 0;
    cursorRow_ = 0;
    cursorKnown_ = !caps_.clear.empty();
  }
  for (int y = 0; y < CellGrid::kRows; ++y) {
    int tail = BlankTail(grid, y);
    for (int x = 0; x < CellGrid::kColumns; ++x) {
      Cell cell = Displayed(grid.At(x, y));
      if (!all && cell == shown_.At(x, y)) continue;
      if (x >= tail && CellGrid::kColumns - x >= kShortestCleared && ClearsAs(PenFor(cell.attr))) {
        MoveTo(x, y, out);
        SetPen(PenFor(cell.attr), out);
        out += caps_.el;
        for (; x < CellGrid::kColumns; ++x) shown_.At(x, y) = cell;
        break;
      }
      if (int run = ChangedBlanks(grid, x, y, all); run >= kShortestErased) {
        Erase(x, y, run, cell, out);
        x += run - 1;
        continue;
      }
      RewriteGap(x, y, out);
      Draw(x, y, cell, out);
      shown_.At(x, y) = cell;
    }
  }
  shownValid_ = true;
  MoveTo(column, row, out);
}

// Writes the unchanged cells between the cursor and column again when that is shorter than
// moving there: they need the attributes and character set the terminal has now.
void ScreenPainter::RewriteGap(int column, int row, std::string& out) {
  if (!cursorKnown_ || !penKnown_ || cursorRow_ != row || column <= cursorColumn_ ||
      column - cursorColumn_ > kLongestRewrite)
    return;
  std::size_t start = out.size();
  for (int x = cursorColumn_; x < column; ++x) {
    Cell cell = shown_.At(x, row);
    const ShownGlyph& glyph = glyphs_[cell.ch];
    Charset needed = glyph.lineDrawing ? Charset::kLineDrawing : Charset::kText;
    if (!(PenFor(cell.attr) == pen_) || needed != charset_ || !glyph.oneCell) {
      out.resize(start);
      return;
    }
    out += glyph.bytes;
  }
  cursorColumn_ = column;
}

// How many cells from column on are blanks of one attribute that all change (all: every cell
// counts as changed); 0 where ech cannot clear them as they look.
int ScreenPainter::ChangedBlanks(const CellGrid& grid, int column, int row, bool all) const {
  Cell first = Displayed(grid.At(column, row));
  if (first.ch != ' ' || caps_.ech.empty() || !ClearsAs(PenFor(first.attr))) return 0;
  int end = column;
  while (end < CellGrid::kColumns && Displayed(grid.At(end, row)) == first &&
         (all || !(shown_.At(end, row) == first)))
    ++end;
  return end - column;
}

// Clears count cells from (column, row) on to blank with ech, which leaves the cursor there.
void ScreenPainter::Erase(int column, int row, int count, Cell blank, std::string& out) {
  MoveTo(column, row, out);
  SetPen(PenFor(blank.attr), out);
  AppendParameterised(out, caps_.ech, count);
  for (int x = column; x < column + count; ++x) shown_.At(x, row) = blank;
}

// The first column from which the row holds only blanks of one attribute; kColumns for none.
int ScreenPainter::BlankTail(const CellGrid& grid, int row) const {
  Cell last = Displayed(grid.At(CellGrid::kColumns - 1, row));
  if (last.ch != ' ') return CellGrid::kColumns;
  int column = CellGrid::kColumns - 1;
  while (column > 0 && Displayed(grid.At(column - 1, row)) == last) --column;
  return column;
}

// Whether el leaves blanks that look as pen draws them: the terminal clears in the background
// colour set, or in its normal one, which pen keeps; reverse video does not reach cleared cells.
// Only on a terminal as wide as the screen, whose right edge the row ends at.
bool ScreenPainter::ClearsAs(const Pen& pen) const {
  if (caps_.el.empty() || columns_ != CellGrid::kColumns || pen.reverse) return false;
  return caps_.backgroundErase || pen.background == -1;
}

void ScreenPainter::Normal(std::string& out) {
  out += caps_.sgr0;
  pen_ = Pen{};
  penKnown_ = true;
  charset_ = normalEndsLineDrawing_ ? Charset::kText : Charset::kUnknown;
  SetCharset(false, out);
}

}  // namespace torven
