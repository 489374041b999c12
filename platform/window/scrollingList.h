// The scrolling list: shows a record file page by page through one of its
// keys in a list field of a window, with a locator field for searching.
//
// The caller drives it with a request loop: step() does list work (the
// accept cycles of the whole window included) until the list needs the
// caller, and returns a request. The list reads records itself once the
// caller has positioned the file; the caller turns each record read into a
// line (request BuildLine) and positions the file on request. It remembers
// the record pointers of the page's rows and steps on from them, so a step
// costs what the page costs, whatever the size of the file.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/records/recordFile.h"
#include "platform/text/queue.h"
#include "platform/window/window.h"

namespace ms {

class ScrollingList {
 public:
  enum Request : int {
    NoRequest = 0,
    BuildLine = 1,         // a record is in the buffer: put its line into the line buffer
    FieldCompleted = 2,    // a field was completed or a key pressed on the list
    NothingToShow = 3,     // not a single record can be read
    PositionForward = 5,   // position the file for reading forward
    PositionBackward = 6,  // position at the start, for reading backward from the end
    Reread = 7,            // the highlighted record was read into the buffer again
    LocatorSearch = 8,     // an incremental search is about to position the list
    ReadFailed = 9,        // a read failed for another cause than the end (the file error says why)
  };
  struct Options {
    bool rereadOnMove = false;       // read the highlighted record on each move (Reread)
    bool clearLocatorOnMove = false; // blank the locator whenever the highlight moves
  };

  // `line` is the line buffer the caller fills on BuildLine.
  explicit ScrollingList(std::string& line);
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
  int step(Queue<std::string>& display, int key, RecordFile& file);
  void end();

  // The text the incremental search has collected.
  const std::string& searchText() const { return search_; }

  struct Task;

 private:
  struct Row {
    RecordPointer pointer;
    std::string line;
  };

  Task run();
  Task read(size_t n, bool backward = false);
  Task readBackFrom(RecordPointer p, size_t n);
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

  bool seekTo(RecordPointer p);
  bool readHighlighted();
  bool inPlace(size_t row);
  const FieldDecl& decl() const;
  size_t pageSize() const;
  int mouseKey(int key);
  void show();
  Var locatorVar() const;
  int locatorWidth() const;
  bool locatorBlank() const;
  void setLocator(const std::string& s);
  void clearLocator();
  void draw(Grid& grid, int row, int col, bool focused);

  Window* window_ = nullptr;
  std::string& line_;
  int listField_ = 0, locatorField_ = 0;
  Options options_;
  Queue<std::string>* display_ = nullptr;
  RecordFile* file_ = nullptr;
  int key_ = 0;
  size_t headings_ = 0;
  std::vector<Row> rows_;
  size_t highlight_ = 0;
  std::string search_;
  std::vector<Row> fetched_;  // rows read by the helper that ran last
  std::unique_ptr<Task> run_;
};

}  // namespace ms
