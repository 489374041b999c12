// A message's text as the store holds it: the text blocks' bytes split into
// lines at 0xE3, each line whole, joined by '\n'.
// The QWKE "To:", "From:", "Subject:" lines at the top are taken apart.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ms::packet {

constexpr unsigned char LineEnd = 0xE3;

class MessageText {
 public:
  // A new message of at most `bytes` of text blocks: no text, nothing
  // read yet.
  void start(size_t bytes = 0);
  // The next text block. Lines it completes are added; a line still open
  // at its end waits for the next block, so it is added once, whole.
  void addBlock(std::string_view block);
  // No more blocks: the text after the last line end is the last line.
  void finish();

  // The lines built so far.
  const std::string& text() const { return text_; }
  // The same, handed over: the text is empty after.
  std::string takeText() { return std::move(text_); }
  // Values of the QWKE lines found at the top ("" when absent).
  const std::string& to() const { return to_; }
  const std::string& from() const { return from_; }
  const std::string& subject() const { return subject_; }

  // Adds one line of the text.
  void addTextLine(std::string_view line);

 private:
  void addLine(std::string_view line);
  void releaseHead();
  void putLine(std::string_view line);

  std::string text_;
  size_t lines_ = 0;
  std::string pending_;  // the open line
  // The first lines, held until they can't be kludges: their bytes one
  // after the other, and where each starts. Kept from message to message
  // with their room, so that holding them allocates nothing.
  std::string headBytes_;
  std::vector<size_t> headStarts_;
  std::vector<std::string_view> headLines_;
  bool headDone_ = false;
  bool started_ = false;
  std::string to_, from_, subject_;
};

}  // namespace ms::packet
