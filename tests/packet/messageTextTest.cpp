// A message's text split at 0xE3 and wrapped at 76 columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packet/messageText.h"
#include "platform/text/text.h"

namespace {

const char E3 = '\xE3';

// Builds the text of one message from its bytes, cut into 128-byte blocks
// (the last padded with `pad`); its rows without trailing blanks.
std::vector<std::string> build(const std::string& bytes, char pad = ' ') {
  ms::packet::MessageText t;
  t.start();
  std::string blocks = bytes;
  if (blocks.size() % 128) blocks.append(128 - blocks.size() % 128, pad);
  for (size_t at = 0; at < blocks.size(); at += 128) t.addBlock(std::string_view(blocks).substr(at, 128));
  t.finish();
  std::vector<std::string> rows;
  for (size_t i = 0; i < t.lineCount(); ++i)
    rows.push_back(ms::text::clip(std::string_view(t.text()).substr(i * 76, 76)));
  return rows;
}

std::vector<size_t> lengths(const std::vector<std::string>& lines) {
  std::vector<size_t> n;
  for (const auto& l : lines) n.push_back(l.size());
  return n;
}

TEST(MessageText, WrapsByTheBreakRule) {
  struct Case {
    std::string line;
    std::vector<size_t> pieces;
  };
  const std::string noSpaces(180, 'x');
  const std::string spaceAt77 = std::string(76, 'a') + "   " + std::string(10, 'b');
  const std::string spaceAt57 = std::string(56, 'a') + " " + std::string(40, 'b');
  const std::string exactly76(76, 'c');
  const Case cases[] = {
      {noSpaces, {56, 56, 68}},
      {spaceAt77, {76, 10}},
      {spaceAt57, {56, 40}},
      {exactly76, {76}},
      {exactly76 + "      ", {76}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = build(c.line + E3);
    lines.pop_back();  // the padding after the last line end
    EXPECT_EQ(lengths(lines), c.pieces) << c.line;
  }
  EXPECT_EQ(build(spaceAt77 + E3).at(1), std::string(10, 'b'));  // starts after the blanks
}

TEST(MessageText, SplitsAtLineEndsKeepingEmptyLinesAndTheRest) {
  EXPECT_EQ(build(std::string("one") + E3 + E3 + "three" + E3 + "rest"),
            (std::vector<std::string>{"one", "", "three", "rest"}));
}

TEST(MessageText, ALineAcrossBlocksIsAddedOnceWhole) {
  const std::string first(100, 'a');
  const std::string second = std::string(60, 'b') + " " + std::string(60, 'c');
  EXPECT_EQ(build(first + E3 + second + E3 + "end" + E3),
            (std::vector<std::string>{first.substr(0, 56), first.substr(56), std::string(60, 'b'),
                                      std::string(60, 'c'), "end", ""}));
}

TEST(MessageText, AVeryLongLineIsKeptWhole) {
  std::string line;
  while (line.size() < 935) line += "word" + std::to_string(line.size() % 97) + " ";
  line.resize(935);
  std::vector<std::string> pieces = build(line + E3);
  pieces.pop_back();
  std::string joined;
  for (const auto& p : pieces) {
    EXPECT_LE(p.size(), 76u);
    joined += (joined.empty() ? "" : " ") + p;
  }
  EXPECT_EQ(joined, ms::text::clip(line));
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

TEST(MessageText, BytesPassThroughAndPaddingEndsAsOneBlankLine) {
  const std::string raw = std::string("a\nb\x80\x01", 5) + std::string(1, '\0') + "c";
  EXPECT_EQ(build(raw + E3, '\0'), (std::vector<std::string>{raw, ""}));
  // No text blocks: no line.
  EXPECT_TRUE(build("").empty());
}

}  // namespace
