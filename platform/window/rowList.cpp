#include "platform/window/rowList.h"

#include <algorithm>
#include <utility>

#include "platform/text/text.h"
#include "platform/window/windowImpl.h"

namespace ms {

namespace {

using Step = RowSource::Step;

// Keys that end a driven list's field with their own code, for the screen.
bool passedOn(int key) {
  return (key >= 1 && key <= 26) || (key >= ' ' && key <= 255) || key == KeyBackspace ||
         key == KeyDel || key == KeyIns || (key >= KeyF1 && key <= KeyF10);
}

// A line too long for a list without scroll bars shows its end, where a
// path has its file name, after a mark that something is cut.
std::string endOfLine(const std::string& line, size_t width) {
  std::string t = line;
  std::replace(t.begin(), t.end(), '\0', ' ');
  t = text::clip(t);
  if (t.size() <= width || width < 2) return t;
  return "\xAE" + t.substr(t.size() - (width - 1));
}

}  // namespace

bool IndexedRows::seek(Row row) {
  if (row < 1 || row > static_cast<Row>(count_())) return false;
  at_ = row;
  return true;
}

Step IndexedRows::next() {
  if (at_ >= static_cast<Row>(count_())) return Step::End;
  ++at_;
  return Step::Found;
}

Step IndexedRows::previous() {
  if (at_ <= 1) return Step::End;
  at_ = std::min<Row>(at_, static_cast<Row>(count_()) + 1) - 1;
  return Step::Found;
}

FieldDecl RowList::field(int row, int col, int width, int height, Colors colors) {
  FieldDecl f;
  f.kind = FieldKind::List;
  f.row = row;
  f.col = col;
  f.width = width;
  f.height = height;
  f.colors = colors;
  f.rows = this;
  shape(f);
  return f;
}

void RowList::shape(const FieldDecl& field) {
  const bool resized = std::max(field.width, 1) != width_ || std::max(field.height, 1) != height_;
  width_ = std::max(field.width, 1);
  height_ = std::max(field.height, 1);
  colors_ = field.colors;
  if (resized) refit();
}

// The field laid out at a new size: the page keeps its highlighted row,
// its lines are read again (their columns may have grown), and it fills up
// from after its last row, then from before its first. Smaller, it loses
// rows after the highlight first, unless it ends at the last row, which it
// keeps (as the last page shows it).
void RowList::refit() {
  if (!source_ || rows_.empty()) return;
  const size_t page = pageSize();
  const bool atEnd = source_->seek(rows_.back().id) && source_->next() == Step::End;
  while (rows_.size() > page) {
    if (highlight_ < last() && (!atEnd || highlight_ == 0)) {
      rows_.pop_back();
    } else {
      rows_.erase(rows_.begin());
      --highlight_;
    }
  }
  for (Line& l : rows_)
    if (source_->seek(l.id)) l.text = source_->line();
  if (rows_.size() < page && source_->seek(rows_.back().id)) {
    read(page - rows_.size());
    rows_.insert(rows_.end(), fetched_.begin(), fetched_.end());
  }
  if (rows_.size() < page) {
    readBackFrom(rows_.front().id, page - rows_.size());
    rows_.insert(rows_.begin(), fetched_.rbegin(), fetched_.rend());
    highlight_ += fetched_.size();
  }
}

size_t RowList::pageSize() const {
  const int textRows = options_.scrollBars ? height_ - 1 : height_;
  const int shown = textRows - static_cast<int>(headings.size());
  return shown > 0 ? static_cast<size_t>(shown) : 1;
}

bool RowList::failed() { return std::exchange(failed_, false); }

// Rows read into fetched_ in the order of reading, each with its line.
void RowList::read(size_t n, bool backward) {
  fetched_.clear();
  while (fetched_.size() < n) {
    const Step step = backward ? source_->previous() : source_->next();
    if (step != Step::Found) {
      // The end of the order is no news; a failure the driver reports.
      if (step == Step::Failed) failed_ = true;
      break;
    }
    fetched_.push_back({source_->row(), source_->line()});
  }
}

// fetched_ gets up to `n` rows before `from`, nearest first.
void RowList::readBackFrom(Row from, size_t n) {
  fetched_.clear();
  if (source_->seek(from)) read(n, true);
}

void RowList::clear() {
  rows_.clear();
  highlight_ = 0;
}

void RowList::firstPage() {
  source_->toStart();
  read(pageSize());
  rows_ = fetched_;
  highlight_ = 0;
}

void RowList::lastPage() {
  source_->toEnd();
  read(pageSize(), true);
  rows_.assign(fetched_.rbegin(), fetched_.rend());
  highlight_ = last();
}

void RowList::forward(size_t n) {
  if (rows_.empty() || !source_->seek(rows_.back().id)) return;
  read(n);
  rows_.insert(rows_.end(), fetched_.begin(), fetched_.end());
  if (rows_.size() > pageSize()) rows_.erase(rows_.begin(), rows_.end() - static_cast<long>(pageSize()));
  highlight_ = last();
}

void RowList::backward(size_t n) {
  if (rows_.empty()) return;
  readBackFrom(rows_.front().id, n);
  rows_.insert(rows_.begin(), fetched_.rbegin(), fetched_.rend());
  if (rows_.size() > pageSize()) rows_.resize(pageSize());
  highlight_ = 0;
}

void RowList::down(size_t n) {
  if (highlight_ + n <= last()) {
    highlight_ += n;
  } else {
    forward(highlight_ + n - last());
  }
}

void RowList::up(size_t n) {
  if (highlight_ >= n) {
    highlight_ -= n;
  } else {
    backward(n - highlight_);
  }
}

void RowList::locate(const std::string& value) {
  source_->seekValue(value);
  read(pageSize());
  if (fetched_.empty()) return lastPage();
  rows_ = fetched_;
  highlight_ = 0;
}

void RowList::reread() {
  if (rows_.empty()) return firstPage();
  // A shorter page starts lower, to keep the highlighted row on it.
  const size_t first = highlight_ >= pageSize() ? highlight_ - pageSize() + 1 : 0;
  const Row top = rows_[first].id;
  // Rows after a first row that is gone are gone too.
  if (!source_->seek(top)) return lastPage();
  pageFrom({top, source_->line()}, highlight_ - first);
}

// The page from the row the source is at, filled up from before it when
// the order ends first; the highlight `keep` rows below that row.
void RowList::pageFrom(Line first, size_t keep) {
  read(pageSize() - 1);
  rows_.assign(1, first);
  rows_.insert(rows_.end(), fetched_.begin(), fetched_.end());
  if (rows_.size() < pageSize()) {
    readBackFrom(first.id, pageSize() - rows_.size());
    rows_.insert(rows_.begin(), fetched_.rbegin(), fetched_.rend());
    keep += fetched_.size();
  }
  highlight_ = std::min(keep, last());
}

// Whether the row still sits between its neighbours in the order.
bool RowList::inPlace(size_t i) {
  const Row row = rows_[i].id;
  bool same;
  if (i > 0) {
    same = source_->seek(rows_[i - 1].id) && source_->next() == Step::Found && source_->row() == row;
  } else {
    same = source_->seek(row);
  }
  if (same && i + 1 < rows_.size())
    same = source_->next() == Step::Found && source_->row() == rows_[i + 1].id;
  return same;
}

void RowList::refresh() {
  if (!rows_.empty() && inPlace(highlight_) && source_->seek(rows_[highlight_].id)) {
    rows_[highlight_].text = source_->line();
    return;
  }
  auto survivor = std::find_if(rows_.begin(), rows_.end(), [&](const Line& r) { return source_->seek(r.id); });
  if (survivor == rows_.end()) return firstPage();
  pageFrom({survivor->id, source_->line()}, highlight_);
}

void RowList::highlight(Row row) {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].id == row) {
      highlight_ = i;
      return;
    }
  if (!source_->seek(row)) return lastPage();
  rows_.assign(1, {row, source_->line()});
  highlight_ = 0;
  backward(pageSize() - 1);
  forward(pageSize() - rows_.size());
  // The row stays highlighted where the page filled up after it.
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].id == row) highlight_ = i;
}

