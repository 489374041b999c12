// Breaking a line of text into lines no wider than a width.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ms::packet {

// Breaks at the last space that lets a piece fit, or hard at the width when
// a word is wider than it; the spaces at a break go. A line that fits comes
// back whole, an empty one as one empty line.
std::vector<std::string> wrapLine(std::string_view line, size_t width);

}  // namespace ms::packet
