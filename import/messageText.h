// A message's text as the records hold it: the text blocks' bytes split into
// lines at 0xE3, each line wrapped at 76 columns, 200 lines to a record.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace qwk {

constexpr unsigned char LineEnd = 0xE3;

class MessageText {
 public:
  // `text` is the record's text (up to 200 lines of 76 characters);
  // `writeRecord` adds the record as it stands, whenever a record is full
  // and for the last one (WriteMessageRecord).
  MessageText(std::string* text, std::function<void()> writeRecord);

  // A new message: the text blank, no lines, nothing read yet.
  void start();
  // The next text block. Lines it completes are added; a line still open
  // at its end waits for the next block, so it is added once, whole.
  void addBlock(std::string_view block);
  // No more blocks: the text after the last line end is the last line.
  void finish();

  // Adds one line, wrapped at 76 columns, starting a new record when the
  // 200 lines are full (AddTextLine).
  void addTextLine(std::string_view line);
  // Lines used in the record being built (0-200).
  int lineCount() const { return lineCount_; }

 private:
  void putLine(std::string_view piece);
  void nextRecord();

  std::string* text_;
  std::function<void()> writeRecord_;
  int lineCount_ = 0;
  std::string pending_;  // the open line; its length is that of the line
  bool started_ = false; // a block has been read
};

}  // namespace qwk
