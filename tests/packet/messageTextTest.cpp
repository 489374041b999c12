// A message's text split at 0xE3, each line kept whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packet/messageText.h"
#include "platform/text/softWrap.h"
#include "platform/text/text.h"

namespace {

const char E3 = '\xE3';

// Builds the text of one message from its bytes, cut into 128-byte blocks
// (the last padded with `pad`); its lines.
std::vector<std::string> build(const std::string& bytes, char pad = ' ') {
  ms::packet::MessageText t;
  t.start();
  std::string blocks = bytes;
  if (blocks.size() % 128) blocks.append(128 - blocks.size() % 128, pad);
  for (size_t at = 0; at < blocks.size(); at += 128) t.addBlock(std::string_view(blocks).substr(at, 128));
  t.finish();
  if (t.text().empty()) return {};
  return ms::text::splitLines(t.text());
}

TEST(MessageText, LinesAreKeptWholeWithTheirBytes) {
  const std::string of78(78, 'x');
  // An escape sequence straddling column 76 stays one sequence.
  const std::string colouredAt76 = std::string(74, 'a') + "\x1B[1;35mbright";
  const std::string words = std::string(60, 'b') + " " + std::string(60, 'c');
  const std::string bytes = std::string("b\x80\x01", 3) + std::string(1, '\0') + "c\x1B[0m";
  for (const std::string& line : {of78, colouredAt76, words, std::string(180, 'y'), bytes})
    EXPECT_EQ(build(line + E3, '\0'), (std::vector<std::string>{line})) << line;
}

TEST(MessageText, SplitsAtLineEndsAndDropsThePadding) {
  EXPECT_EQ(build(E3 + std::string("one") + E3 + E3 + "three  " + E3 + "rest"),
            (std::vector<std::string>{"", "one", "", "three", "rest"}));
  EXPECT_EQ(build(std::string("last") + E3 + E3 + "   " + E3), (std::vector<std::string>{"last"}));
  // No text blocks: no line.
  EXPECT_TRUE(build("").empty());
}

TEST(MessageText, ALineFeedInsideALineEndsItACarriageReturnAloneStays) {
  EXPECT_EQ(build(std::string("one\r\ntwo\nthree\rsame") + E3),
            (std::vector<std::string>{"one", "two", "three\rsame"}));
}

TEST(MessageText, ALineAcrossBlocksIsAddedOnceWhole) {
  const std::string first(100, 'a');
  const std::string second = std::string(200, 'b') + " " + std::string(60, 'c');
  EXPECT_EQ(build(first + E3 + second + E3 + "end" + E3), (std::vector<std::string>{first, second, "end"}));
}

TEST(MessageText, EveryLineInOneText) {
  std::string lines;
  for (int i = 1; i <= 201; ++i) lines += "line " + std::to_string(i) + E3;
  lines.resize(lines.size() - 1);  // the last 0xE3 is the block's end
  const std::vector<std::string> rows = build(lines);
  ASSERT_EQ(rows.size(), 201u);
  EXPECT_EQ(rows[199], "line 200");
  EXPECT_EQ(rows[200], "line 201");
}

}  // namespace
