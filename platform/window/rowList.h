// The list: a page of rows read from a row source, a highlight on one of
// them, drawn into a list field. The window drives it for list fields
// whose keys it handles itself; the scrolling list drives it for its own.
#pragma once
#include <cstdint>
#include <functional>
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

// Rows numbered 1 to count, each identified by its number: lists kept in
// memory.
class IndexedRows : public RowSource {
 public:
  IndexedRows(std::function<size_t()> count, std::function<std::string(size_t)> line)
      : count_(std::move(count)), line_(std::move(line)) {}
  void toStart() override { at_ = 0; }
  void toEnd() override { at_ = static_cast<Row>(count_()) + 1; }
  bool seek(Row row) override;
  void seekValue(const std::string&) override { toStart(); }
  Step next() override;
  Step previous() override;
  Row row() const override { return at_; }
  std::string line() override { return line_(static_cast<size_t>(at_)); }

 private:
  std::function<size_t()> count_;
  std::function<std::string(size_t)> line_;
  Row at_ = 0;
};

class RowList {
 public:
  using Row = RowSource::Row;
  // ByRows: PgUp and PgDn move the highlight a page, Home and End go to
  // the first and last row. ByPage: PgUp and PgDn go to the top or bottom
  // of the page, then a page on; Home and End stay on the page, Ctrl+PgUp
  // and Ctrl+PgDn go to the first and last page.
  enum class Paging : uint8_t { ByRows, ByPage };
  struct Options {
    Paging paging = Paging::ByRows;
    bool scrollBars = false;    // the last column and row are scroll bars
    bool dimUnfocused = false;  // the highlight in `hot` while the list lacks the focus
  };
  enum class KeyResult : uint8_t { Unused, Used, Complete };

  RowList() = default;
  RowList(RowSource& source, Options options) : source_(&source), options_(options) {}
  RowList(const RowList&) = delete;
  RowList& operator=(const RowList&) = delete;

  void setSource(RowSource& source) { source_ = &source; }
  void setOptions(Options options) { options_ = options; }
  // The declaration of a list field showing this list. Rows are drawn in
  // the normal colour, the highlighted one in the selected colour.
  FieldDecl field(int row, int col, int width, int height, Colors colors);
  // Takes the size and colours of the field it is drawn in; at a new size
  // the page is read again around its highlighted row.
  void shape(const FieldDecl& field);

  // Lines drawn on top of the rows (column headings).
  std::vector<std::string> headings;

  // Reading the page. Each read stops at a failure, which failed() then
  // reports once.
  void clear();
  void firstPage();
  void lastPage();
  // The page from the first row at or after the value.
  void locate(const std::string& value);
  // The page again from its first row, for rows that changed, came or went.
  void reread();
  // Back from work on the highlighted row: its line is read again when it
  // kept its place, otherwise the page.
  void refresh();
  // Highlights the row, reading a page that ends with it when it is not on
  // the one shown; a row that is gone highlights the last one.
  void highlight(Row row);
  // Up, Down, PgUp, PgDn, Home, End, Ctrl+PgUp, Ctrl+PgDn as the paging
  // says; other keys are left alone.
  void move(int key);
  bool failed();

  // A key for a list field the window drives: moves, or passes letters and
  // command keys to the screen (Complete).
  KeyResult key(int key);
  // A click at a place inside the field: on a row it highlights that row
  // and returns KeyNone; on a scroll bar the key it stands for; -1 when
  // nothing is there.
  int click(int row, int col);

  void draw(int row, int col, bool focused, bool enabled) const;

  std::optional<Row> highlighted() const;
  std::string highlightedLine() const;
  std::vector<std::string> lines() const;  // the page's
  size_t pageSize() const;

 private:
  struct Line {
    Row id;
    std::string text;
  };
  void read(size_t n, bool backward = false);
  void readBackFrom(Row from, size_t n);
  void forward(size_t n);
  void backward(size_t n);
  void down(size_t n);
  void up(size_t n);
  bool inPlace(size_t i);
  void pageFrom(Line first, size_t keep);
  void refit();
  size_t last() const { return rows_.empty() ? 0 : rows_.size() - 1; }

  RowSource* source_ = nullptr;
  Options options_;
  int width_ = 1, height_ = 1;
  Colors colors_;
  std::vector<Line> rows_;
  size_t highlight_ = 0;
  std::vector<Line> fetched_;  // rows read by the helper that ran last
  bool failed_ = false;
};

// A list over rows kept in memory, paging by rows, its highlight dimmed
// while it lacks the focus: the lists of the boxes and the smaller screens.
class IndexedList : public RowList {
 public:
  static constexpr Options Boxed{Paging::ByRows, false, true};
  IndexedList(std::function<size_t()> count, std::function<std::string(size_t)> line, Options options = Boxed)
      : rows_(std::move(count), std::move(line)) {
    setSource(rows_);
    setOptions(options);
  }
  explicit IndexedList(const Queue<std::string>& lines, Options options = Boxed)
      : IndexedList([&lines] { return lines.count(); }, [&lines](size_t n) { return lines[n]; }, options) {}

 private:
  IndexedRows rows_;
};

}  // namespace ms
