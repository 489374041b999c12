/*
 * Turns a stream of blocks into fixed rows of space-padded text. Bytes gather in pending_ until a
 * line end; addTextLine then trims and wraps the line, and putLine writes each piece at its row. A
 * full record is written only when another row is needed, so finish leaves the last one in text_,
 * unwritten.
 */
#include "import/messageText.h"


#include "app/data.h"

namespace qwk {

namespace {

bool blank(char c) { return c == ' ' || c == '\0'; }

size_t clippedLength(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && blank(s[n - 1])) --n;
  return n;
}

}  // namespace

MessageText::MessageText(std::string* text, std::function<void()> writeRecord)
    : text_(text), writeRecord_(std::move(writeRecord)) {}

void MessageText::start() {
  text_->clear();
  lineCount_ = 0;
  pending_.clear();
  started_ = false;
}

void MessageText::addBlock(std::string_view block) {
  started_ = true;
  size_t from = 0;
  for (size_t end; (end = block.find(static_cast<char>(LineEnd), from)) != block.npos;
       from = end + 1) {
    pending_.append(block.substr(from, end - from));
    addTextLine(pending_);
    pending_.clear();
  }
  pending_.append(block.substr(from));
}

void MessageText::finish() {
  // Text that ends in a line end still gives one blank last line; without a block there is none.
  if (started_) addTextLine(pending_);
  pending_.clear();
  started_ = false;
}

void MessageText::addTextLine(std::string_view line) {
  if (lineCount_ >= MessageTextLines) nextRecord();
  ++lineCount_;
  const size_t length = clippedLength(line);
  size_t start = 0;
  while (length - start > size_t(MessageTextColumns)) {
    // Break at the last blank of the 20 positions up to column 77; without
    // one, the piece is 56 characters.
    size_t cut = start + MessageTextColumns;
    int tries = 20;
    // More than 76 characters remain here, so line[cut] is in range.
    while (tries > 0 && !blank(line[cut])) {
      --cut;
      --tries;
    }
    putLine(line.substr(start, cut - start));
    if (lineCount_ >= MessageTextLines) {
      nextRecord();
      // The rest of the wrapped line takes the new record's first row.
      lineCount_ = 1;
    } else {
      ++lineCount_;
    }
    while (cut < length && blank(line[cut])) ++cut;
    start = cut;
  }
  putLine(line.substr(start, length - start));
}

void MessageText::putLine(std::string_view piece) {
  const size_t row = size_t(lineCount_ - 1) * MessageTextColumns;
  text_->resize(row + MessageTextColumns, ' ');
  text_->replace(row, piece.size(), piece);
}

void MessageText::nextRecord() {
  writeRecord_();
  text_->clear();
  lineCount_ = 0;
}

}  // namespace qwk
