// The multi-line text field: the memo is rows of `width` characters, edited
// in place; the view scrolls to keep the cursor in sight.
#include "platform/window/windowImpl.h"

namespace ms {
namespace {

bool blank(char c) { return c == ' ' || c == '\0'; }

}  // namespace

size_t Window::Impl::textLines(int n) const {
  const FieldDecl& d = f(n);
  return d.memo && width(n) > 0 ? d.memoSize / static_cast<size_t>(width(n)) : 0;
}

void Window::Impl::textClick(int n, int clickedRow, int clickedCol) {
  FieldState& st = s(n);
  size_t line = st.top + static_cast<size_t>(clickedRow - screenRow(f(n).row));
  if (line <= textLines(n)) st.row = line;
  st.column = std::clamp(clickedCol - screenCol(f(n).col), 0, width(n) - 1);
}

Window::Impl::Outcome Window::Impl::textKey(int n, int key) {
  const FieldDecl& d = f(n);
  FieldState& st = s(n);
  size_t lines = textLines(n);
  if (!lines) return Outcome::Unused;
  int w = width(n);
  size_t height = static_cast<size_t>(std::max(d.height, 1));
  char* line = d.memo + (st.row - 1) * static_cast<size_t>(w);
  auto textEnd = [&](const char* l) {
    int end = w;
    while (end > 0 && blank(l[end - 1])) --end;
    return end;
  };
  auto toLine = [&](long r) { st.row = static_cast<size_t>(std::clamp<long>(r, 1, static_cast<long>(lines))); };

  if (key >= ' ' && key <= 255) {
    // Blanks typed past the end of the text are spaces, not NULs.
    for (int i = 0; i < st.column; ++i)
      if (line[i] == '\0') line[i] = ' ';
    if (ui::detail::insertMode()) {
      if (!blank(line[w - 1])) return Outcome::Used;  // the line is full
      std::copy_backward(line + st.column, line + w - 1, line + w);
    }
    line[st.column] = static_cast<char>(key);
    if (st.column < w - 1) ++st.column;
    else if (st.row < lines) ++st.row, st.column = 0;
  } else if (key == KeyEnter) {
    if (st.row < lines) ++st.row;
    st.column = 0;
  } else if (key == KeyUp || key == KeyDown) {
    toLine(static_cast<long>(st.row) + (key == KeyUp ? -1 : 1));
  } else if (key == KeyPgUp || key == KeyPgDn) {
    long step = key == KeyPgUp ? -static_cast<long>(height) : static_cast<long>(height);
    toLine(static_cast<long>(st.row) + step);
    long top = std::clamp<long>(static_cast<long>(st.top) + step, 1,
                                std::max<long>(static_cast<long>(lines) - static_cast<long>(height) + 1, 1));
    st.top = static_cast<size_t>(top);
  } else if (key == KeyCtrlPgUp || key == KeyCtrlHome) {
    st.row = 1, st.column = 0;
  } else if (key == KeyCtrlPgDn || key == KeyCtrlEnd) {
    st.row = lines;
    while (st.row > 1 && textEnd(d.memo + (st.row - 1) * static_cast<size_t>(w)) == 0) --st.row;
    st.column = std::min(textEnd(d.memo + (st.row - 1) * static_cast<size_t>(w)), w - 1);
  } else if (key == KeyHome) {
    st.column = 0;
  } else if (key == KeyEnd) {
    st.column = std::min(textEnd(line), w - 1);
  } else if (key == KeyLeft) {
    if (st.column > 0) --st.column;
    else if (st.row > 1) --st.row, st.column = w - 1;
  } else if (key == KeyRight) {
    if (st.column < w - 1) ++st.column;
    else if (st.row < lines) ++st.row, st.column = 0;
  } else if (key == KeyBackspace) {
    if (st.column > 0) {
      std::copy(line + st.column, line + w, line + st.column - 1);
      line[w - 1] = ' ';
      --st.column;
    } else if (st.row > 1) {
      --st.row;
      st.column = std::min(textEnd(line - w), w - 1);
    }
  } else if (key == KeyDel) {
    std::copy(line + st.column + 1, line + w, line + st.column);
    line[w - 1] = ' ';
  } else if (key == KeyIns) {
    ui::detail::insertMode() = !ui::detail::insertMode();
  } else {
    return Outcome::Unused;
  }
  if (st.row < st.top) st.top = st.row;
  if (st.row >= st.top + height) st.top = st.row - height + 1;
  drawField(n);
  return Outcome::Used;
}

}  // namespace ms
