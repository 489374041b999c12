// Screens as text for tests: one line per row, and the same rows as
// attribute letters through a legend.
#include <cstdlib>
#include <map>
#include <sstream>

#include "platform/screen/terminal.h"

namespace ms {

std::string dumpText(const Grid& g, int firstRow, int lastRow) {
  std::string out;
  for (int r = firstRow; r <= (lastRow ? lastRow : g.rows()); ++r) {
    std::string row = g.rowText(r);
    row.erase(row.find_last_not_of(' ') + 1);
    out += cp437ToUtf8(row);
    out += '\n';
  }
  return out;
}

std::string dumpAttributes(const Grid& g, int firstRow, int lastRow, const std::string& legend) {
  std::map<int, char> letters;
  std::istringstream in(legend);
  std::string entry;
  while (in >> entry)
    if (entry.size() > 2 && entry[1] == '=')
      letters[static_cast<int>(std::strtol(entry.c_str() + 2, nullptr, 16))] = entry[0];
  std::string out;
  for (int r = firstRow; r <= lastRow; ++r) {
    for (int c = 1; c <= g.columns(); ++c) {
      auto it = letters.find(g.at(r, c).attr);
      out += it == letters.end() ? '?' : it->second;
    }
    out += '\n';
  }
  return out;
}

}  // namespace ms
