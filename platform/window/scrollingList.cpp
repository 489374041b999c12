#include "platform/window/scrollingList.h"

#include <algorithm>
#include <coroutine>
#include <exception>
#include <utility>

#include "platform/screen/terminal.h"
#include "platform/text/text.h"

namespace ms {

// The list's work is one coroutine: it suspends with a request whenever it
// needs the caller, and the next step() resumes it where it stopped.
struct ScrollingList::Task {
  struct promise_type {
    int request = NoRequest;
    std::exception_ptr error;
    Task get_return_object() { return Task{Handle::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(int r) noexcept {
      request = r;
      return {};
    }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  explicit Task(Handle h) : handle(h) {}
  Task(Task&& other) noexcept : handle(std::exchange(other.handle, {})) {}
  ~Task() {
    if (handle) handle.destroy();
  }
  // Runs to the next request; false once the work is done.
  bool resume() {
    handle.resume();
    if (handle.promise().error) std::rethrow_exception(std::exchange(handle.promise().error, {}));
    return !handle.done();
  }
  int request() const { return handle.promise().request; }

  Handle handle;
};

// Runs a helper inside the coroutine, passing its requests on.
#define MS_AWAIT_REQUESTS(task)                  \
  for (auto sub = (task); sub.resume();) co_yield sub.request()

namespace {

constexpr long SearchPause = 50;  // hundredths of a second
constexpr int IgnoredClick = -1;

bool isSearchKey(int key) { return (key >= 32 && key <= 127) || key == KeyBackspace; }

using Step = RowSource::Step;

}  // namespace

ScrollingList::ScrollingList() = default;
ScrollingList::~ScrollingList() = default;

FieldDecl ScrollingList::listField(int row, int col, int width, int height, Colors colors) {
  FieldDecl f;
  f.kind = FieldKind::List;
  f.row = row;
  f.col = col;
  f.width = width;
  f.height = height;
  f.colors = colors;
  f.passKeys = true;
  f.list.count = [this] { return display_ ? display_->count() : 0; };
  f.list.line = [this](size_t n) { return (*display_)[n]; };
  f.draw = [this](Grid& grid, int r, int c, bool focused) { draw(grid, r, c, focused); };
  return f;
}

void ScrollingList::start(Window& window, int list, int locator, Options options) {
  window_ = &window;
  listField_ = list;
  locatorField_ = locator;
  options_ = options;
  rows_.clear();
  highlight_ = 0;
  search_.clear();
  display_ = nullptr;
  source_ = nullptr;
  run_.reset();
}

int ScrollingList::step(Queue<std::string>& display, RowSource& source) {
  display_ = &display;
  source_ = &source;
  if (!run_) {
    headings_ = display.count();
    run_ = std::make_unique<Task>(run());
  }
  return run_->resume() ? run_->request() : NoRequest;
}

void ScrollingList::end() {
  run_.reset();
  rows_.clear();
  search_.clear();
  display_ = nullptr;
  source_ = nullptr;
  window_ = nullptr;
}

std::optional<RowSource::Row> ScrollingList::highlighted() const {
  if (rows_.empty()) return std::nullopt;
  return rows_[highlight_].id;
}

const FieldDecl& ScrollingList::decl() const { return window_->decl().fields[listField_ - 1]; }

size_t ScrollingList::pageSize() const {
  int textRows = decl().height - 1;  // the last row is the horizontal scroll bar
  return textRows > static_cast<int>(headings_) ? textRows - headings_ : 1;
}

// Positions the source at the row, so that next() and previous() read its
// neighbours. False when the row is gone.
bool ScrollingList::seekTo(RowSource::Row row) { return source_->seek(row); }

// Rows read into fetched_ in the order of reading, each with its line.
ScrollingList::Task ScrollingList::read(size_t n, bool backward) {
  fetched_.clear();
  while (fetched_.size() < n) {
    const Step step = backward ? source_->previous() : source_->next();
    if (step != Step::Found) {
      // The end of the order is no news; a failure the caller reports.
      if (step == Step::Failed) co_yield ReadFailed;
      break;
    }
    fetched_.push_back({source_->row(), source_->line()});
  }
}

// fetched_ gets up to `n` rows before `from`, nearest first.
ScrollingList::Task ScrollingList::readBackFrom(RowSource::Row from, size_t n) {
  fetched_.clear();
  if (!seekTo(from)) co_return;
  MS_AWAIT_REQUESTS(read(n, true));
}

ScrollingList::Task ScrollingList::firstPage() {
  source_->toStart();
  MS_AWAIT_REQUESTS(read(pageSize()));
  rows_ = fetched_;
  highlight_ = 0;
}

ScrollingList::Task ScrollingList::lastPage() {
  source_->toEnd();
  MS_AWAIT_REQUESTS(read(pageSize(), true));
  rows_.assign(fetched_.rbegin(), fetched_.rend());
  highlight_ = rows_.empty() ? 0 : rows_.size() - 1;
}

ScrollingList::Task ScrollingList::forward(size_t n) {
  if (rows_.empty() || !seekTo(rows_.back().id)) co_return;
  MS_AWAIT_REQUESTS(read(n));
  rows_.insert(rows_.end(), fetched_.begin(), fetched_.end());
  if (rows_.size() > pageSize()) rows_.erase(rows_.begin(), rows_.end() - pageSize());
  highlight_ = rows_.size() - 1;
}

ScrollingList::Task ScrollingList::backward(size_t n) {
  if (rows_.empty()) co_return;
  MS_AWAIT_REQUESTS(readBackFrom(rows_.front().id, n));
  rows_.insert(rows_.begin(), fetched_.rbegin(), fetched_.rend());
  if (rows_.size() > pageSize()) rows_.resize(pageSize());
  highlight_ = 0;
}

// The page from the first row at or after the locator's value; past the
// last, the last page.
ScrollingList::Task ScrollingList::locate() {
  source_->seekValue(locatorText());
  MS_AWAIT_REQUESTS(read(pageSize()));
  if (fetched_.empty()) {
    MS_AWAIT_REQUESTS(lastPage());
  } else {
    rows_ = fetched_;
    highlight_ = 0;
  }
  window_->select(listField_);
}

ScrollingList::Task ScrollingList::search(int key) {
  auto take = [&](int k) {
    if (k == KeyBackspace) {
      if (!search_.empty()) search_.pop_back();
    } else if (search_.size() < searchLength()) {
      search_ += static_cast<char>(k);
    }
    setLocator(search_);
  };
  take(key);
  long last = terminal().clock();
  // Another key in the pause ends it; it then acts on the row found.
  int after = KeyNone;
  for (;;) {
    ui::refresh(true);
    long left = SearchPause - (terminal().clock() - last);
    if (left <= 0) break;
    int k = terminal().readKey(static_cast<int>(left));
    if (isSearchKey(k)) {
      take(k);
      last = terminal().clock();
    } else if (k != KeyNone) {
      after = k;
      break;
    }
  }
  if (after != KeyNone) ui::pressKey(after);
  if (text::isBlank(search_)) co_return;
  setLocator(search_);
  MS_AWAIT_REQUESTS(locate());
  MS_AWAIT_REQUESTS(moved());
}

// A highlight moved by a list key drops the search; the caller may want to
// hear of the move.
ScrollingList::Task ScrollingList::movedByKey() {
  search_.clear();
  if (options_.clearLocatorOnMove) clearLocator();
  MS_AWAIT_REQUESTS(moved());
}

ScrollingList::Task ScrollingList::moved() {
  if (options_.reportMoves && !rows_.empty()) co_yield Moved;
}

ScrollingList::Task ScrollingList::listKey(int key) {
  size_t last = rows_.empty() ? 0 : rows_.size() - 1;
  switch (key) {
    case KeyDown:
      if (highlight_ < last) {
        ++highlight_;
      } else {
        MS_AWAIT_REQUESTS(forward(1));
      }
      break;
    case KeyUp:
      if (highlight_ > 0) {
        --highlight_;
      } else {
        MS_AWAIT_REQUESTS(backward(1));
      }
      break;
    case KeyPgDn:
      if (highlight_ < last) {
        highlight_ = last;
      } else {
        MS_AWAIT_REQUESTS(forward(pageSize()));
      }
      break;
    case KeyPgUp:
      if (highlight_ > 0) {
        highlight_ = 0;
      } else {
        MS_AWAIT_REQUESTS(backward(pageSize()));
      }
      break;
    case KeyCtrlPgUp:
      MS_AWAIT_REQUESTS(firstPage());
      break;
    case KeyCtrlPgDn:
      MS_AWAIT_REQUESTS(lastPage());
      break;
    case KeyHome:
      highlight_ = 0;
      break;
    case KeyEnd:
      highlight_ = last;
      break;
    default:  // Left, Right: the lines fit the list
      break;
  }
  MS_AWAIT_REQUESTS(movedByKey());
}

// Whether the row still sits between its neighbours in the order.
bool ScrollingList::inPlace(size_t i) {
  const RowSource::Row row = rows_[i].id;
  bool same;
  if (i > 0) {
    same = seekTo(rows_[i - 1].id) && source_->next() == Step::Found && source_->row() == row;
  } else {
    same = seekTo(row);
  }
  if (same && i + 1 < rows_.size())
    same = source_->next() == Step::Found && source_->row() == rows_[i + 1].id;
  return same;
}

// Back from the caller's work on the highlighted row (the form): its line
// is rebuilt when it kept its place, otherwise the page is read again.
ScrollingList::Task ScrollingList::refresh() {
  if (!rows_.empty() && inPlace(highlight_) && seekTo(rows_[highlight_].id)) {
    rows_[highlight_].line = source_->line();
    co_return;
  }
  size_t keep = highlight_;
  auto survivor = std::find_if(rows_.begin(), rows_.end(),
                               [&](const Row& r) { return seekTo(r.id); });
  if (survivor == rows_.end()) {
    MS_AWAIT_REQUESTS(firstPage());
  } else {
    // The source is at the survivor.
    Row top{survivor->id, source_->line()};
    MS_AWAIT_REQUESTS(read(pageSize() - 1));
    rows_.assign(1, top);
    rows_.insert(rows_.end(), fetched_.begin(), fetched_.end());
    // A page cut short by the end of the order fills up from before it.
    if (rows_.size() < pageSize()) {
      MS_AWAIT_REQUESTS(readBackFrom(top.id, pageSize() - rows_.size()));
      rows_.insert(rows_.begin(), fetched_.rbegin(), fetched_.rend());
      keep += fetched_.size();
    }
  }
  highlight_ = rows_.empty() ? 0 : std::min(keep, rows_.size() - 1);
}

ScrollingList::Task ScrollingList::run() {
  if (options_.startAtEnd) {
    MS_AWAIT_REQUESTS(lastPage());
  } else {
    MS_AWAIT_REQUESTS(firstPage());
  }
  MS_AWAIT_REQUESTS(moved());
  for (;;) {
    show();
    if (rows_.empty()) co_yield NothingToShow;
    window_->accept();
    int field = window_->field();
    int key = ui::keyCode();
    if (field == listField_) {
      key = mouseKey(key);
      if (key == IgnoredClick) continue;
      if (key == KeyDown || key == KeyUp || key == KeyPgDn || key == KeyPgUp ||
          key == KeyCtrlPgDn || key == KeyCtrlPgUp || key == KeyHome || key == KeyEnd ||
          key == KeyLeft || key == KeyRight || key == KeyNone) {
        MS_AWAIT_REQUESTS(listKey(key));
        continue;
      }
      if (isSearchKey(key)) {
        MS_AWAIT_REQUESTS(search(key));
        continue;
      }
    } else if (field != 0 && field == locatorField_) {
      if (!locatorBlank()) {
        MS_AWAIT_REQUESTS(locate());
        MS_AWAIT_REQUESTS(moved());
      }
      window_->select(listField_);
      show();
      co_yield FieldCompleted;
      continue;
    }
    // Any other key on the list, or the focus gone to another field: the
    // caller gets the highlighted row.
    if (field != listField_) {
      search_.clear();
      if (options_.clearLocatorOnMove) clearLocator();
    }
    show();
    co_yield FieldCompleted;
    MS_AWAIT_REQUESTS(refresh());
    MS_AWAIT_REQUESTS(moved());
  }
}

// Mouse clicks on the list: a row moves the highlight there (a double click
// then selects it), the scroll bars stand for keys.
int ScrollingList::mouseKey(int key) {
  if (key != KeyMouseLeft && key != KeyMouseSelect) return key;
  const FieldDecl& f = decl();
  int top = window_->top() + f.row - 1;
  int left = window_->left() + f.col - 1;
  int r = terminal().mouseRow - top, c = terminal().mouseColumn - left;
  int bottom = f.height - 1, right = f.width - 1;
  if (c == right) {
    if (key == KeyMouseSelect) return IgnoredClick;
    if (r == 0) return KeyUp;
    if (r == bottom) return KeyDown;
    return r < bottom / 2 ? KeyPgUp : KeyPgDn;
  }
  if (r == bottom) return c == 0 ? KeyLeft : c == right - 1 ? KeyRight : IgnoredClick;
  long row = r - static_cast<long>(headings_);
  if (row < 0 || row >= static_cast<long>(rows_.size())) return IgnoredClick;
  highlight_ = static_cast<size_t>(row);
  return key == KeyMouseSelect ? KeyMouseSelect : KeyNone;
}

void ScrollingList::show() {
  while (display_->count() > headings_) display_->remove(display_->count());
  for (const Row& r : rows_) display_->append(r.line);
  window_->setListRow(listField_, rows_.empty() ? 0 : headings_ + highlight_ + 1);
  window_->display(listField_, listField_);
}

Var ScrollingList::locatorVar() const { return window_->decl().fields[locatorField_ - 1].bound; }

size_t ScrollingList::searchLength() const {
  return options_.searchLength ? options_.searchLength : static_cast<size_t>(locatorWidth());
}

int ScrollingList::locatorWidth() const {
  const FieldDecl& f = window_->decl().fields[locatorField_ - 1];
  if (f.width > 0) return f.width;
  if (f.bound.kind == Var::Chars) return static_cast<int>(f.bound.size);
  return static_cast<int>(text::pictureWidth(f.picture));
}

std::string ScrollingList::locatorText() const {
  Var v = locatorVar();
  if (v.kind == Var::Chars) return text::clip({static_cast<const char*>(v.p), v.size});
  if (v.kind == Var::Text) return text::clip(*static_cast<const std::string*>(v.p));
  return {};
}

bool ScrollingList::locatorBlank() const { return text::isBlank(locatorText()); }

void ScrollingList::setLocator(const std::string& s) {
  Var v = locatorVar();
  if (v.kind == Var::Chars) {
    char* p = static_cast<char*>(v.p);
    for (size_t i = 0; i < v.size; ++i) p[i] = i < s.size() ? s[i] : ' ';
  } else if (v.kind == Var::Text) {
    *static_cast<std::string*>(v.p) = s;
  }
  window_->display(locatorField_, locatorField_);
}

void ScrollingList::clearLocator() { setLocator({}); }

void ScrollingList::draw(Grid& grid, int row, int col, bool) {
  if (!window_) return;
  const FieldDecl& f = decl();
  int textRows = f.height - 1, textCols = f.width - 1;
  for (int i = 0; i < textRows; ++i) {
    std::string s;
    if (display_ && static_cast<size_t>(i) < display_->count()) s = (*display_)[i + 1];
    bool lit = !rows_.empty() && static_cast<size_t>(i) == headings_ + highlight_;
    grid.write(row + i, col, text::pad(s, textCols), lit ? f.colors.selected : f.colors.normal);
  }
  uint8_t bar = f.colors.normal;
  int barCol = col + f.width - 1, barRow = row + f.height - 1;
  grid.put(row, barCol, 30, bar);  // up arrow
  for (int r = row + 1; r < barRow; ++r) grid.put(r, barCol, 177, bar);
  grid.put(barRow, barCol, 31, bar);  // down arrow
  grid.put(barRow, col, 17, bar);     // left arrow
  for (int c = col + 1; c < barCol - 1; ++c) grid.put(barRow, c, 177, bar);
  grid.put(barRow, barCol - 1, 16, bar);  // right arrow
}

}  // namespace ms
