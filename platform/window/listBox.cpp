// List boxes: a highlight bar over the lines of a ListSource, scrolled to
// keep the bar in view.
#include "platform/window/windowImpl.h"

namespace ms {
namespace {

// Keys that end the list's field with their own code, for the procedure.
bool passedOn(int key) {
  return (key >= 1 && key <= 26) || (key >= ' ' && key <= 255) || key == KeyBackspace ||
         key == KeyDel || key == KeyIns || (key >= KeyF1 && key <= KeyF10);
}

}  // namespace

// A source without a count function is taken as an empty list.
size_t Window::Impl::listCount(int n) const {
  const ListSource& l = f(n).list;
  return l.count ? l.count() : 0;
}

// Puts the row inside the list first, then moves top just far enough to show it. With height 10,
// 25 lines and top 1, row 25 gives top 16. An empty list keeps row and top at 1.
void Window::Impl::listClamp(int n) {
  FieldState& st = s(n);
  size_t count = listCount(n);
  size_t height = static_cast<size_t>(std::max(f(n).height, 1));
  st.row = std::clamp<size_t>(st.row, 1, std::max<size_t>(count, 1));
  if (st.row < st.top) st.top = st.row;
  if (st.row >= st.top + height) st.top = st.row - height + 1;
  // If the list has shrunk, top is pulled back so that the last page stays full; a list that fits
  // starts at 1.
  st.top = std::max<size_t>(std::min(st.top, count > height ? count - height + 1 : 1), 1);
}

void Window::Impl::listMove(int n, long rows) {
  FieldState& st = s(n);
  // Signed arithmetic lets a move above the first row go negative and be held at 1 instead of
  // wrapping; listClamp sets the lower end.
  long row = static_cast<long>(st.row) + rows;
  st.row = static_cast<size_t>(std::max(row, 1L));
  listClamp(n);
}

void Window::Impl::listClick(int n, int screenRowClicked) {
  size_t line = s(n).top + static_cast<size_t>(screenRowClicked - screenRow(f(n).row));
  // A click below the last line leaves the highlight where it was.
  if (line <= listCount(n)) s(n).row = line;
  listClamp(n);
  drawField(n);
}

Window::Impl::Outcome Window::Impl::listKey(int n, int key) {
  long page = std::max(f(n).height, 1);
  long all = static_cast<long>(listCount(n));
  switch (key) {
    case KeyUp: listMove(n, -1); break;
    case KeyDown: listMove(n, 1); break;
    case KeyPgUp: listMove(n, -page); break;
    case KeyPgDn: listMove(n, page); break;
    case KeyHome:
    // A move by the whole count overshoots from any row in the list, and the clamping stops it at
    // the first or last.
    case KeyCtrlPgUp: listMove(n, -all); break;
    case KeyEnd:
    case KeyCtrlPgDn: listMove(n, all); break;
    case KeyLeft:
    case KeyRight:
    case KeyCtrlLeft:
    // Sideways keys are swallowed here, so onKey looks no further for a use of them.
    case KeyCtrlRight: return Outcome::Used;
    case KeyEnter: return Outcome::Complete;
    default: return passedOn(key) ? Outcome::Complete : Outcome::Unused;
  }
  drawField(n);
  return Outcome::Used;
}

}  // namespace ms
