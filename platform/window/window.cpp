// Windows: placement, the cells beneath, field states and the focus.
#include "platform/text/text.h"
#include "platform/window/rowList.h"
#include "platform/window/windowImpl.h"

namespace ms {

Window::Window(WindowDecl decl) : impl_(std::make_unique<Impl>()) {
  impl_->decl = std::move(decl);
  impl_->state.resize(impl_->decl.fields.size());
  // A new window shows the lists it drives from their first row.
  for (const FieldDecl& f : impl_->decl.fields)
    if (f.rows && !f.passKeys) f.rows->clear();
}

Window::~Window() { close(); }

void Window::open() {
  Impl& w = *impl_;
  if (w.open) return;
  const WindowDecl& d = w.decl;
  w.top = d.row ? d.row : (ScreenRows - d.rows) / 2 + 1;
  w.left = d.col ? d.col : (ScreenColumns - d.cols) / 2 + 1;
  Grid& g = ui::screen();
  w.beneath.clear();
  for (int r = 0; r < d.rows; ++r)
    for (int c = 0; c < d.cols; ++c) {
      int row = w.top + r, col = w.left + c;
      bool on = row >= 1 && row <= ScreenRows && col >= 1 && col <= ScreenColumns;
      w.beneath.push_back(on ? g.at(row, col) : Cell{});
    }
  w.open = true;
  ui::detail::fill(w.top, w.left, d.rows, d.cols, ' ', d.attr);
  for (const PaintDecl& p : d.paint) {
    int row = w.screenRow(p.row), col = w.screenCol(p.col);
    if (p.hotField) drawLabel(row, col, parseLabel(p.text, false), p.attr, p.hotAttr);
    else ui::detail::write(row, col, p.text, p.attr);
  }
  display();
}

void Window::close() {
  Impl& w = *impl_;
  if (!w.open) return;
  const WindowDecl& d = w.decl;
  Grid& g = ui::screen();
  size_t i = 0;
  for (int r = 0; r < d.rows; ++r)
    for (int c = 0; c < d.cols; ++c, ++i) {
      int row = w.top + r, col = w.left + c;
      if (row >= 1 && row <= ScreenRows && col >= 1 && col <= ScreenColumns)
        g.at(row, col) = w.beneath[i];
    }
  w.beneath.clear();
  w.open = false;
  g.cursorRow = g.cursorCol = 0;
  if (menu::open()) menu::draw();
}

bool Window::isOpen() const { return impl_->open; }

void Window::display() { display(1, impl_->count()); }

void Window::display(int first, int last) {
  Impl& w = *impl_;
  for (int n = std::max(first, 1); n <= std::min(last, w.count()); ++n) {
    w.loadField(n);
    if (w.open) w.drawField(n);
  }
}

void Window::disable(int first, int last) {
  Impl& w = *impl_;
  for (int n = std::max(first, 1); n <= std::min(last ? last : first, w.count()); ++n) {
    w.s(n).enabled = false;
    if (w.open) w.drawField(n);
  }
}

void Window::enable(int first, int last) {
  Impl& w = *impl_;
  for (int n = std::max(first, 1); n <= std::min(last ? last : first, w.count()); ++n) {
    w.s(n).enabled = true;
    if (w.open) w.drawField(n);
  }
}

void Window::select(int field) {
  Impl& w = *impl_;
  w.pending = field;
  w.passing = w.passDone = false;
}

void Window::completion() {
  Impl& w = *impl_;
  w.passing = true;
  w.passDone = false;
  w.passNext = w.pending ? w.pending : (w.focus ? w.focus : 1);
}

int Window::field() const { return impl_->completed; }
int Window::focus() const { return impl_->focus; }

int Window::nextField() const {
  const Impl& w = *impl_;
  if (w.passDone) return 0;
  if (w.passing) return w.passNext;
  if (w.valid(w.pending)) return w.pending;
  if (w.focus) return w.focus;
  int first = w.nextFocusable(0, 1);
  return first ? first : 1;
}

bool Window::changed() const { return impl_->changed; }

const WindowDecl& Window::decl() const { return impl_->decl; }

bool Window::Impl::focusable(int n) const {
  return valid(n) && f(n).kind != FieldKind::Display && state[n - 1].enabled;
}

int Window::Impl::nextFocusable(int from, int step) const {
  for (int i = 1; i <= count(); ++i) {
    int n = ((from - 1 + step * i) % count() + count()) % count() + 1;
    if (focusable(n)) return n;
  }
  return 0;
}

int Window::Impl::width(int n) const {
  const FieldDecl& d = f(n);
  if (d.width) return d.width;
  switch (d.kind) {
    case FieldKind::Check: return 4 + static_cast<int>(parseLabel(d.label, false).text.size());
    case FieldKind::Button: return static_cast<int>(parseLabel(d.label, true).text.size());
    default:
      if (!d.picture.empty()) return static_cast<int>(text::pictureWidth(d.picture));
      return d.bound.kind == Var::Chars ? static_cast<int>(d.bound.size) : 1;
  }
}

int Window::Impl::fieldAt(int row, int col) const {
  for (int n = 1; n <= count(); ++n) {
    const FieldDecl& d = f(n);
    int r = screenRow(d.row), c = screenCol(d.col);
    int h = d.kind == FieldKind::List || d.kind == FieldKind::Text || d.kind == FieldKind::Viewer ? d.height : 1;
    if (row >= r && row < r + h && col >= c && col < c + width(n)) return n;
  }
  return 0;
}

void Window::Impl::setFocus(int n) {
  if (n == focus) return;
  int old = focus;
  if (valid(old) && f(old).kind == FieldKind::Entry) storeEntry(old);
  focus = n;
  if (valid(n) && f(n).kind == FieldKind::Entry) {
    loadField(n);
    s(n).original = s(n).text;
    s(n).cursor = 0;
  }
  if (open && valid(old)) drawField(old);
  if (open && valid(n)) drawField(n);
}

FieldDecl buttonField(int row, int col, std::string label, Colors colors, int key, int width) {
  FieldDecl f;
  f.kind = FieldKind::Button;
  f.row = row;
  f.col = col;
  f.label = std::move(label);
  f.colors = colors;
  f.key = key;
  f.width = width;
  return f;
}

FieldDecl dataField(FieldKind kind, int row, int col, std::string picture, Var bound, Colors colors) {
  FieldDecl f;
  f.kind = kind;
  f.row = row;
  f.col = col;
  f.picture = std::move(picture);
  f.bound = bound;
  f.colors = colors;
  return f;
}

void addScreenFrame(WindowDecl& d, uint8_t attr) {
  const std::string block(1, '\xDB');
  for (int row = 2; row <= ScreenRows - 1; ++row) {
    d.paint.push_back({row, 1, block, attr});
    d.paint.push_back({row, ScreenColumns, block, attr});
  }
  d.paint.push_back({ScreenRows, 1, block + std::string(ScreenColumns - 2, '\xDC') + block, attr});
}

}  // namespace ms
