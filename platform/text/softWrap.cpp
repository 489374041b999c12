/*
 * Finds rows and lines by searching for '\n' from a moving start, so text ending in '\n' yields
 * one last empty row or line.
 */
#include "platform/text/softWrap.h"

#include <algorithm>

namespace ms::text {

std::vector<Row> softWrap(std::string_view text, size_t width) {
  // At width 0 a hard cut would never advance.
  width = std::max<size_t>(width, 1);
  std::vector<Row> rows;
  size_t start = 0;
  for (;;) {
    const size_t lineEnd = std::min(text.find('\n', start), text.size());
    while (lineEnd - start > width) {
      // A blank just past the width still lets the row before it fit.
      size_t blank = start + width;
      while (blank > start && text[blank] != ' ') --blank;
      // At width 7, "one two three" has its blank at 7: the rows are [0, 8) and [8, 13).
      size_t cut = start + width;
      if (text[blank] == ' ') {
        cut = blank + 1;
        while (cut < lineEnd && text[cut] == ' ') ++cut;
      }
      // Only blanks are left past the width; cutting here would add an empty row.
      if (cut == lineEnd) break;
      rows.push_back({start, cut, true});
      start = cut;
    }
    rows.push_back({start, lineEnd, false});
    if (lineEnd == text.size()) return rows;
    start = lineEnd + 1;
  }
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  for (size_t at = 0;;) {
    const size_t end = std::min(text.find('\n', at), text.size());
    lines.emplace_back(text.substr(at, end - at));
    if (end == text.size()) return lines;
    at = end + 1;
  }
}

// The view shares the caller's bytes, so it must not outlive them.
std::string_view withoutBlankEnd(std::string_view text) {
  const size_t end = text.find_last_not_of(" \n");
  return text.substr(0, end == std::string_view::npos ? 0 : end + 1);
}

}  // namespace ms::text
