// The viewer: rows of cells shown read-only, scrolled by keys and the wheel.
#include <algorithm>
#include <climits>

#include "platform/screen/terminal.h"
#include "platform/window/windowImpl.h"

namespace ms {
namespace {

constexpr long WheelRows = 3;

// Length of the longest row, 0 when there are no rows; it scans them all at each call, so rows
// changed by the caller count at once.
size_t widest(const CellRows* rows) {
  size_t most = 0;
  if (rows)
    for (const CellRow& row : *rows) most = std::max(most, row.size());
  return most;
}

}  // namespace

size_t Window::Impl::viewerRows(int n) const {
  const CellRows* rows = f(n).cells;
  return rows ? rows->size() : 0;
}

void Window::Impl::viewerScroll(int n, long top) {
  // The last top row still fills the viewer: 30 rows at height 10 give 30 - 10 + 1 = 21, showing
  // 21 to 30. With fewer rows than the height this drops below 1, so the upper bound is raised to
  // 1, as clamp needs its bounds in order.
  long last = static_cast<long>(viewerRows(n)) - std::max(f(n).height, 1) + 1;
  s(n).top = static_cast<size_t>(std::clamp(top, 1L, std::max(last, 1L)));
}

void Window::Impl::viewerShift(int n, long left) {
  // Unlike the top row, the left offset counts from 0: rows of 80 cells in a width of 76 shift by
  // 0 to 4.
  const long last = static_cast<long>(widest(f(n).cells)) - width(n);
  s(n).left = static_cast<size_t>(std::clamp(left, 0L, std::max(last, 0L)));
}

void Window::Impl::drawViewer(int n, int row, int col) {
  const FieldDecl& d = f(n);
  const FieldState& st = state[n - 1];
  const int w = width(n);
  for (int r = 0; r < d.height; ++r) {
    size_t line = st.top + static_cast<size_t>(r);
    // Null below the last row. A viewer without cells counts 0 rows, so the missing list is never
    // dereferenced.
    const CellRow* cells = line <= viewerRows(n) ? &(*d.cells)[line - 1] : nullptr;
    for (int c = 0; c < w; ++c) {
      Cell cell{' ', d.colors.normal};
      const size_t at = st.left + static_cast<size_t>(c);
      if (cells && at < cells->size()) cell = (*cells)[at];
      // While the field is disabled its one colour replaces each cell's own attribute, but the
      // characters stay.
      ui::detail::put(row + r, col + c, cell.ch, st.enabled ? cell.attr : d.colors.disabled);
    }
  }
}

Window::Impl::Outcome Window::Impl::viewerKey(int n, int key) {
  // The cases below add steps without checking the ends, because viewerScroll clamps every result.
  const long top = static_cast<long>(s(n).top), page = std::max(f(n).height, 1);
  const long all = static_cast<long>(viewerRows(n));
  switch (key) {
    case KeyUp: viewerScroll(n, top - 1); break;
    case KeyDown: viewerScroll(n, top + 1); break;
    case KeyWheelUp: viewerScroll(n, top - WheelRows); break;
    case KeyWheelDown: viewerScroll(n, top + WheelRows); break;
    case KeyPgUp: viewerScroll(n, top - page); break;
    case KeyPgDn: viewerScroll(n, top + page); break;
    case KeyHome:
    case KeyCtrlHome:
    case KeyCtrlPgUp: viewerScroll(n, 1); break;
    case KeyEnd:
    case KeyCtrlEnd:
    // The row count is past the last allowed top in a viewer taller than one row; the clamp turns
    // it into the last full page.
    case KeyCtrlPgDn: viewerScroll(n, all); break;
    // Rows wider than the viewer (art on its 80-column canvas) scroll
    // sideways; otherwise the arrows are the window's.
    case KeyLeft:
    case KeyRight:
      if (widest(f(n).cells) <= static_cast<size_t>(width(n))) return Outcome::Unused;
      viewerShift(n, static_cast<long>(s(n).left) + (key == KeyLeft ? -1 : 1));
      break;
    case KeyEnter: return Outcome::Complete;
    default: return Outcome::Unused;
  }
  drawField(n);
  return Outcome::Used;
}

// The wheel scrolls the viewer under the pointer, else the one that has
// the focus; it never moves the focus.
void Window::Impl::onWheel(int key) {
  // The pointer's place comes from the terminal's last mouse report, in screen coordinates.
  int n = fieldAt(terminal().mouseRow, terminal().mouseColumn);
  if (!focusable(n) || f(n).kind != FieldKind::Viewer) n = focus;
  if (focusable(n) && f(n).kind == FieldKind::Viewer) viewerKey(n, key);
}

size_t Window::viewerTop(int field) const {
  const Impl& w = *impl_;
  return w.valid(field) && w.f(field).kind == FieldKind::Viewer ? w.state[field - 1].top : 0;
}

void Window::setViewerTop(int field, size_t top) {
  Impl& w = *impl_;
  if (!w.valid(field) || w.f(field).kind != FieldKind::Viewer) return;
  // Capped before the cast, so a huge row number lands on the last page and doesn't turn negative.
  w.viewerScroll(field, static_cast<long>(std::min<size_t>(top, LONG_MAX)));
  if (w.open) w.drawField(field);
}

}  // namespace ms
