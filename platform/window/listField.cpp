// List fields: the window hands their drawing, keys and clicks to the row
// list the field shows.
#include "platform/window/rowList.h"
#include "platform/window/windowImpl.h"

namespace ms {

RowList& Window::Impl::rows(int n) const {
  RowList& list = *f(n).rows;
  list.shape(f(n));
  return list;
}

void Window::Impl::listClick(int n, int screenRowClicked, int screenColClicked) {
  if (!f(n).rows) return;
  RowList& list = rows(n);
  // A click on a scroll bar stands for its key.
  const int key = list.click(screenRowClicked - screenRow(f(n).row), screenColClicked - screenCol(f(n).col));
  if (key > KeyNone) list.move(key);
  drawField(n);
}

Window::Impl::Outcome Window::Impl::listKey(int n, int key) {
  if (!f(n).rows) return Outcome::Unused;
  switch (rows(n).key(key)) {
    case RowList::KeyResult::Unused: return Outcome::Unused;
    case RowList::KeyResult::Complete: return Outcome::Complete;
    case RowList::KeyResult::Used: break;
  }
  drawField(n);
  return Outcome::Used;
}

size_t Window::listRow(int field) const {
  const Impl& w = *impl_;
  if (!w.valid(field) || !w.f(field).rows) return 0;
  const auto row = w.f(field).rows->highlighted();
  return row && *row > 0 ? static_cast<size_t>(*row) : 0;
}

void Window::setListRow(int field, size_t row) {
  Impl& w = *impl_;
  if (!w.valid(field) || !w.f(field).rows) return;
  w.rows(field).highlight(static_cast<RowList::Row>(row));
  if (w.open) w.drawField(field);
}

}  // namespace ms