void RowList::move(int key) {
  const bool byRows = options_.paging == Paging::ByRows;
  const size_t page = pageSize();
  switch (key) {
    case KeyDown: down(1); break;
    case KeyUp: up(1); break;
    case KeyPgDn:
      if (byRows) {
        down(page);
      } else if (highlight_ < last()) {
        highlight_ = last();
      } else {
        forward(page);
      }
      break;
    case KeyPgUp:
      if (byRows) {
        up(page);
      } else if (highlight_ > 0) {
        highlight_ = 0;
      } else {
        backward(page);
      }
      break;
    case KeyCtrlPgUp: firstPage(); break;
    case KeyCtrlPgDn: lastPage(); break;
    case KeyHome:
      if (byRows) {
        firstPage();
      } else {
        highlight_ = 0;
      }
      break;
    case KeyEnd:
      if (byRows) {
        lastPage();
      } else {
        highlight_ = last();
      }
      break;
    default:  // Left, Right: the lines fit the list
      break;
  }
}

RowList::KeyResult RowList::key(int key) {
  switch (key) {
    case KeyUp:
    case KeyDown:
    case KeyPgUp:
    case KeyPgDn:
    case KeyHome:
    case KeyEnd:
    case KeyCtrlPgUp:
    case KeyCtrlPgDn:
    case KeyLeft:
    case KeyRight:
    case KeyCtrlLeft:
    case KeyCtrlRight: move(key); return KeyResult::Used;
    case KeyEnter: return KeyResult::Complete;
    default: return passedOn(key) ? KeyResult::Complete : KeyResult::Unused;
  }
}

