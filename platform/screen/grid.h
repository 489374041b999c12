// The text screen as cells of a CP437 character and a PC attribute (high
// nibble background, low nibble foreground), as large as the terminal and
// never smaller than 80x25. Windows paint into it; a terminal shows it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ms {

// The smallest screen the program runs on; every screen is designed for it.
constexpr int MinScreenRows = 25;
constexpr int MinScreenColumns = 80;

struct ScreenSize {
  int rows = MinScreenRows, columns = MinScreenColumns;
  bool operator==(const ScreenSize&) const = default;
};

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

class Grid {
 public:
  explicit Grid(ScreenSize size = {}) { resize(size); }
  int rows() const { return size_.rows; }
  int columns() const { return size_.columns; }
  ScreenSize size() const { return size_; }
  // A new size, no smaller than the minimum, cleared to grey on black.
  void resize(ScreenSize size);
  // Rows and columns are 1-based; writes outside the screen are dropped.
  void put(int row, int col, uint8_t ch, uint8_t attr);
  void write(int row, int col, std::string_view text, uint8_t attr);
  void fill(int row, int col, int rows, int cols, uint8_t ch, uint8_t attr);
  void clear(uint8_t attr);
  bool contains(int row, int col) const { return row >= 1 && row <= size_.rows && col >= 1 && col <= size_.columns; }
  const Cell& at(int row, int col) const { return cells_[index(row, col)]; }
  Cell& at(int row, int col) { return cells_[index(row, col)]; }
  // The characters of one row as CP437 bytes.
  std::string rowText(int row) const;
  bool operator==(const Grid&) const = default;

  // Cursor shown at a cell, or hidden.
  int cursorRow = 0, cursorCol = 0;  // 0: hidden
  bool insertCursor = false;

 private:
  size_t index(int row, int col) const {
    return static_cast<size_t>((row - 1) * size_.columns + (col - 1));
  }
  ScreenSize size_;
  std::vector<Cell> cells_;
};

}  // namespace ms
