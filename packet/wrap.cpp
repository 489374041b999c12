/*
 * Splits a line into pieces greedily, each as long as the width and the spaces allow.
 */
#include "packet/wrap.h"

#include <algorithm>

namespace ms::packet {

namespace {

std::string_view dropTrailingSpaces(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::string_view dropLeadingSpaces(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

}  // namespace

std::vector<std::string> wrapLine(std::string_view line, size_t width) {
  // A width of 0 would cut empty pieces and never shorten the line.
  width = std::max<size_t>(width, 1);
  std::vector<std::string> pieces;
  while (line.size() > width) {
    // A space just past the width still lets the piece before it fit.
    const size_t space = line.rfind(' ', width);
    const std::string_view piece =
        dropTrailingSpaces(line.substr(0, space == std::string_view::npos ? width : space));
    // Only spaces came before the break; dropping them shortens the line, so the loop still ends.
    if (piece.empty()) {
      line = dropLeadingSpaces(line);
      continue;
    }
    pieces.emplace_back(piece);
    line = line.substr(piece.size());
    line = dropLeadingSpaces(line);
  }
  // Spaces left over after a break add no empty piece.
  if (!line.empty() || pieces.empty()) pieces.emplace_back(line);
  return pieces;
}

}  // namespace ms::packet
