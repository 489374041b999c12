// Window system figures on the memory terminal: a full-screen form opened,
// displayed and closed; keys through a 200-line text field; paging through
// a long list kept in memory.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/screen/terminal.h"
#include "platform/text/queue.h"
#include "platform/window/rowList.h"
#include "platform/text/text.h"
#include "platform/window/window.h"

using namespace ms;

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The cast holds only while the current terminal is a MemoryTerminal, so main installs one before
// anything else.
MemoryTerminal& memory() { return static_cast<MemoryTerminal&>(terminal()); }

FieldDecl field(FieldKind kind, int row, int col, int width, int height = 1) {
  FieldDecl f;
  f.kind = kind;
  f.row = row;
  f.col = col;
  f.width = width;
  f.height = height;
  return f;
}

}  // namespace

int main() {
  setTerminal(std::make_unique<MemoryTerminal>());
  // A message of 200 lines to edit.
  std::string memo;
  // The form's text field works on this string through a pointer, so it must outlive every window
  // made from the form.
  for (int i = 0; i < 200; ++i) memo += "Line " + std::to_string(i) + " of the text being edited\n";
  char header[5][25];
  for (auto& h : header) text::assign(h, "Some header text");

  WindowDecl form;
  form.row = form.col = 1;
  form.paint.push_back({1, 1, std::string(80, '\xDB'), 0x6F});
  for (int i = 0; i < 5; ++i) {
    // Two fields to a row: i = 0 to 4 land on rows 3, 3, 4, 4 and 5, at columns 15 and 53 in turn.
    FieldDecl f = field(FieldKind::Display, 3 + i / 2, 15 + 38 * (i % 2), 25);
    f.picture = "s25";
    f.bound = var(header[i]);
    form.fields.push_back(f);
  }
  FieldDecl t = field(FieldKind::Text, 6, 3, 76, 16);
  t.text = &memo;
  form.fields.push_back(t);
  FieldDecl ok = field(FieldKind::Button, 23, 6, 11);
  ok.label = "    &Ok    |";
  form.fields.push_back(ok);

  constexpr int Opens = 20000;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < Opens; ++i) {
    // The Window is built anew each pass, so its construction counts in the figure along with the
    // three calls.
    Window w(form);
    w.open();
    w.display();
    w.close();
  }
  std::printf("full-screen form open+display+close: %.1f us\n", seconds(start) / Opens * 1e6);

  constexpr int Keys = 20000;
  Window w(form);
  w.open();
  const int cycle[] = {'a', 'b', KeyEnter, KeyDown, KeyPgDn, KeyPgUp, KeyBackspace, KeyCtrlHome};
  // All keys are queued before accept runs, as nothing can feed it once it has control. The cycle
  // of eight is gone through 2,500 times, mixing typing, line breaks, movement and deletion.
  for (int i = 0; i < Keys; ++i) memory().keys({cycle[i % 8]});
  // Tab comes last to leave the text field, so that accept returns.
  memory().keys({KeyTab});
  start = std::chrono::steady_clock::now();
  w.accept();
  std::printf("text field keys (each drawn and presented): %.2f us per key\n", seconds(start) / Keys * 1e6);

  Queue<std::string> lines;
  for (int i = 0; i < 100000; ++i) lines.append("LINE " + std::to_string(i));
  WindowDecl list;
  FieldDecl l = field(FieldKind::List, 2, 2, 30, 13);
  // The list reaches its lines through rows, and the field keeps only a pointer to rows, so both
  // must live as long as the window.
  IndexedList rows(lines);
  l.rows = &rows;
  list.fields = {l};
  Window lw(list);
  lw.open();
  // The list is 13 rows high, so 100000 / 13 = 7692 page keys cover 99,996 lines, nearly the whole
  // list. The Enter queued after them ends accept.
  constexpr int Pages = 100000 / 13;
  for (int i = 0; i < Pages; ++i) memory().keys({KeyPgDn});
  memory().keys({KeyEnter});
  start = std::chrono::steady_clock::now();
  lw.accept();
  std::printf("indexed list PgDn over 100000 lines: %.2f us per page, ended on row %zu\n",
              seconds(start) / Pages * 1e6, lw.listRow(1));
}
