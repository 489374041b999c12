// The accept cycle: keys in, until a field is completed, a menu item is
// chosen or Esc is pressed.
#include <cctype>

#include "platform/screen/terminal.h"
#include "platform/window/windowImpl.h"

namespace ms {
namespace {

bool isPlainLetter(int key) { return key < 128 && std::isalnum(key); }

}  // namespace

void Window::accept() {
  Impl& w = *impl_;
  w.completed = 0;
  w.changed = false;
  if (!w.open) open();
  if (w.passing) return w.passStep();
  if (w.passDone) return;
  w.startCycle();
  for (;;) {
    if (menu::open()) menu::draw();
    w.placeCursor();
    ui::refresh(true);
    int key = ui::detail::nextKey();
    if (key == KeyResize) continue;
    if (isWheelKey(key)) {
      w.onWheel(key);
      continue;
    }
    bool done = key == KeyMouseLeft || key == KeyMouseSelect ? w.onMouse(key) : w.onKey(key);
    if (done) break;
  }
  Grid& g = ui::screen();
  g.cursorRow = g.cursorCol = 0;
}

// The cursor stands where an entry or the text field edits.
void Window::Impl::placeCursor() {
  Grid& g = ui::screen();
  g.cursorRow = g.cursorCol = 0;
  g.insertCursor = ui::detail::insertMode();
  if (!valid(focus)) return;
  const FieldDecl& d = f(focus);
  const FieldState& st = state[focus - 1];
  if (d.kind == FieldKind::Entry) {
    g.cursorRow = screenRow(d.row);
    g.cursorCol = screenCol(d.col) + st.cursor;
  } else if (d.kind == FieldKind::Text) {
    g.cursorRow = screenRow(d.row) + static_cast<int>(st.row - st.top);
    g.cursorCol = screenCol(d.col) + st.column;
  }
}

void Window::Impl::passStep() {
  // Buttons are actions, not data: the pass never presses one.
  auto candidate = [&](int n) { return s(n).enabled && f(n).kind != FieldKind::Button; };
  int n = passNext;
  while (n <= count() && !candidate(n)) ++n;
  if (n <= count()) {
    if (f(n).kind == FieldKind::Entry) storeEntry(n);
    completed = n;
    do ++n;
    while (n <= count() && !candidate(n));
  }
  passNext = n;
  if (n > count()) passing = false, passDone = true;
}

void Window::Impl::startCycle() {
  int target = pending ? pending : focus;
  pending = 0;
  if (!focusable(target)) target = nextFocusable(target ? target : count(), 1);
  setFocus(target);
  for (int n = 1; n <= count(); ++n)
    if (f(n).kind != FieldKind::Display) drawField(n);
  // A window without fields leaves the keys to the menu bar.
  menuActive = target == 0;
}

void Window::Impl::complete(int n, int key) {
  completed = n;
  ui::setKeyCode(key);
}

void Window::Impl::completeEntry(int n, int key) {
  storeEntry(n);
  changed = s(n).text != s(n).original;
  s(n).original = s(n).text;
  complete(n, key);
}

// A pressed button reports its bound key, or Enter.
void Window::Impl::press(int n) {
  setFocus(n);
  complete(n, f(n).key ? f(n).key : KeyEnter);
}

void Window::Impl::toggle(int n, int key) {
  setFocus(n);
  const Var& v = f(n).bound;
  if (v.kind == Var::Byte) *static_cast<uint8_t*>(v.p) = *static_cast<uint8_t*>(v.p) ? 0 : 1;
  drawField(n);
  complete(n, key);
}

int Window::Impl::boundButton(int key) const {
  for (int n = 1; n <= count(); ++n)
    if (focusable(n) && f(n).kind == FieldKind::Button && f(n).key == key) return n;
  return 0;
}

void Window::Impl::moveFocus(int step) {
  int n = nextFocusable(focus ? focus : (step > 0 ? count() : 1), step);
  if (n) setFocus(n);
}

Window::Impl::Outcome Window::Impl::hotLetter(char letter, int key) {
  for (int n = 1; n <= count(); ++n) {
    const FieldDecl& d = f(n);
    if (!focusable(n) || parseLabel(d.label, d.kind == FieldKind::Button).hotLetter() != letter) continue;
    if (d.kind == FieldKind::Button) return press(n), Outcome::Complete;
    if (d.kind == FieldKind::Check) return toggle(n, key), Outcome::Complete;
  }
  for (const PaintDecl& p : decl.paint)
    if (p.hotField && focusable(p.hotField) && parseLabel(p.text, false).hotLetter() == letter) {
      setFocus(p.hotField);
      return Outcome::Used;
    }
  return Outcome::Unused;
}

bool Window::Impl::onMouse(int key) {
  int row = terminal().mouseRow, col = terminal().mouseColumn;
  int item = 0;
  if (menu::handle(key, false, true, item) == menu::Result::Chosen) {
    complete(item, key);
    return true;
  }
  int n = fieldAt(row, col);
  if (!focusable(n)) return false;
  const FieldDecl& d = f(n);
  if (d.kind == FieldKind::Button) return press(n), true;
  if (d.kind == FieldKind::Check) return toggle(n, key), true;
  setFocus(n);
  if (d.kind == FieldKind::List) {
    if (d.passKeys) return complete(n, key), true;
    listClick(n, row, col);
    // A double click on a line chooses it.
    if (key == KeyMouseSelect) return complete(n, key), true;
  } else if (d.kind == FieldKind::Text) {
    textClick(n, row, col);
  } else if (d.kind == FieldKind::Entry) {
    s(n).cursor = std::clamp(col - screenCol(d.col), 0, width(n) - 1);
  }
  return false;
}

Window::Impl::Outcome Window::Impl::fieldKey(FieldKind kind, int key) {
  if (kind == FieldKind::List && f(focus).passKeys && key != KeyTab && key != KeyShiftTab &&
      !isAltLetter(key) && !boundButton(key)) {
    complete(focus, key);
    return Outcome::Complete;
  }
  Outcome o = Outcome::Unused;
  switch (kind) {
    case FieldKind::Entry: o = entryKey(focus, key); break;
    // Enter on a check box presses a button bound to Enter, as on a button.
    case FieldKind::Check:
      o = key == ' ' || (key == KeyEnter && !boundButton(KeyEnter)) ? Outcome::Complete : Outcome::Unused;
      break;
    case FieldKind::Button: o = key == ' ' || key == KeyEnter ? Outcome::Complete : Outcome::Unused; break;
    case FieldKind::List: o = boundButton(key) ? Outcome::Unused : listKey(focus, key); break;
    case FieldKind::Text: o = textKey(focus, key); break;
    case FieldKind::Viewer: o = boundButton(key) ? Outcome::Unused : viewerKey(focus, key); break;
    case FieldKind::Display: break;
  }
  if (o != Outcome::Complete) return o;
  if (kind == FieldKind::Entry) {
    completeEntry(focus, key);
    moveFocus(1);
  } else if (kind == FieldKind::Button) {
    press(focus);
  } else if (kind == FieldKind::Check && key == ' ') {
    toggle(focus, key);
  } else {
    complete(focus, key);
    if (kind == FieldKind::Check) moveFocus(1);
  }
  return o;
}

void Window::Impl::chooseItem(int item, int key) {
  // The entry's text counts as typed, as when the focus leaves it.
  if (valid(focus) && f(focus).kind == FieldKind::Entry) storeEntry(focus);
  complete(item, key);
}

// While the bar is active it takes the keys first; Esc hands them back to
// the window's fields, or ends a window that has none.
Window::Impl::Outcome Window::Impl::barKey(int key) {
  int item = 0;
  menu::Result r = menu::handle(key, true, true, item);
  if (r == menu::Result::Chosen) return chooseItem(item, key), Outcome::Complete;
  if (r == menu::Result::Used) return Outcome::Used;
  if (key != KeyEsc) return Outcome::Unused;
  if (focus) return menuActive = false, Outcome::Used;
  complete(0, key);
  return Outcome::Complete;
}

// Help first, then the bar when active, the focused field, the window's
// keys and the bar's hot letters.
bool Window::Impl::onKey(int key) {
  if (key == KeyF1 && !decl.help.empty()) return ui::showHelp(decl.helpTitle, decl.help), false;
  bool bar = menu::open();
  if (bar && key == KeyF10) return menuActive = !menuActive || !focus, false;
  if (bar && menuActive) {
    Outcome o = barKey(key);
    if (o != Outcome::Unused) return o == Outcome::Complete;
  }
  FieldKind kind = valid(focus) ? f(focus).kind : FieldKind::Display;
  Outcome o = fieldKey(kind, key);
  if (o != Outcome::Unused) return o == Outcome::Complete;

  bool vertical = (key == KeyDown || key == KeyUp) && focus;
  if (key == KeyTab || key == KeyShiftTab || vertical) {
    int step = key == KeyTab || key == KeyDown ? 1 : -1;
    // Entry and text fields are completed on the way out; the others only
    // lose the focus.
    bool completes = kind == FieldKind::Entry || kind == FieldKind::Text;
    if (kind == FieldKind::Entry) completeEntry(focus, key);
    else if (completes) complete(focus, key);
    moveFocus(step);
    return completes;
  }
  if (key == KeyEsc) {
    if (int n = boundButton(KeyEsc)) press(n);
    else complete(focus, KeyEsc);
    return true;
  }
  if (int n = boundButton(key)) return press(n), true;

  bool plain = kind != FieldKind::Entry && kind != FieldKind::Text && kind != FieldKind::List;
  if (isAltLetter(key) || (plain && isPlainLetter(key))) {
    char letter = isAltLetter(key) ? altLetter(key) : static_cast<char>(std::toupper(key));
    Outcome hot = hotLetter(letter, key);
    if (hot != Outcome::Unused) return hot == Outcome::Complete;
  }
  int item = 0;
  if (bar && menu::handle(key, plain, false, item) == menu::Result::Chosen) return chooseItem(item, key), true;
  return false;
}

}  // namespace ms
