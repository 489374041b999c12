#include "platform/window/scrollingList.h"

#include <algorithm>
#include <coroutine>
#include <exception>
#include <utility>

#include "platform/records/fileError.h"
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

bool ok() { return errorCode() == ErrNone; }

}  // namespace

ScrollingList::ScrollingList(std::string& line) : line_(line) {}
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
  file_ = nullptr;
  run_.reset();
}

int ScrollingList::step(Queue<std::string>& display, int key, RecordFile& file) {
  display_ = &display;
  key_ = key;
  file_ = &file;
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
  file_ = nullptr;
  window_ = nullptr;
}

const FieldDecl& ScrollingList::decl() const { return window_->decl().fields[listField_ - 1]; }

size_t ScrollingList::pageSize() const {
  int textRows = decl().height - 1;  // the last row is the horizontal scroll bar
  return textRows > static_cast<int>(headings_) ? textRows - headings_ : 1;
}

// Positions the file at record `p` in key order, so that next() and
// previous() read its neighbours. False when `p` is gone.
bool ScrollingList::seekTo(RecordPointer p) {
  file_->get(p);
  return ok();
}

bool ScrollingList::readHighlighted() {
  if (rows_.empty()) return false;
  file_->get(rows_[highlight_].pointer);
  return ok();
}

// Rows read into fetched_ in the order of reading, each with its line from
// the caller.
ScrollingList::Task ScrollingList::read(size_t n, bool backward) {
  fetched_.clear();
  while (fetched_.size() < n) {
    if (backward) {
      file_->previous();
    } else {
      file_->next();
    }
    if (!ok()) {
      // The end of the order is no news; anything else the caller reports.
      if (errorCode() != ErrRecordNotAvailable) co_yield ReadFailed;
      break;
    }
    fetched_.push_back({file_->pointer(), {}});
    co_yield BuildLine;
    fetched_.back().line = line_;
  }
}

// fetched_ gets up to `n` rows before `p`, nearest first.
ScrollingList::Task ScrollingList::readBackFrom(RecordPointer p, size_t n) {
  fetched_.clear();
  if (!seekTo(p)) co_return;
  MS_AWAIT_REQUESTS(read(n, true));
}

ScrollingList::Task ScrollingList::firstPage() {
  co_yield PositionForward;
  MS_AWAIT_REQUESTS(read(pageSize()));
  rows_ = fetched_;
  highlight_ = 0;
}

ScrollingList::Task ScrollingList::lastPage() {
  co_yield PositionBackward;
  MS_AWAIT_REQUESTS(read(pageSize(), true));
  rows_.assign(fetched_.rbegin(), fetched_.rend());
  highlight_ = rows_.empty() ? 0 : rows_.size() - 1;
}

ScrollingList::Task ScrollingList::forward(size_t n) {
  if (rows_.empty() || !seekTo(rows_.back().pointer)) co_return;
  MS_AWAIT_REQUESTS(read(n));
  rows_.insert(rows_.end(), fetched_.begin(), fetched_.end());
  if (rows_.size() > pageSize()) rows_.erase(rows_.begin(), rows_.end() - pageSize());
  highlight_ = rows_.size() - 1;
}

ScrollingList::Task ScrollingList::backward(size_t n) {
  if (rows_.empty()) co_return;
  MS_AWAIT_REQUESTS(readBackFrom(rows_.front().pointer, n));
  rows_.insert(rows_.begin(), fetched_.rbegin(), fetched_.rend());
  if (rows_.size() > pageSize()) rows_.resize(pageSize());
  highlight_ = 0;
}

