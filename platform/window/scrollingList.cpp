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

bool isListKey(int key) {
  switch (key) {
    case KeyDown: case KeyUp: case KeyPgDn: case KeyPgUp: case KeyCtrlPgDn: case KeyCtrlPgUp:
    case KeyHome: case KeyEnd: case KeyLeft: case KeyRight: case KeyNone:
      return true;
    default:
      return false;
  }
}

}  // namespace

ScrollingList::ScrollingList() = default;
ScrollingList::~ScrollingList() = default;

FieldDecl ScrollingList::listField(int row, int col, int width, int height, Colors colors) {
  rows_.setOptions({RowList::Paging::ByPage, true, false});
  FieldDecl f = rows_.field(row, col, width, height, colors);
  f.passKeys = true;
  return f;
}

void ScrollingList::start(Window& window, int list, int locator, Options options) {
  window_ = &window;
  listField_ = list;
  locatorField_ = locator;
  options_ = options;
  rows_.clear();
  rows_.headings.clear();
  search_.clear();
  display_ = nullptr;
  run_.reset();
}

int ScrollingList::step(Queue<std::string>& display, RowSource& source) {
  display_ = &display;
  rows_.setSource(source);
  if (!run_) {
    headings_ = display.count();
    rows_.headings.clear();
    for (size_t i = 1; i <= headings_; ++i) rows_.headings.push_back(display[i]);
    rows_.shape(window_->decl().fields[listField_ - 1]);
    run_ = std::make_unique<Task>(run());
  }
  return run_->resume() ? run_->request() : NoRequest;
}

void ScrollingList::end() {
  run_.reset();
  rows_.clear();
  search_.clear();
  display_ = nullptr;
  window_ = nullptr;
}

std::optional<RowSource::Row> ScrollingList::highlighted() const { return rows_.highlighted(); }

std::string ScrollingList::highlightedLine() const { return rows_.highlightedLine(); }

// A read that failed for another cause than the end is the caller's to report.
ScrollingList::Task ScrollingList::readDone() {
  if (rows_.failed()) co_yield ReadFailed;
}

// The page from the first row at or after the locator's value; past the
// last, the last page.
ScrollingList::Task ScrollingList::locate() {
  rows_.locate(locatorText());
  MS_AWAIT_REQUESTS(readDone());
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
  if (options_.reportMoves && rows_.highlighted()) co_yield Moved;
}

ScrollingList::Task ScrollingList::run() {
  if (options_.startAtEnd) {
    rows_.lastPage();
  } else {
    rows_.firstPage();
  }
  MS_AWAIT_REQUESTS(readDone());
  MS_AWAIT_REQUESTS(moved());
  for (;;) {
    show();
    if (!rows_.highlighted()) co_yield NothingToShow;
    window_->accept();
    int field = window_->field();
    int key = ui::keyCode();
    if (field == listField_) {
      key = mouseKey(key);
      if (key == IgnoredClick) continue;
      if (isListKey(key)) {
        rows_.move(key);  // KeyNone: a click moved the highlight already
        MS_AWAIT_REQUESTS(readDone());
        MS_AWAIT_REQUESTS(movedByKey());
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
    // Back from the caller's work on the highlighted row (the form).
    rows_.refresh();
    MS_AWAIT_REQUESTS(readDone());
    MS_AWAIT_REQUESTS(moved());
  }
}

// Mouse clicks on the list: a row moves the highlight there (a double click
// then selects it), the scroll bars stand for keys.
int ScrollingList::mouseKey(int key) {
  if (key != KeyMouseLeft && key != KeyMouseSelect) return key;
  const FieldDecl& f = window_->decl().fields[listField_ - 1];
  int top = window_->top() + f.row - 1;
  int left = window_->left() + f.col - 1;
  int r = terminal().mouseRow - top, c = terminal().mouseColumn - left;
  if (key == KeyMouseSelect && c == f.width - 1) return IgnoredClick;
  const int k = rows_.click(r, c);
  if (k < 0) return IgnoredClick;
  return k == KeyNone && key == KeyMouseSelect ? KeyMouseSelect : k;
}

// The display queue holds the headings, then the page's lines.
void ScrollingList::show() {
  while (display_->count() > headings_) display_->remove(display_->count());
  for (const std::string& line : rows_.lines()) display_->append(line);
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

}  // namespace ms
