/*
 * Paints into a row-major block of cells; text and rectangles go through put, whose bounds check
 * clips what falls outside.
 */
#include "platform/screen/grid.h"

#include <algorithm>

namespace ms {

void Grid::resize(ScreenSize size) {
  size_ = {std::max(size.rows, MinScreenRows), std::max(size.columns, MinScreenColumns)};
  // On 80 columns, cell (2, 1) is index 80. The cursor fields keep their values.
  cells_.assign(static_cast<size_t>(size_.rows * size_.columns), Cell{});
}

void Grid::put(int row, int col, uint8_t ch, uint8_t attr) {
  if (contains(row, col)) at(row, col) = Cell{ch, attr};
}

void Grid::write(int row, int col, std::string_view text, uint8_t attr) {
  // The column advances past dropped characters too: text written at column -1 shows from its
  // third character, at column 1.
  for (unsigned char c : text) put(row, col++, c, attr);
}

void Grid::fill(int row, int col, int rows, int cols, uint8_t ch, uint8_t attr) {
  for (int r = row; r < row + rows; ++r)
    for (int c = col; c < col + cols; ++c) put(r, c, ch, attr);
}

void Grid::clear(uint8_t attr) { std::fill(cells_.begin(), cells_.end(), Cell{' ', attr}); }

std::string Grid::rowText(int row) const {
  std::string s;
  s.reserve(static_cast<size_t>(size_.columns));
  for (int c = 1; c <= size_.columns; ++c) s += static_cast<char>(at(row, c).ch);
  return s;
}

}  // namespace ms
