// The multi-line text field: lines joined by '\n', shown and edited with a
// soft wrap at the field's width that never enters the text; the view
// scrolls to keep the cursor in sight.
#include <climits>

#include "platform/window/windowImpl.h"

namespace ms {
namespace {

using Rows = std::vector<text::Row>;

// The row that shows byte `at`: the last that starts at or before it.
size_t rowOf(const Rows& rows, size_t at) {
  auto after = std::upper_bound(rows.begin(), rows.end(), at,
                                [](size_t a, const text::Row& r) { return a < r.start; });
  return static_cast<size_t>(after - rows.begin()) - 1;
}

// The byte at `column` of row `r`, within it: a soft row's end is the
// next row's start, so the last place on it is its last byte.
size_t placeOn(const text::Row& r, size_t column) {
  const size_t last = r.soft && r.end > r.start ? r.end - 1 : r.end;
  return r.start + std::min(column, last - r.start);
}

}  // namespace

std::vector<text::Row> Window::Impl::textRows(int n) const {
  const std::string* t = f(n).text;
  return text::softWrap(t ? *t : std::string(), static_cast<size_t>(std::max(width(n), 1)));
}

// Row, column and scroll from the cursor's byte.
void Window::Impl::textFollow(int n, const std::vector<text::Row>& rows) {
  FieldState& st = s(n);
  const size_t height = static_cast<size_t>(std::max(f(n).height, 1));
  const size_t r = rowOf(rows, st.offset);
  st.row = r + 1;
  st.column = std::min(static_cast<int>(st.offset - rows[r].start), width(n) - 1);
  if (st.row < st.top) st.top = st.row;
  if (st.row >= st.top + height) st.top = st.row - height + 1;
}

void Window::Impl::textClick(int n, int clickedRow, int clickedCol) {
  const Rows rows = textRows(n);
  const size_t r = std::min(s(n).top - 1 + static_cast<size_t>(std::max(clickedRow - screenRow(f(n).row), 0)),
                            rows.size() - 1);
  s(n).offset = placeOn(rows[r], static_cast<size_t>(std::max(clickedCol - screenCol(f(n).col), 0)));
  textFollow(n, rows);
}

void Window::Impl::textPlace(int n, size_t row) {
  const Rows rows = textRows(n);
  const std::string* t = f(n).text;
  s(n).offset = row <= rows.size() ? rows[std::max<size_t>(row, 1) - 1].start : (t ? t->size() : 0);
  textFollow(n, rows);
}

Window::Impl::Outcome Window::Impl::textKey(int n, int key) {
  std::string* t = f(n).text;
  if (!t) return Outcome::Unused;
  FieldState& st = s(n);
  Rows rows = textRows(n);
  st.offset = std::min(st.offset, t->size());
  const size_t r = rowOf(rows, st.offset);
  const long height = std::max(f(n).height, 1);
  auto toRow = [&](long to) {
    const size_t target = static_cast<size_t>(std::clamp<long>(to, 0, static_cast<long>(rows.size()) - 1));
    st.offset = placeOn(rows[target], st.offset - rows[r].start);
  };
  if (key >= ' ' && key <= 255) {
    const char c = static_cast<char>(key);
    if (!ui::detail::insertMode() && st.offset < t->size() && (*t)[st.offset] != '\n') (*t)[st.offset] = c;
    else t->insert(st.offset, 1, c);
    ++st.offset;
  } else if (key == KeyEnter) {
    t->insert(st.offset++, 1, '\n');
  } else if (key == KeyUp || key == KeyDown) {
    toRow(static_cast<long>(r) + (key == KeyUp ? -1 : 1));
  } else if (key == KeyPgUp || key == KeyPgDn) {
    const long step = key == KeyPgUp ? -height : height;
    toRow(static_cast<long>(r) + step);
    const long lastTop = std::max<long>(static_cast<long>(rows.size()) - height + 1, 1);
    st.top = static_cast<size_t>(std::clamp<long>(static_cast<long>(st.top) + step, 1, lastTop));
  } else if (key == KeyCtrlPgUp || key == KeyCtrlHome) {
    st.offset = 0;
  } else if (key == KeyCtrlPgDn || key == KeyCtrlEnd) {
    st.offset = t->size();
  } else if (key == KeyHome) {
    st.offset = rows[r].start;
  } else if (key == KeyEnd) {
    st.offset = placeOn(rows[r], SIZE_MAX);
  } else if (key == KeyLeft) {
    if (st.offset > 0) --st.offset;
  } else if (key == KeyRight) {
    if (st.offset < t->size()) ++st.offset;
  } else if (key == KeyBackspace) {
    if (st.offset > 0) t->erase(--st.offset, 1);
  } else if (key == KeyDel) {
    if (st.offset < t->size()) t->erase(st.offset, 1);
  } else if (key == KeyIns) {
    ui::detail::insertMode() = !ui::detail::insertMode();
  } else {
    return Outcome::Unused;
  }
  const bool edited = key == KeyEnter || key == KeyBackspace || key == KeyDel || (key >= ' ' && key <= 255);
  if (edited) rows = textRows(n);
  textFollow(n, rows);
  drawField(n);
  return Outcome::Used;
}

void Window::setTextCursor(int field, size_t row) {
  Impl& w = *impl_;
  if (!w.valid(field) || w.f(field).kind != FieldKind::Text || !w.f(field).text) return;
  w.textPlace(field, row);
  if (w.open) w.drawField(field);
}

}  // namespace ms
