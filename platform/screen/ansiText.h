// Message text with ANSI colour sequences, as a BBS screen shows it: rows
// of cells in PC attributes, and the same text without the sequences.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/grid.h"

namespace ms {

// A row holds the cells its text produced, at most the width; what lies
// past its end is blank in the display's own colour.
using CellRow = std::vector<Cell>;
using CellRows = std::vector<CellRow>;

// Renders CP437 lines `width` cells wide, starting in `defaultAttr`.
// ESC [ ... m sets the colours (0 reset, 1 bold, 5 blink as a bright
// background, 7 reverse, 22/25/27 undo them, 30-37/39 foreground, 40-47/49
// background); ESC [ n C moves n blanks on in the current colour, no
// further than the end of the row. Every other escape sequence is dropped
// and takes no room. A line wider than the width goes on in the next row,
// broken before the word that crosses the width (a word wider than a row
// is cut), the blanks after the break dropped. Tabs go to the next
// multiple of 8 columns, a CR takes no room, NULs show as blanks, and the
// colours carry over from one line to the next.
CellRows renderAnsi(const std::vector<std::string>& lines, int width, uint8_t defaultAttr);

// The line without its escape sequences; every other byte, tabs included,
// is kept.
std::string stripAnsi(std::string_view line);

}  // namespace ms
