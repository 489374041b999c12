// A reply's text as the store keeps it: rows of 76 columns without line
// ends, one row a line.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace replies {

constexpr size_t Columns = 76;

// The rows as lines, trailing blanks and blank rows at the end dropped.
std::vector<std::string> textRows(const std::string& text);
// Lines back into rows.
std::string joinRows(const std::vector<std::string>& lines);

}  // namespace replies
