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

void MessageText::start() {
  text_.clear();
  pending_.clear();
  head_.clear();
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
  started_ = false;
}

void MessageText::addLine(std::string_view line) {
  if (headDone_) return addTextLine(line);
  head_.emplace_back(line);
  if (head_.size() >= HeadLines) releaseHead();
}

void MessageText::releaseHead() {
  if (headDone_) return;
  headDone_ = true;
  const KludgeValues k = takeKludgeLines(head_);
  to_ = k.to;
  from_ = k.from;
  subject_ = k.subject;
  for (size_t i = k.consumed; i < head_.size(); ++i) addTextLine(head_[i]);
  head_.clear();
}

void MessageText::addTextLine(std::string_view line) {
  const size_t length = clippedLength(line);
  size_t start = 0;
  while (length - start > TextColumns) {
    // Break at the last blank of the 20 positions up to column 77; without
    // one, the piece is 56 characters.
    size_t cut = start + TextColumns;
    int tries = 20;
    while (tries > 0 && !blank(line[cut])) {
      --cut;
      --tries;
    }
    putRow(line.substr(start, cut - start));
    while (cut < length && blank(line[cut])) ++cut;
    start = cut;
  }
  putRow(line.substr(start, length - start));
}

void MessageText::putRow(std::string_view piece) {
  text_.append(piece);
  text_.append(TextColumns - piece.size(), ' ');
}

}  // namespace ms::packet