int RowList::click(int row, int col) {
  if (options_.scrollBars) {
    const int bottom = height_ - 1, right = width_ - 1;
    if (col == right) {
      if (row == 0) return KeyUp;
      if (row == bottom) return KeyDown;
      return row < bottom / 2 ? KeyPgUp : KeyPgDn;
    }
    if (row == bottom) return col == 0 ? KeyLeft : col == right - 1 ? KeyRight : -1;
  }
  const long at = row - static_cast<long>(headings.size());
  if (at < 0 || at >= static_cast<long>(rows_.size())) return -1;
  highlight_ = static_cast<size_t>(at);
  return KeyNone;
}

void RowList::draw(int row, int col, bool focused, bool enabled) const {
  const bool bars = options_.scrollBars;
  const int textRows = bars ? height_ - 1 : height_, textCols = bars ? width_ - 1 : width_;
  const size_t cols = static_cast<size_t>(textCols);
  for (int i = 0; i < textRows; ++i) {
    const size_t at = static_cast<size_t>(i);
    std::string s;
    bool lit = false;
    if (at < headings.size()) {
      s = headings[at];
    } else if (at - headings.size() < rows_.size()) {
      s = rows_[at - headings.size()].text;
      lit = at - headings.size() == highlight_;
    }
    const uint8_t attr = !enabled ? colors_.disabled
                         : lit    ? (focused || !options_.dimUnfocused ? colors_.selected : colors_.hot)
                                  : colors_.normal;
    ui::detail::write(row + i, col, text::pad(bars ? s : endOfLine(s, cols), cols), attr);
  }
  if (!bars) return;
  const uint8_t bar = colors_.normal;
  const int barCol = col + width_ - 1, barRow = row + height_ - 1;
  ui::detail::put(row, barCol, 30, bar);  // up arrow
  for (int r = row + 1; r < barRow; ++r) ui::detail::put(r, barCol, 177, bar);
  ui::detail::put(barRow, barCol, 31, bar);  // down arrow
  ui::detail::put(barRow, col, 17, bar);     // left arrow
  for (int c = col + 1; c < barCol - 1; ++c) ui::detail::put(barRow, c, 177, bar);
  ui::detail::put(barRow, barCol - 1, 16, bar);  // right arrow
}

std::optional<RowList::Row> RowList::highlighted() const {
  if (rows_.empty()) return std::nullopt;
  return rows_[highlight_].id;
}

std::string RowList::highlightedLine() const { return rows_.empty() ? std::string() : rows_[highlight_].text; }

std::vector<std::string> RowList::lines() const {
  std::vector<std::string> out;
  for (const Line& l : rows_) out.push_back(l.text);
  return out;
}

}  // namespace ms
