// The scrolling list: a row list over a row source that moves page by page and
// finds rows by typing, with scroll bars and a locator field for searching.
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
#include "platform/window/rowList.h"
#include "platform/window/window.h"

namespace ms {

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
  // normal colour, the highlighted one in the selected colour, focused or
  // not.
  FieldDecl listField(int row, int col, int width, int height, Colors colors);

  // `list` and `locator` are field numbers of `window`. The display queue's
  // entries at the first step stay on top of the list (column headings).
  void start(Window& window, int list, int locator, Options options);
  int step(Queue<std::string>& display, RowSource& source);
  void end();

  // New heading lines (the columns grew or shrank with the window).
  void setHeadings(const std::vector<std::string>& lines) { rows_.headings = lines; }

  // The highlighted row and its line; nullopt when the list shows none.
  std::optional<RowSource::Row> highlighted() const;
  std::string highlightedLine() const;

  // The text the incremental search has collected.
  const std::string& searchText() const { return search_; }

  struct Task;

 private:
  Task run();
  Task readDone();
  Task locate();
  Task search(int key);
  Task movedByKey();
  Task moved();

  int mouseKey(int key);
  void show();
  Var locatorVar() const;
  std::string locatorText() const;
  int locatorWidth() const;
  size_t searchLength() const;
  bool locatorBlank() const;
  void setLocator(const std::string& s);
  void clearLocator();

  Window* window_ = nullptr;
  int listField_ = 0, locatorField_ = 0;
  Options options_;
  Queue<std::string>* display_ = nullptr;
  size_t headings_ = 0;
  RowList rows_;
  std::string search_;
  std::unique_ptr<Task> run_;
};

}  // namespace ms
