#include "packet/messageText.h"

#include "packet/kludgeLines.h"

namespace ms::packet {

namespace {

bool blank(char c) { return c == ' ' || c == '\0'; }

size_t clippedLength(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && blank(s[n - 1])) --n;
  return n;
}

// The QWKE lines are three at most, and a blank line may follow them.
constexpr size_t HeadLines = 4;

}  // namespace

void MessageText::start(size_t bytes) {
  text_.clear();
  // The text is never longer than its blocks: one allocation holds it.
  text_.reserve(bytes);
  lines_ = 0;
  pending_.clear();
  headBytes_.clear();
  headStarts_.clear();
  headDone_ = false;
  started_ = false;
  to_.clear();
  from_.clear();
  subject_.clear();
}

void MessageText::addBlock(std::string_view block) {
  started_ = true;
  size_t from = 0;
  for (size_t end; (end = block.find(static_cast<char>(LineEnd), from)) != block.npos;
       from = end + 1) {
    const std::string_view piece = block.substr(from, end - from);
    // Most lines lie within one block: they need no copy of their own.
    if (pending_.empty()) {
      addLine(piece);
    } else {
      pending_.append(piece);
      addLine(pending_);
      pending_.clear();
    }
  }
  pending_.append(block.substr(from));
}

void MessageText::finish() {
  if (started_) addLine(pending_);
  pending_.clear();
  releaseHead();
  // The blank lines at the end are the last block's padding.
  text_.erase(text_.find_last_not_of('\n') + 1);
  started_ = false;
}

void MessageText::addLine(std::string_view line) {
  if (headDone_) return addTextLine(line);
  headStarts_.push_back(headBytes_.size());
  headBytes_.append(line);
  if (headStarts_.size() >= HeadLines) releaseHead();
}

void MessageText::releaseHead() {
  if (headDone_) return;
  headDone_ = true;
  headLines_.clear();
  for (size_t i = 0; i < headStarts_.size(); ++i) {
    const size_t end = i + 1 < headStarts_.size() ? headStarts_[i + 1] : headBytes_.size();
    headLines_.push_back(std::string_view(headBytes_).substr(headStarts_[i], end - headStarts_[i]));
  }
  const KludgeValues k = takeKludgeLines(headLines_);
  to_ = k.to;
  from_ = k.from;
  subject_ = k.subject;
  for (size_t i = k.consumed; i < headLines_.size(); ++i) addTextLine(headLines_[i]);
}

void MessageText::addTextLine(std::string_view line) {
  // A bare LF inside a line ends a line as 0xE3 does; a CR before it goes
  // with it. A CR alone is kept.
  for (size_t lf; (lf = line.find('\n')) != line.npos; line.remove_prefix(lf + 1))
    putLine(line.substr(0, lf > 0 && line[lf - 1] == '\r' ? lf - 1 : lf));
  putLine(line);
}

// The line whole, without the blanks at its end.
void MessageText::putLine(std::string_view line) {
  if (lines_++ > 0) text_ += '\n';
  text_.append(line.substr(0, clippedLength(line)));
}

}  // namespace ms::packet
