// Laying out text whose lines end in '\n' as rows no wider than a width,
// for showing and editing: the breaks are never part of the text.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ms::text {

// One row shown: bytes [start, end) of the text. The row after it starts
// at `end` when the line goes on (a soft break), else past the '\n'.
struct Row {
  size_t start = 0, end = 0;
  bool soft = false;
};

// Every line is one row or more: a line wider than `width` bytes breaks
// after its last blank that lets the row fit, the blanks after it staying
// on the row (past the width, unseen), or hard at the width within a word
// wider than it. An empty text is one empty row.
std::vector<Row> softWrap(std::string_view text, size_t width);

// The lines of the text (an empty text is one empty line).
std::vector<std::string> splitLines(std::string_view text);
// The text without the blanks and blank lines at its end.
std::string_view withoutBlankEnd(std::string_view text);

}  // namespace ms::text
