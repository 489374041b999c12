// Inner state of the window system, shared by its source files.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/softWrap.h"
#include "platform/window/window.h"

namespace ms {

namespace ui::detail {
// Painting through the colour translation.
uint8_t translate(uint8_t attr);
void put(int row, int col, uint8_t ch, uint8_t attr);
void write(int row, int col, std::string_view text, uint8_t attr);
void fill(int row, int col, int rows, int cols, uint8_t ch, uint8_t attr);
// The next key: type-ahead first, then the terminal.
int nextKey();
// Typing inserts (true) or overwrites; Ins toggles it for every field.
bool& insertMode();
// What the screen is cleared to beneath every window.
uint8_t baseAttr();
// Gives the grid the terminal's size when it has changed, laying out and
// painting every open window anew; true when it did.
bool followTerminal();
size_t openWindowCount();
}  // namespace ui::detail

// A label with its '&' removed: the hot letter's index, -1 when none.
struct Label {
  std::string text;
  int hot = -1;
  char hotLetter() const;  // upper case, 0 when none
};
// `buttonStyle`: a trailing '|' separates captions and is not drawn.
Label parseLabel(std::string_view label, bool buttonStyle);
// Draws a label with its hot letter in `hotAttr`.
void drawLabel(int row, int col, const Label& l, uint8_t attr, uint8_t hotAttr);

// The menu bar, when open.
namespace menu {
enum class Result { Ignored, Used, Chosen };
bool open();
void draw();
// Keys the bar takes: hot letters (plain ones only if `plainLetters`),
// clicks on row 1, and Left/Right/Enter while `active`. On Chosen, `item`
// is the negative item number.
Result handle(int key, bool plainLetters, bool active, int& item);
// How many windows were open when the bar opened: they lie beneath it.
size_t windowsBelow();
// Takes row 1 as what the bar covers, after a resize.
void saveBeneath();
}  // namespace menu

struct FieldState {
  bool enabled = true;
  // Entry: the text shown and edited, what it held when the focus came,
  // the cursor column.
  std::string text, original;
  int cursor = 0;
  // Text field and viewer: first row shown; text field: the cursor's line
  // (1-based) and column (0-based).
  size_t top = 1, row = 1;
  int column = 0;
  size_t offset = 0;  // text field: the cursor's byte in the text
  size_t left = 0;    // viewer: the first column shown of rows wider than it
};

struct Window::Impl {
  WindowDecl decl;  // as laid out
  std::optional<WindowDecl> declared;  // a stretching window's, as written
  ui::ColorTranslation translation;  // in force when it opened
  bool open = false;
  int top = 1, left = 1;  // screen position of the window's row 1, column 1
  std::vector<Cell> beneath;
  std::vector<FieldState> state;
  int focus = 0, pending = 0;  // pending: the field select() asked for
  int completed = 0;
  bool changed = false;
  // Completion pass: next field to complete; done when it ran out.
  bool passing = false, passDone = false;
  int passNext = 0;

  const FieldDecl& f(int n) const { return decl.fields[n - 1]; }
  FieldState& s(int n) { return state[n - 1]; }
  int count() const { return static_cast<int>(decl.fields.size()); }
  bool valid(int n) const { return n >= 1 && n <= count(); }
  bool focusable(int n) const;
  int nextFocusable(int from, int step) const;  // wraps; 0 when none

  int width(int n) const;
  int screenRow(int row) const { return top + row - 1; }
  int screenCol(int col) const { return left + col - 1; }
  int fieldAt(int row, int col) const;  // field under a screen cell, 0 when none

  // Placement on a screen of `size`, the cells it covers, its own texts.
  void layOut(ScreenSize size);
  void saveBeneath();
  void paintFrame();

  // Drawing (fieldDraw.cpp).
  void drawField(int n);
  void loadField(int n);  // from the bound variable
  void storeEntry(int n);  // the entry's text into its variable

  // Focus changes write the entry being left and load the one entered.
  void setFocus(int n);

  // The accept cycle (accept.cpp). Key handlers tell whether a key was
  // not theirs, used, or completed the field.
  enum class Outcome { Unused, Used, Complete };
  bool menuActive = false;  // Left/Right/Enter go to the menu bar
  void passStep();
  void startCycle();
  bool onMouse(int key);  // true: the cycle ends
  void onWheel(int key);
  bool onKey(int key);
  Outcome fieldKey(FieldKind kind, int key);
  Outcome hotLetter(char letter, int key);
  Outcome barKey(int key);
  void chooseItem(int item, int key);
  void complete(int n, int key);
  void completeEntry(int n, int key);
  void press(int n);
  void toggle(int n, int key);
  int boundButton(int key) const;
  void moveFocus(int step);
  void placeCursor();
  Outcome entryKey(int n, int key);
  Outcome listKey(int n, int key);
  Outcome textKey(int n, int key);
  Outcome viewerKey(int n, int key);

  // A list field's rows, shaped to the field (listField.cpp).
  RowList& rows(int n) const;
  void listClick(int n, int screenRow, int screenCol);
  // Text field helpers (textField.cpp).
  std::vector<text::Row> textRows(int n) const;
  void textFollow(int n, const std::vector<text::Row>& rows);
  void textPlace(int n, size_t row);
  void textClick(int n, int screenRow, int screenCol);
  // Viewer helpers (viewerField.cpp).
  size_t viewerRows(int n) const;
  void viewerScroll(int n, long top);  // clamped so that the last page is full
  void viewerShift(int n, long left);  // clamped so that the widest row ends in view
  void drawViewer(int n, int row, int col);
};

}  // namespace ms
