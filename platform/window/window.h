// The window system: windows declared as data, painted into the screen grid,
// with fields bound to variables and one accept cycle at a time.
//
// Field numbers are 1-based in declaration order; menu items are reported as
// negative numbers (-1 for the first). Rows and columns count from 1 inside a
// window. Attributes are PC text attributes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/screen/ansiText.h"
#include "platform/screen/grid.h"
#include "platform/screen/keys.h"

namespace ms {

// A variable a field shows and edits.
struct Var {
  enum Kind : uint8_t { None, Chars, Byte, Short, Long, Text } kind = None;
  void* p = nullptr;
  size_t size = 0;  // Chars: the field's length
};
template <size_t N>
Var var(char (&field)[N]) { return {Var::Chars, field, N}; }
inline Var var(uint8_t& v) { return {Var::Byte, &v, 1}; }
inline Var var(int16_t& v) { return {Var::Short, &v, 2}; }
inline Var var(int32_t& v) { return {Var::Long, &v, 4}; }
inline Var var(std::string& v) { return {Var::Text, &v, 0}; }

// Five colours of a button, prompt or check box: normal, selected (has the
// focus), disabled, hot letter, hot letter when selected. Display and entry
// fields use the first three; a list shows its rows in `normal` and its
// highlight in `selected` (in `hot` while it lacks the focus, where the list
// dims it).
struct Colors {
  uint8_t normal = 0x70, selected = 0x07, disabled = 0x78, hot = 0x7F, selectedHot = 0x0F;
};

class RowList;

// A viewer shows rows of cells it never edits (a message rendered by
// renderAnsi), each cell in its own attribute and the rest of its `width`
// in `normal`; all of it in `disabled` while disabled. It shows no cursor.
enum class FieldKind : uint8_t { Display, Entry, Check, Button, List, Text, Viewer };

struct FieldDecl {
  FieldKind kind = FieldKind::Display;
  int row = 1, col = 1;
  std::string picture;  // display and entry: "s13", "n4", "n6b", "t1", ...
  std::string label;    // check box and button, '&' before the hot letter
  Var bound;            // display, entry, check box (Byte: 0 or 1)
  Colors colors;
  int width = 0;        // 0: from the picture or label
  int height = 1;       // list, text and viewer rows
  int key = 0;          // a button's bound key (pressing it completes the button)
  RowList* rows = nullptr;  // lists: owned by the caller (platform/window/rowList.h)
  std::string* text = nullptr;  // text field: lines joined by '\n', edited in place
  const CellRows* cells = nullptr;  // viewer: owned by the caller, read at each drawing
  // A list driven from outside (the scrolling list): accept completes it
  // with every key pressed while it has the focus, mouse clicks and double
  // clicks on it included, except Tab, Shift+Tab, Alt letters and keys bound
  // to buttons; the window never moves its highlight nor reads its rows.
  bool passKeys = false;
};

// Fixed texts: frames, titles, prompts. A prompt's '&' letter is a hot key
// that moves the focus to field `hotField`.
struct PaintDecl {
  int row = 1, col = 1;
  std::string text;  // CP437 bytes; '&' marks a hot letter only when hotField != 0
  uint8_t attr = 0x70;
  int hotField = 0;
  uint8_t hotAttr = 0x7F;
};

// How a window meets a screen larger than 80x25, when it opens and at each
// resize. Fixed: where it is declared for 80x25 (row or col 0: centred
// there). Centred: its size, centred on the screen (a declared row or col
// moves by half the extra). Stretch: anchored where declared, it gains the
// screen's extra rows and columns, and `relayout` places what is in it.
enum class Growth : uint8_t { Fixed, Centred, Stretch };

struct WindowDecl {
  int rows = MinScreenRows, cols = MinScreenColumns;
  int row = 0, col = 0;  // 0: centred on the screen
  Growth growth = Growth::Fixed;
  // Stretch: gets the declaration as written with rows and cols grown (at
  // 80x25 too, not grown); moves and sizes its paint and fields (as many
  // fields as declared). Field states (highlight, top row) are kept.
  std::function<void(WindowDecl&)> relayout;
  uint8_t attr = 0x70;   // base attribute, the window is cleared to it
  std::vector<PaintDecl> paint;
  std::vector<FieldDecl> fields;
  // Keys of the screen, shown in the help box when F1 is pressed on any of
  // its fields; no lines: F1 is an ordinary key.
  std::string helpTitle = "Keys";
  std::vector<std::string> help;
};

// A button at a place, with its '&' label, colours and bound key (0: none).
FieldDecl buttonField(int row, int col, std::string label, Colors colors, int key = 0, int width = 0);
// A display or entry field at a place, showing a variable through a picture.
FieldDecl dataField(FieldKind kind, int row, int col, std::string picture, Var bound, Colors colors);
// The frame of a full-screen window: full blocks down its first and last
// columns from row 2 to the row above its last, and a bottom row of lower
// half blocks between two full ones.
void addScreenFrame(WindowDecl& d, uint8_t attr);

// How much larger than 80x25 a window is laid out.
struct Extra {
  int rows, cols;
};
Extra extra(const WindowDecl& grown);
// A full-screen window's declaration `x` larger than 80x25, at the top left.
WindowDecl screenAt(Extra x);
// A full-screen window that takes the whole terminal: `build` declares it
// at a size, and each layout takes its paint and fields from it.
void stretch(WindowDecl& d, std::function<WindowDecl(Extra)> build);

class Window {
 public:
  explicit Window(WindowDecl decl);
  ~Window();  // closes the window if open
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Opening saves what lies beneath; closing restores it.
  void open();
  void close();
  bool isOpen() const;

