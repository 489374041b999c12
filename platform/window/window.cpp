// Windows: placement, the cells beneath, field states and the focus.
#include <algorithm>

#include "platform/screen/terminal.h"
#include "platform/text/text.h"
#include "platform/window/rowList.h"
#include "platform/window/windowImpl.h"

namespace ms {

namespace {

// Open windows, bottom first: what a resize lays out and paints again.
std::vector<Window::Impl*>& openWindows() {
  // These pointers own nothing: open() adds one and close() takes it out, which the destructor
  // also runs, so none outlives its window.
  static std::vector<Window::Impl*> stack;
  return stack;
}

// A window's first row or column on a screen of `screen` cells, for one of
// `extent` declared at `at` (0: centred).
int place(Growth growth, int at, int extent, int screen, int minimum) {
  // Without a declared place it is centred on the minimum screen: 11 rows of 25 start at (25 - 11)
  // / 2 + 1 = 8, leaving 7 above and 7 below.
  if (growth == Growth::Fixed) return at ? at : (minimum - extent) / 2 + 1;
  // Row 5 on a screen of 43 rows moves to 5 + (43 - 25) / 2 = 14.
  if (growth == Growth::Centred && at) return at + (screen - minimum) / 2;
  // An extent larger than the screen would centre to a start below 1; it begins at 1 and runs over
  // the far edge instead.
  return std::max(1, at ? at : (screen - extent) / 2 + 1);
}

}  // namespace

Window::Window(WindowDecl decl) : impl_(std::make_unique<Impl>()) {
  impl_->decl = std::move(decl);
  // Kept unaltered because relayout changes decl; each layout starts again from this copy, so the
  // extra rows and columns don't add up over several resizes.
  if (impl_->decl.growth == Growth::Stretch) impl_->declared = impl_->decl;
  // One state per field, sized only here, so a relayout must keep the number and order of the
  // fields.
  impl_->state.resize(impl_->decl.fields.size());
  // A new window shows the lists it drives from their first row.
  for (const FieldDecl& f : impl_->decl.fields)
    if (f.rows && !f.passKeys) f.rows->clear();
}

Window::~Window() { close(); }

void Window::open() {
  Impl& w = *impl_;
  if (w.open) return;
  // Done before this window joins the stack: a pending resize lays out the windows already open,
  // and then this one is placed at the new size. The cells beneath must be saved before paintFrame
  // covers them.
  ui::detail::followTerminal();
  w.layOut(ui::screen().size());
  w.saveBeneath();
  w.open = true;
  // Remembered so that a later resize can repaint this window in the same colours, whatever
  // translation is on by then.
  w.translation = ui::colorTranslation();
  openWindows().push_back(&w);
  w.paintFrame();
  display();
}

void Window::close() {
  Impl& w = *impl_;
  if (!w.open) return;
  const WindowDecl& d = w.decl;
  Grid& g = ui::screen();
  // Counts cells in the row by row order of saveBeneath and advances for those off the grid too;
  // skipping them would shift all that follow.
  size_t i = 0;
  for (int r = 0; r < d.rows; ++r)
    for (int c = 0; c < d.cols; ++c, ++i)
      if (g.contains(w.top + r, w.left + c)) g.at(w.top + r, w.left + c) = w.beneath[i];
  w.beneath.clear();
  w.open = false;
  std::erase(openWindows(), &w);
  g.cursorRow = g.cursorCol = 0;
  if (menu::open()) menu::draw();
}

void Window::Impl::layOut(ScreenSize size) {
  const int extraRows = size.rows - MinScreenRows, extraCols = size.columns - MinScreenColumns;
  if (declared) {
    decl = *declared;
    decl.rows += extraRows;
    decl.cols += extraCols;
    // Also at 80x25: what a window keeps of its size (column widths) goes back.
    if (decl.relayout) decl.relayout(decl);
    // Highlights and text stay in view in fields of a new height.
    for (int n = 1; n <= count(); ++n)
      if (f(n).kind == FieldKind::List && f(n).rows && !f(n).passKeys) rows(n).reread();
      else if (f(n).kind == FieldKind::Viewer) viewerScroll(n, static_cast<long>(s(n).top));
  }
  // Comes after the relayout, since the place depends on the grown rows and columns.
  top = place(decl.growth, decl.row, decl.rows, size.rows, MinScreenRows);
  left = place(decl.growth, decl.col, decl.cols, size.columns, MinScreenColumns);
}

// Needs top and left from layOut, and must run before the window is painted.
void Window::Impl::saveBeneath() {
  const Grid& g = ui::screen();
  beneath.clear();
  for (int r = 0; r < decl.rows; ++r)
    for (int c = 0; c < decl.cols; ++c) {
      const int row = top + r, col = left + c;
      // A cell off the grid still takes an entry, which keeps the index in close() in step.
      beneath.push_back(g.contains(row, col) ? g.at(row, col) : Cell{});
    }
}

void Window::Impl::paintFrame() {
  ui::detail::fill(top, left, decl.rows, decl.cols, ' ', decl.attr);
  for (const PaintDecl& p : decl.paint) {
    int row = screenRow(p.row), col = screenCol(p.col);
    if (p.hotField) drawLabel(row, col, parseLabel(p.text, false), p.attr, p.hotAttr);
    else ui::detail::write(row, col, p.text, p.attr);
  }
}

namespace ui::detail {

bool followTerminal() {
  const ScreenSize size = terminal().size();
  Grid& g = screen();
  // With the size unchanged nothing is touched, so callers may ask before every key.
  if (g.size() == size) return false;
  g.resize(size);
  // Layers are rebuilt from the bare screen up, so that each saveBeneath picks up what the layers
  // below have just painted at the new size.
  g.clear(baseAttr());
  // Each window in the colours it was drawn in: a notice draws untranslated.
  const ColorTranslation current = colorTranslation();
  const std::vector<Window::Impl*>& stack = openWindows();
  // Runs one step past the last window, so that a menu above them all also gets its turn: with 2
  // windows below it, it saves at i = 2, before the break. The min covers a menu that counted more
  // windows than are open now.
  for (size_t i = 0; i <= stack.size(); ++i) {
    if (menu::open() && i == std::min(menu::windowsBelow(), stack.size())) menu::saveBeneath();
    if (i == stack.size()) break;
    Window::Impl& w = *stack[i];
    setColorTranslation(w.translation);
    w.layOut(size);
    w.saveBeneath();
    w.paintFrame();
    // Only draws, without loadField, so text being typed in an entry isn't replaced by its
    // variable's value.
    for (int n = 1; n <= w.count(); ++n) w.drawField(n);
  }
  // The loop left the topmost window's translation on; the caller's must be back before the menu
  // is drawn.
  setColorTranslation(current);
  if (menu::open()) menu::draw();
  return true;
}

size_t openWindowCount() { return openWindows().size(); }

}  // namespace ui::detail

bool Window::isOpen() const { return impl_->open; }

void Window::display() { display(1, impl_->count()); }

void Window::display(int first, int last) {
  Impl& w = *impl_;
  for (int n = std::max(first, 1); n <= std::min(last, w.count()); ++n) {
    // Loads even while the window is closed; only the drawing waits for it to open.
    w.loadField(n);
    if (w.open) w.drawField(n);
  }
}

void Window::disable(int first, int last) {
  Impl& w = *impl_;
  // A last of 0 stands for first alone, and the range is cut to the fields that exist.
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
  // The pass starts at the field chosen by select(), else at the focus, else at field 1.
  w.passNext = w.pending ? w.pending : (w.focus ? w.focus : 1);
}

int Window::field() const { return impl_->completed; }
int Window::focus() const { return impl_->focus; }

int Window::nextField() const {
  const Impl& w = *impl_;
  // The order of these tests matters: a finished pass outranks everything, a running one outranks
  // a selected field, and that outranks the focus.
  if (w.passDone) return 0;
  if (w.passing) return w.passNext;
  if (w.valid(w.pending)) return w.pending;
  if (w.focus) return w.focus;
  // Starting from 0 with step 1 makes field 1 the first one tried.
  int first = w.nextFocusable(0, 1);
  return first ? first : 1;
}

bool Window::changed() const { return impl_->changed; }

const WindowDecl& Window::decl() const { return impl_->decl; }
int Window::top() const { return impl_->top; }
int Window::left() const { return impl_->left; }

bool Window::Impl::focusable(int n) const {
  return valid(n) && f(n).kind != FieldKind::Display && state[n - 1].enabled;
}

int Window::Impl::nextFocusable(int from, int step) const {
  for (int i = 1; i <= count(); ++i) {
    // Wraps at both ends; the second % is needed because C++ remainders can be negative. Of 5
    // fields, 5 with step 1 gives 1, and 1 with step -1 gives -1, then 4, then field 5. With steps
    // of 1 or -1, `from` itself is tried last. Without fields the loop never runs, so nothing is
    // divided by 0.
    int n = ((from - 1 + step * i) % count() + count()) % count() + 1;
    if (focusable(n)) return n;
  }
  return 0;
}

int Window::Impl::width(int n) const {
  const FieldDecl& d = f(n);
  // A declared width wins; otherwise the label or picture sets it, then the length of a Chars
  // variable, and 1 as the last resort.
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
  // Where fields overlap, the one declared first gets the click.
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
  // The old entry is stored before the new one loads, so a new field bound to the same variable
  // shows the edited value.
  if (valid(old) && f(old).kind == FieldKind::Entry) storeEntry(old);
  focus = n;
  if (valid(n) && f(n).kind == FieldKind::Entry) {
    loadField(n);
    s(n).original = s(n).text;
    s(n).cursor = 0;
  }
  // Both are drawn after focus has changed, so each shows its new state.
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
  // Uses the size d has now, so rows and cols must be set first. At 25 by 80 the sides fill rows 2
  // to 24 and the bottom row is 1 + 78 + 1 cells.
  for (int row = 2; row <= d.rows - 1; ++row) {
    d.paint.push_back({row, 1, block, attr});
    d.paint.push_back({row, d.cols, block, attr});
  }
  d.paint.push_back({d.rows, 1, block + std::string(static_cast<size_t>(d.cols - 2), '\xDC') + block, attr});
}

}  // namespace ms
