// The 80x25 text screen as cells of a CP437 character and a PC attribute
// (high nibble background, low nibble foreground). Windows paint into it;
// a terminal shows it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ms {

constexpr int ScreenRows = 25;
constexpr int ScreenColumns = 80;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

class Grid {
 public:
  Grid() { clear(0x07); }
  // Rows and columns are 1-based; writes outside the screen are dropped.
  void put(int row, int col, uint8_t ch, uint8_t attr);
  void write(int row, int col, std::string_view text, uint8_t attr);
  void fill(int row, int col, int rows, int cols, uint8_t ch, uint8_t attr);
  void clear(uint8_t attr);
  const Cell& at(int row, int col) const { return cells_[(row - 1) * ScreenColumns + (col - 1)]; }
  Cell& at(int row, int col) { return cells_[(row - 1) * ScreenColumns + (col - 1)]; }
  // The characters of one row as CP437 bytes.
  std::string rowText(int row) const;

  // Cursor shown at a cell, or hidden.
  int cursorRow = 0, cursorCol = 0;  // 0: hidden
  bool insertCursor = false;

 private:
  std::array<Cell, ScreenRows * ScreenColumns> cells_;
};

}  // namespace ms
