// The menu bar on row 1: drawn over what is there, which comes back when
// it closes.
#include <algorithm>

#include "platform/screen/terminal.h"
#include "platform/window/windowImpl.h"

namespace ms {
namespace {

// State of the one menu bar, shared by the functions in both namespaces below. labels and columns
// run in parallel, one entry per item, while highlight counts from 1.
struct Bar {
  bool open = false;
  MenuDecl decl;
  std::vector<Label> labels;
  std::vector<int> columns;  // where each item starts
  int highlight = 1;
  std::vector<Cell> beneath;
  // Windows open when the bar came up; a new declaration for an already open bar leaves it alone.
  size_t windowsBelow = 0;
};

Bar& bar() {
  static Bar b;
  return b;
}

constexpr int FirstColumn = 2;

// Hot letter of an item: after '&', else its first letter.
char hotOf(const Label& l) {
  if (l.hot >= 0) return l.hotLetter();
  return l.text.empty() ? 0 : static_cast<char>(std::toupper(static_cast<unsigned char>(l.text[0])));
}

int itemCount() { return static_cast<int>(bar().labels.size()); }

}  // namespace

namespace menu {

bool open() { return bar().open; }

void draw() {
  Bar& b = bar();
  const Colors& c = b.decl.bar;
  ui::detail::fill(1, 1, 1, ui::screen().columns(), ' ', c.normal);
  for (int i = 0; i < itemCount(); ++i) {
    bool lit = i + 1 == b.highlight;
    Label l = b.labels[i];
    l.text = " " + l.text + " ";
    // The added leading space moves the hot position one right. Without a marked letter the first
    // one, now at index 1, is lit, and an empty item gets -1.
    l.hot = l.hot >= 0 ? l.hot + 1 : (l.text.size() > 2 ? 1 : -1);
    drawLabel(1, b.columns[i], l, lit ? c.selected : c.normal, lit ? c.selectedHot : c.hot);
  }
}

// Clicks and hot letters work whether or not the bar is active; arrows and Enter need active. item
// is set only when the result is Chosen, as the negated item number.
Result handle(int key, bool plainLetters, bool active, int& item) {
  Bar& b = bar();
  if (!b.open || itemCount() == 0) return Result::Ignored;
  auto choose = [&](int n) {
    b.highlight = n;
    item = -n;
    draw();
    return Result::Chosen;
  };
  if (key == KeyMouseLeft || key == KeyMouseSelect) {
    if (terminal().mouseRow != 1) return Result::Ignored;
    int col = terminal().mouseColumn;
    // An item owns its text plus both padding spaces: "File" at column 2 takes columns 2 to 7, so
    // the next item starts at 8.
    for (int i = 0; i < itemCount(); ++i)
      if (col >= b.columns[i] && col < b.columns[i] + static_cast<int>(b.labels[i].text.size()) + 2)
        return choose(i + 1);
    return Result::Ignored;
  }
  char letter = 0;
  if (isAltLetter(key)) letter = altLetter(key);
  else if (plainLetters && key < 128 && std::isalnum(key)) letter = static_cast<char>(std::toupper(key));
  if (letter) {
    // With duplicate hot letters the leftmost item wins.
    for (int i = 0; i < itemCount(); ++i)
      if (hotOf(b.labels[i]) == letter) return choose(i + 1);
    return Result::Ignored;
  }
  if (!active) return Result::Ignored;
  if (key == KeyLeft || key == KeyRight) {
    int n = itemCount();
    // Wraps at both ends: with 3 items, Left from 1 gives (0 + 2) % 3 + 1 = 3, and Right from 3
    // gives (2 + 1) % 3 + 1 = 1.
    b.highlight = (b.highlight - 1 + (key == KeyRight ? 1 : n - 1)) % n + 1;
    draw();
    return Result::Used;
  }
  if (key == KeyEnter) return choose(b.highlight);
  return Result::Ignored;
}

size_t windowsBelow() { return bar().windowsBelow; }

void saveBeneath() {
  Bar& b = bar();
  b.beneath.clear();
  for (int c = 1; c <= ui::screen().columns(); ++c) b.beneath.push_back(ui::screen().at(1, c));
}

}  // namespace menu

namespace ui {

void openMenu(const MenuDecl& decl) {
  Bar& b = bar();
  // Row 1 is saved only when no bar is up; otherwise the old bar itself would be saved and put
  // back by closeMenu.
  if (!b.open) {
    menu::saveBeneath();
    b.windowsBelow = detail::openWindowCount();
  }
  b.open = true;
  b.decl = decl;
  b.labels.clear();
  b.columns.clear();
  int col = FirstColumn;
  for (const std::string& item : decl.items) {
    b.labels.push_back(parseLabel(item, false));
    b.columns.push_back(col);
    col += static_cast<int>(b.labels.back().text.size()) + 2;
  }
  b.highlight = 1;
  menu::draw();
}

void closeMenu() {
  Bar& b = bar();
  if (!b.open) return;
  // The screen may have another width now than when the row was saved, so only columns present in
  // both are restored.
  const int cols = std::min(screen().columns(), static_cast<int>(b.beneath.size()));
  for (int c = 1; c <= cols; ++c) screen().at(1, c) = b.beneath[static_cast<size_t>(c - 1)];
  b.open = false;
}

bool menuOpen() { return bar().open; }

// Accepts the number with either sign, so the item set by menu::handle can be passed as it is. A
// number out of range keeps the highlight.
void selectMenuItem(int item) {
  Bar& b = bar();
  int n = item < 0 ? -item : item;
  if (n >= 1 && n <= itemCount()) b.highlight = n;
  if (b.open) menu::draw();
}

}  // namespace ui
}  // namespace ms
