// Text views of the cell grid, for tests and for the text left behind at exit.
#include "devices/cell_grid.h"

namespace torven {

std::string CellGrid::Text(int column, int row, int count) const {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>(At(column + i, row).ch);
  return text;
}

std::string CellGrid::Attrs(int column, int row, int count) const {
  std::string attrs;
  for (int i = 0; i < count; ++i) attrs += static_cast<char>(At(column + i, row).attr);
  return attrs;
}

std::string CellGrid::ToString() const {
  std::string text;
  for (int row = 0; row < kRows; ++row) {
    if (row > 0) text += '\n';
    text += Text(0, row, kColumns);
  }
  return text;
}

}  // namespace torven
