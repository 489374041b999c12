#include "platform/screen/grid.h"

namespace ms {

void Grid::put(int row, int col, uint8_t ch, uint8_t attr) {
  if (row < 1 || row > ScreenRows || col < 1 || col > ScreenColumns) return;
  at(row, col) = Cell{ch, attr};
}

void Grid::write(int row, int col, std::string_view text, uint8_t attr) {
  for (unsigned char c : text) put(row, col++, c, attr);
}

void Grid::fill(int row, int col, int rows, int cols, uint8_t ch, uint8_t attr) {
  for (int r = row; r < row + rows; ++r)
    for (int c = col; c < col + cols; ++c) put(r, c, ch, attr);
}

void Grid::clear(uint8_t attr) { cells_.fill(Cell{' ', attr}); }

std::string Grid::rowText(int row) const {
  std::string s;
  s.reserve(ScreenColumns);
  for (int c = 1; c <= ScreenColumns; ++c) s += static_cast<char>(at(row, c).ch);
  return s;
}

}  // namespace ms