// The page from the first record at or after the key value in the buffer;
// past the last key, the last page.
ScrollingList::Task ScrollingList::locate() {
  file_->setAtValue(key_);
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
    } else if (static_cast<int>(search_.size()) < locatorWidth()) {
      search_ += static_cast<char>(k);
    }
    setLocator(search_);
  };
  take(key);
  long last = terminal().clock();
  for (;;) {
    ui::refresh(true);
    long left = SearchPause - (terminal().clock() - last);
    if (left <= 0) break;
    int k = terminal().readKey(static_cast<int>(left));
    if (isSearchKey(k)) {
      take(k);
      last = terminal().clock();
    }
  }
  if (text::isBlank(search_)) {
    co_yield LocatorSearch;
    co_return;
  }
  setLocator(search_);
  co_yield LocatorSearch;
  MS_AWAIT_REQUESTS(locate());
  MS_AWAIT_REQUESTS(moved());
}

// A highlight moved by a list key drops the search; the caller may want
// the highlighted record in the buffer.
ScrollingList::Task ScrollingList::movedByKey() {
  search_.clear();
  if (options_.clearLocatorOnMove) clearLocator();
  MS_AWAIT_REQUESTS(moved());
}

ScrollingList::Task ScrollingList::moved() {
  if (options_.rereadOnMove && readHighlighted()) co_yield Reread;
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

// Whether the row still sits between its neighbours in key order.
bool ScrollingList::inPlace(size_t i) {
  RecordPointer p = rows_[i].pointer;
  bool same;
  if (i > 0) {
    same = seekTo(rows_[i - 1].pointer);
    if (same) {
      file_->next();
      same = ok() && file_->pointer() == p;
    }
  } else {
    same = seekTo(p);
  }
  if (same && i + 1 < rows_.size()) {
    file_->next();
    same = ok() && file_->pointer() == rows_[i + 1].pointer;
  }
  return same;
}

// Back from the caller's work on the highlighted record (the form): its line
// is rebuilt when it kept its place, otherwise the page is read again.
ScrollingList::Task ScrollingList::refresh() {
  if (!rows_.empty() && inPlace(highlight_)) {
    file_->get(rows_[highlight_].pointer);
    co_yield BuildLine;
    rows_[highlight_].line = line_;
    co_return;
  }
  size_t keep = highlight_;
  auto survivor = std::find_if(rows_.begin(), rows_.end(),
                               [&](const Row& r) { return seekTo(r.pointer); });
  if (survivor == rows_.end()) {
    MS_AWAIT_REQUESTS(firstPage());
  } else {
    // The survivor is in the buffer and the file at it.
    Row top{survivor->pointer, {}};
    co_yield BuildLine;
    top.line = line_;
    MS_AWAIT_REQUESTS(read(pageSize() - 1));
    rows_.assign(1, top);
    rows_.insert(rows_.end(), fetched_.begin(), fetched_.end());
    // A page cut short by the end of the file fills up from before it.
    if (rows_.size() < pageSize()) {
      MS_AWAIT_REQUESTS(readBackFrom(top.pointer, pageSize() - rows_.size()));
      rows_.insert(rows_.begin(), fetched_.rbegin(), fetched_.rend());
      keep += fetched_.size();
    }
  }
  highlight_ = rows_.empty() ? 0 : std::min(keep, rows_.size() - 1);
}

ScrollingList::Task ScrollingList::run() {
  MS_AWAIT_REQUESTS(firstPage());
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
    // caller gets the highlighted record.
    if (field != listField_) {
      search_.clear();
      if (options_.clearLocatorOnMove) clearLocator();
    }
    readHighlighted();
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

int ScrollingList::locatorWidth() const {
  const FieldDecl& f = window_->decl().fields[locatorField_ - 1];
  if (f.width > 0) return f.width;
  if (f.bound.kind == Var::Chars) return static_cast<int>(f.bound.size);
  return static_cast<int>(text::pictureWidth(f.picture));
}

bool ScrollingList::locatorBlank() const {
  Var v = locatorVar();
  if (v.kind == Var::Chars) return text::isBlank({static_cast<const char*>(v.p), v.size});
  if (v.kind == Var::Text) return text::isBlank(*static_cast<const std::string*>(v.p));
  return true;
}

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
