/*
 * Turns parts of a screen grid into strings a test can compare, characters as UTF-8 and attributes
 * as legend letters, and searches the grid for one cell. Rows and columns count from 1.
 */
#include "tests/app/appHarness.h"

#include <cstdio>
#include <map>
#include <sstream>

namespace apptest {

std::string boxText(const ms::Grid& g, int top, int left, int rows, int cols) {
  std::string out;
  for (int r = top; r < top + rows; ++r) {
    std::string cp437;
    for (int c = left; c < left + cols; ++c) cp437 += static_cast<char>(g.at(r, c).ch);
    out += ms::cp437ToUtf8(cp437) + "\n";
  }
  return out;
}

std::string boxAttributes(const ms::Grid& g, int top, int left, int rows, int cols, const std::string& legend) {
  std::map<int, char> letters;
  // An entry such as "a=70" is split by position: letter first, hexadecimal attribute from the
  // third character.
  std::istringstream in(legend);
  std::string entry;
  while (in >> entry) letters[std::stoi(entry.substr(2), nullptr, 16)] = entry[0];
  std::string out;
  for (int r = top; r < top + rows; ++r) {
    for (int c = left; c < left + cols; ++c) {
      auto it = letters.find(g.at(r, c).attr);
      out += it == letters.end() ? '?' : it->second;
    }
    out += "\n";
  }
  return out;
}

Place find(const ms::Grid& g, uint8_t ch, uint8_t attr) {
  for (int r = 1; r <= g.rows(); ++r)
    for (int c = 1; c <= g.columns(); ++c)
      if (g.at(r, c).ch == ch && g.at(r, c).attr == attr) return {r, c};
  // Row 0, column 0 is no cell of the grid, so it marks a failed search.
  return {};
}

}  // namespace apptest
