// The accept cycle: keys in, until a field is completed, a menu item is
// chosen or Esc is pressed.
#include <cctype>

#include "platform/screen/terminal.h"
#include "platform/window/windowImpl.h"

namespace ms {
namespace {

constexpr int KeyF10 = KeyF1 + 9;

bool isPlainLetter(int key) { return key < 128 && std::isalnum(key); }

}  // namespace

Window::Impl::Outcome Window::Impl::checkKey(int, int key) {
  return key == ' ' || key == KeyEnter ? Outcome::Complete : Outcome::Unused;
}

Window::Impl::Outcome Window::Impl::buttonKey(int, int key) {
  return key == ' ' || key == KeyEnter ? Outcome::Complete : Outcome::Unused;
}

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

void Window::accept() {
  Impl& w = *impl_;
  w.completed = 0;
  w.changed = false;
  if (!w.open) open();

  if (w.passing) {
    // Buttons are actions, not data: the pass never presses one.
    auto candidate = [&](int n) { return w.s(n).enabled && w.f(n).kind != FieldKind::Button; };
    int n = w.passNext;
    while (n <= w.count() && !candidate(n)) ++n;
    if (n <= w.count()) {
      if (w.f(n).kind == FieldKind::Entry) w.storeEntry(n);
      w.completed = n;
      do ++n; while (n <= w.count() && !candidate(n));
    }
    w.passNext = n;
    if (n > w.count()) w.passing = false, w.passDone = true;
    return;
  }
  if (w.passDone) return;

  int target = w.pending ? w.pending : w.focus;
  w.pending = 0;
  if (!w.focusable(target)) target = w.nextFocusable(target ? target : w.count(), 1);
  w.setFocus(target);
  for (int n = 1; n <= w.count(); ++n)
    if (w.f(n).kind != FieldKind::Display) w.drawField(n);
  bool menuActive = target == 0;

  auto complete = [&](int n, int key) {
    w.completed = n;
    ui::setKeyCode(key);
  };
  auto completeEntry = [&](int n, int key) {
    w.storeEntry(n);
    w.changed = w.s(n).text != w.s(n).original;
    w.s(n).original = w.s(n).text;
    complete(n, key);
  };
  auto press = [&](int n) {
    w.setFocus(n);
    complete(n, w.f(n).key ? w.f(n).key : KeyEnter);
  };
  auto toggle = [&](int n, int key) {
    w.setFocus(n);
    const Var& v = w.f(n).bound;
    if (v.kind == Var::Byte) *static_cast<uint8_t*>(v.p) = *static_cast<uint8_t*>(v.p) ? 0 : 1;
    w.drawField(n);
    complete(n, key);
  };
  // A hot letter: true when it completed something.
  auto hotLetter = [&](char letter, int key, bool& used) {
    for (int n = 1; n <= w.count(); ++n) {
      const FieldDecl& d = w.f(n);
      if (!w.focusable(n) || parseLabel(d.label, d.kind == FieldKind::Button).hotLetter() != letter) continue;
      if (d.kind == FieldKind::Button) return press(n), true;
      if (d.kind == FieldKind::Check) return toggle(n, key), true;
    }
    for (const PaintDecl& p : w.decl.paint)
      if (p.hotField && w.focusable(p.hotField) && parseLabel(p.text, false).hotLetter() == letter) {
        w.setFocus(p.hotField);
        used = true;
        return false;
      }
    return false;
  };
  auto boundButton = [&](int key) {
    for (int n = 1; n <= w.count(); ++n)
      if (w.focusable(n) && w.f(n).kind == FieldKind::Button && w.f(n).key == key) return n;
    return 0;
  };
  auto moveFocus = [&](int step) {
    int n = w.nextFocusable(w.focus ? w.focus : (step > 0 ? w.count() : 1), step);
    if (n) w.setFocus(n);
  };

  for (;;) {
    if (menu::open()) menu::draw();
    w.placeCursor();
    ui::refresh(true);
    int key = ui::detail::nextKey();
    if (key == KeyResize) continue;
    int focus = w.focus;
    FieldKind kind = w.valid(focus) ? w.f(focus).kind : FieldKind::Display;

    if (key == KeyMouseLeft || key == KeyMouseSelect) {
      int row = terminal().mouseRow, col = terminal().mouseColumn;
      int item = 0;
      if (key == KeyMouseLeft && menu::handle(key, false, true, item) == menu::Result::Chosen) {
        complete(item, key);
        break;
      }
      int n = w.fieldAt(row, col);
      if (!w.focusable(n)) {
        if (key == KeyMouseSelect && kind == FieldKind::List) {
          complete(focus, key);
          break;
        }
        continue;
      }
      FieldKind k = w.f(n).kind;
      if (k == FieldKind::List && w.f(n).passKeys) {
        w.setFocus(n);
        complete(n, key);
        break;
      }
      if (k == FieldKind::Button) {
        press(n);
        break;
      }
      if (k == FieldKind::Check) {
        toggle(n, key);
        break;
      }
      w.setFocus(n);
      if (k == FieldKind::List) {
        w.listClick(n, row);
        if (key == KeyMouseSelect) {
          complete(n, key);
          break;
        }
      } else if (k == FieldKind::Text) {
        w.textClick(n, row, col);
      } else if (k == FieldKind::Entry) {
        w.s(n).cursor = std::clamp(col - w.screenCol(w.f(n).col), 0, w.width(n) - 1);
      }
      continue;
    }

    if (kind == FieldKind::List && w.f(focus).passKeys && key != KeyTab && key != KeyShiftTab &&
        !isAltLetter(key) && !boundButton(key)) {
      complete(focus, key);
      break;
    }
    Impl::Outcome o = Impl::Outcome::Unused;
    switch (kind) {
      case FieldKind::Entry: o = w.entryKey(focus, key); break;
      case FieldKind::Check: o = w.checkKey(focus, key); break;
      case FieldKind::Button: o = w.buttonKey(focus, key); break;
      case FieldKind::List: o = boundButton(key) ? Impl::Outcome::Unused : w.listKey(focus, key); break;
      case FieldKind::Text: o = w.textKey(focus, key); break;
      case FieldKind::Display: break;
    }
    if (o == Impl::Outcome::Used) continue;
    if (o == Impl::Outcome::Complete) {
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
      break;
    }

    bool vertical = (key == KeyDown || key == KeyUp) && focus;
    if (key == KeyTab || key == KeyShiftTab || vertical) {
      int step = key == KeyTab || key == KeyDown ? 1 : -1;
      bool completes = kind == FieldKind::Entry || kind == FieldKind::Text;
      if (completes) {
        if (kind == FieldKind::Entry) completeEntry(focus, key);
        else complete(focus, key);
      }
      moveFocus(step);
      if (completes) break;
      continue;
    }
    if (key == KeyEsc && !menuActive) {
      if (int n = boundButton(KeyEsc)) press(n);
      else complete(focus, KeyEsc);
      break;
    }
    if (int n = boundButton(key)) {
      press(n);
      break;
    }
    bool plain = kind != FieldKind::Entry && kind != FieldKind::Text && kind != FieldKind::List;
    if (isAltLetter(key) || (plain && isPlainLetter(key))) {
      char letter = isAltLetter(key) ? altLetter(key) : static_cast<char>(std::toupper(key));
      bool used = false;
      if (hotLetter(letter, key, used)) break;
      if (used) continue;
    }
    if (menu::open()) {
      if (key == KeyF10 && !menuActive) {
        menuActive = true;
        continue;
      }
      int item = 0;
      menu::Result r = menu::handle(key, plain, menuActive, item);
      if (r == menu::Result::Chosen) {
        // The entry's text counts as typed, as when the focus leaves it.
        if (kind == FieldKind::Entry) w.storeEntry(focus);
        complete(item, key);
        break;
      }
      if (r == menu::Result::Used) continue;
      if (key == KeyEsc) {
        if (target) {
          menuActive = false;
          continue;
        }
        complete(0, key);
        break;
      }
    } else if (key == KeyEsc) {
      complete(0, key);
      break;
    }
  }
  Grid& g = ui::screen();
  g.cursorRow = g.cursorCol = 0;
}

}  // namespace ms