  // Repaints fields from their variables: all, or the range first..last.
  void display();
  void display(int first, int last);

  // Disabled fields show their disabled colour and can't get the focus.
  void disable(int first, int last = 0);
  void enable(int first, int last = 0);

  // The field that gets the focus at the next accept.
  void select(int field);
  // Completion pass: the following accept cycles complete every enabled
  // field from the focus to the last, then nextField() reports 0. Buttons
  // are passed over: completing one would press it. select() ends the pass.
  void completion();

  // One accept cycle: edits fields until one is completed (Enter or Tab on
  // it, a button or its bound key or hot letter, a check box toggled, a key
  // a list passes on, a menu item) or Esc is pressed. Then field() tells
  // which field was completed and keyCode() the key that did it; a pressed
  // button reports its bound key, or Enter when it has none. Esc presses the
  // button bound to Esc, else it ends the cycle on the focused field. Enter
  // and Tab on an entry write its variable and move the focus on; Tab leaves
  // a list, viewer, check box or button without completing it. Enter on a
  // check box, list or viewer presses a button bound to Enter when there is
  // one. A viewer scrolls by its keys and by the mouse wheel over it (or
  // over any field while it has the focus). Hot letters work as Alt+letter,
  // and as plain letters unless an entry, text or list field has the focus.
  // F1 shows the window's help lines, when it has some, and the cycle goes
  // on.
  void accept();
  int field() const;      // completed field; negative: menu item; 0: none
  int focus() const;      // the field that has the focus now
  int nextField() const;  // field to get the focus next; 0 after a completion pass
  bool changed() const;   // the completed entry field's text was edited

  // Lists: the highlighted row's identity (for indexed rows its number,
  // from 1), 0 when the list shows none. Setting it highlights that row, or
  // the last one when it is gone.
  size_t listRow(int field) const;
  void setListRow(int field, size_t row);

  // Viewers: the row shown first (1-based). Setting it keeps the last page
  // full; after the rows change, display() the field to redraw it.
  size_t viewerTop(int field) const;
  void setViewerTop(int field, size_t top);

  // Text fields: puts the cursor at the start of row `row` (1-based) of the
  // text as shown, wrapped, or at the text's end when it has fewer rows,
  // and scrolls it into view.
  void setTextCursor(int field, size_t row);

  // As laid out on the screen now.
  const WindowDecl& decl() const;
  // Where the window's row 1, column 1 stands on the screen while open.
  int top() const;
  int left() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The pulldown menu bar on row 1: items in declaration order, reported by
// accept() on any open window as field -1, -2, ... An item's hot letter (the
// letter after '&', else its first letter) chooses it, also as a plain key.
struct MenuDecl {
  std::vector<std::string> items;
  Colors bar;  // the bar and the items on it
};

namespace ui {

int keyCode();
void setKeyCode(int key);
// Puts a key into the type-ahead, read before the terminal.
void pressKey(int key);
void clearTypeAhead();
// A key typed ahead or already arrived, else KeyNone at once: for long work
// that a key may stop.
int pollKey();

// Work for the time the program waits for a key, in short steps: called
// between polls of the terminal while it answers true (more is left) and
// no key has come. An empty function ends it.
void setIdleWork(std::function<bool()> work);

// The tone: the terminal bell (frequency and duration are kept for tests).
void tone(int frequency, int hundredths);

// The colour translation applied to every attribute drawn: saved, switched
// off (identity) and restored by the notice boxes.
struct ColorTranslation { uint8_t map[256]; bool on; };
ColorTranslation colorTranslation();
void setColorTranslation(const ColorTranslation& t);
void colorTranslationOff();

// The help box: a framed box centred on the screen with the title in its
// top edge and the lines (ANSI colours allowed) in a viewer that scrolls
// when they don't fit; Esc or Enter closes it and what lay beneath returns.
void showHelp(const std::string& title, const std::vector<std::string>& lines);

// The stop window: shows a report and waits for a key; the caller then ends
// the program.
void stopWindow(const std::string& report);

void openMenu(const MenuDecl& menu);
void closeMenu();
bool menuOpen();
void selectMenuItem(int item);  // negative item number, highlighted at the next accept

// Clears the screen, at the terminal's size, to an attribute, which stays
// beneath every window when a resize lays them out anew.
void clearScreen(uint8_t attr);
// Shows the grid now (accept does this itself); during long work it draws at
// most every few tens of milliseconds unless `force`.
void refresh(bool force = false);

// The grid windows paint into. It takes the terminal's size when a window
// opens and when a key is read; then every open window is laid out anew
// and painted again, bottom first, and the menu bar spans the width.
Grid& screen();

}  // namespace ui
}  // namespace ms
