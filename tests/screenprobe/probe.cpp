// Paints every attribute and every glyph through the real terminal and
// echoes each key it reads, so tests can drive the terminal writer from a
// pseudo-terminal. Ctrl+Q ends it with 0; Ctrl+E ends it through the
// program's exit hooks with 3; Ctrl+T reads the next key with a
// half-second time-out; Ctrl+G ignores hang-up signals from then on, as a
// program whose terminal goes without telling it; Ctrl+R changes every
// cell of rows 1-20, for timing a full repaint; Ctrl+B throws an exception
// that nothing catches; Ctrl+V shows the cursor at row 23, column 40, in
// insert shape the second time, and hides it the third.
#include <csignal>
#include <cstdio>
#include <stdexcept>

#include "platform/host/host.h"
#include "platform/screen/keys.h"
#include "platform/screen/terminal.h"

namespace {

void paint(ms::Grid& g, int shift) {
  g.clear(0x07);
  // Rows 1-16: background 0-15; in each, foregrounds 0-15 two cells apiece,
  // then the rest of the row in a colour that each repaint changes.
  const uint8_t letter = static_cast<uint8_t>('a' + (23 + shift) % 26);  // 'x' at first
  for (int bg = 0; bg < 16; ++bg) {
    for (int fg = 0; fg < 16; ++fg)
      g.fill(bg + 1, fg * 2 + 1, 1, 2, letter, static_cast<uint8_t>(bg << 4 | fg));
    g.fill(bg + 1, 33, 1, 48, letter, static_cast<uint8_t>(bg << 4 | ((bg + shift + 8) & 15)));
  }
  // Rows 17-20: all 256 glyphs, 80 to a row.
  for (int c = 0; c < 256; ++c)
    g.put(17 + c / 80, 1 + c % 80, static_cast<uint8_t>(c + shift), 0x1E);
  g.write(21, 1, "probe ready", 0x07);
  g.put(25, 80, '#', 0x4F);
}

}  // namespace

int main() {
  ms::setTerminal(ms::makeCursesTerminal());
  ms::Terminal& term = ms::terminal();
  ms::Grid grid;
  int repaints = 0, cursorSteps = 0;
  paint(grid, repaints);
  term.present(grid);
  for (int count = 1;; ++count) {
    int key = term.readKey(-1);
    if (key == 17) break;
    if (key == 5) ms::host::exitProgram(3);
    if (key == 7) std::signal(SIGHUP, SIG_IGN);
    if (key == 18) paint(grid, ++repaints);
    if (key == 2) throw std::runtime_error("uncaught");
    if (key == 22) {
      const int step = ++cursorSteps % 3;  // 1: shown, 2: insert shape, 0: hidden
      grid.cursorRow = step ? 23 : 0;
      grid.cursorCol = step ? 40 : 0;
      grid.insertCursor = step == 2;
    }
    if (key == 20) key = term.readKey(50);
    char line[80];
    std::snprintf(line, sizeof line, "key %d at %d,%d #%d", key, term.mouseRow, term.mouseColumn,
                  count);
    grid.fill(22, 1, 1, 80, ' ', 0x07);
    grid.write(22, 1, line, 0x07);
    term.present(grid);
  }
  term.restore();
  return 0;
}
