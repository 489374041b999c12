// A reply's text as the store keeps it: lines joined by '\n', no blank
// lines at the end. The editor and the quote wrap it; the store never does.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace ms::replies {

// The width the quote is wrapped to and the editor shows.
constexpr size_t Columns = 76;

// The lines, trailing blanks and blank lines at the end dropped.
std::vector<std::string> textLines(const std::string& text);
// Lines into the stored text.
std::string joinLines(const std::vector<std::string>& lines);

}  // namespace ms::replies
