// The scrolling list: shows the rows of a row source page by page in a list
// field of a window, with a locator field for searching.
//
// The caller drives it with a request loop: step() does list work (the
// accept cycles of the whole window included) until the list needs the
// caller, and returns a request. The list reads rows from the source
// itself. It remembers the identities of the page's rows and steps on from
// them, so a step costs what the page costs, whatever the size of the source.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/queue.h"
#include "platform/window/window.h"

namespace ms {

// Rows in an order, read one step at a time from a position, as a cursor
// over a file reads them.
class RowSource {
 public:
  using Row = int64_t;  // a row's identity, valid while the row exists
  enum class Step { Found, End, Failed };
  virtual ~RowSource() = default;
  // Where the first page starts: next() then reads its first row.
  virtual void toStart() = 0;
  // After the last row: previous() then reads it.
  virtual void toEnd() = 0;
  // At the row, so that next() and previous() read its neighbours; false
  // when it is gone.
  virtual bool seek(Row row) = 0;
  // Before the first row at or after the value the locator holds.
  virtual void seekValue(const std::string& value) = 0;
  virtual Step next() = 0;
  virtual Step previous() = 0;
  // The row read or sought last, and its line.
  virtual Row row() const = 0;
  virtual std::string line() = 0;
};

class ScrollingList {
 public:
  enum Request : int {
    NoRequest,
    FieldCompleted,  // a field was completed or a key pressed on the list
    NothingToShow,   // not a single row can be read
    Moved,           // the highlight moved (with Options::reportMoves)
    ReadFailed,      // a read failed for another cause than the end (the source says why)
  };
  struct Options {
    bool reportMoves = false;        // request Moved on each move of the highlight
    bool clearLocatorOnMove = false; // blank the locator whenever the highlight moves
    bool startAtEnd = false;         // the first page is the last one
    size_t searchLength = 0;         // longest search text; 0: the locator's width
  };

  ScrollingList();
  ~ScrollingList();
  ScrollingList(const ScrollingList&) = delete;
  ScrollingList& operator=(const ScrollingList&) = delete;

  // The declaration of the list field: `height` rows and `width` columns,
  // the last column and row being the scroll bars. Rows are drawn in the
  // normal colour, the highlighted one in the selected colour.
  FieldDecl listField(int row, int col, int width, int height, Colors colors);

  // `list` and `locator` are field numbers of `window`. The display queue's
  // entries at the first step stay on top of the list (column headings).
  void start(Window& window, int list, int locator, Options options);
  int step(Queue<std::string>& display, RowSource& source);
  void end();

  // The highlighted row; nullopt when the list shows none.
  std::optional<RowSource::Row> highlighted() const;

  // The text the incremental search has collected.
  const std::string& searchText() const { return search_; }

  struct Task;

 private:
  struct Row {
    RowSource::Row id;
    std::string line;
  };

  Task run();
  Task read(size_t n, bool backward = false);
  Task readBackFrom(RowSource::Row from, size_t n);
  Task firstPage();
  Task lastPage();
  Task forward(size_t n);
  Task backward(size_t n);
  Task locate();
  Task search(int key);
  Task listKey(int key);
  Task movedByKey();
  Task moved();
  Task refresh();

  bool seekTo(RowSource::Row row);
  bool inPlace(size_t row);
  const FieldDecl& decl() const;
  size_t pageSize() const;
  int mouseKey(int key);
  void show();
  Var locatorVar() const;
  std::string locatorText() const;
  int locatorWidth() const;
  size_t searchLength() const;
  bool locatorBlank() const;
  void setLocator(const std::string& s);
  void clearLocator();
  void draw(Grid& grid, int row, int col, bool focused);

  Window* window_ = nullptr;
  int listField_ = 0, locatorField_ = 0;
  Options options_;
  Queue<std::string>* display_ = nullptr;
  RowSource* source_ = nullptr;
  size_t headings_ = 0;
  std::vector<Row> rows_;
  size_t highlight_ = 0;
  std::string search_;
  std::vector<Row> fetched_;  // rows read by the helper that ran last
  std::unique_ptr<Task> run_;
};

}  // namespace ms
