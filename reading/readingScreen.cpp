#include "reading/readingScreen.h"

namespace reading {

std::string repeat(int n, unsigned char c) { return std::string(static_cast<size_t>(n), static_cast<char>(c)); }

ms::FieldDecl displayField(int row, int col, std::string picture, ms::Var bound, ms::Colors colors) {
  ms::FieldDecl f;
  f.row = row;
  f.col = col;
  f.picture = std::move(picture);
  f.bound = bound;
  f.colors = colors;
  return f;
}

void addFrame(ms::WindowDecl& w, uint8_t attr) {
  const std::string block = repeat(1, 0xDB);
  for (int row = 2; row <= 24; ++row) {
    w.paint.push_back({row, 1, block, attr});
    w.paint.push_back({row, 80, block, attr});
  }
  w.paint.push_back({25, 1, block + repeat(78, 0xDC) + block, attr});
}

}  // namespace reading
