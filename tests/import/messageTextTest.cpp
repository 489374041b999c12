// A message's text split at 0xE3, wrapped at 76 columns, 200 lines a record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/data.h"
#include "import/messageText.h"
#include "platform/text/text.h"

namespace {

// Ends one line of message text. A newline byte does not, as the pass-through test below shows.
const char E3 = '\xE3';

// Builds the text of one message from its bytes, cut into 128-byte blocks
// (the last padded with `pad`), and returns the records written, each as
// its used lines without trailing blanks.
struct Built {
  std::vector<std::vector<std::string>> records;
};

// The builder calls write for a full record, and the lines left after finish() are written here,
// so records keeps both in order. The text buffer holds lines of 76 columns with no separators,
// line i starting at i * 76.
Built build(const std::string& bytes, char pad = ' ') {
  std::string text;
  Built out;
  // write needs the builder's line count, yet the builder takes write when it is constructed. The
  // pointer breaks that circle and must be set before start().
  qwk::MessageText* builder = nullptr;
  auto write = [&] {
    std::vector<std::string> lines;
    for (int i = 0; i < builder->lineCount(); ++i)
      lines.push_back(ms::text::clip(std::string_view(text).substr(size_t(i) * 76, 76)));
    out.records.push_back(lines);
  };
  qwk::MessageText t(&text, write);
  builder = &t;
  t.start();
  std::string blocks = bytes;
  // Only a short last block is padded. Empty input stays empty, so addBlock is not called at all.
  if (blocks.size() % 128) blocks.append(128 - blocks.size() % 128, pad);
  for (size_t at = 0; at < blocks.size(); at += 128) t.addBlock(std::string_view(blocks).substr(at, 128));
  t.finish();
  if (t.lineCount() != 0) write();
  return out;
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
  // With no blank to break at, 56 columns are taken while more than 76 remain: 180 leaves 124,
  // then 68, which fits on one line.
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
    Built b = build(c.line + E3);
    ASSERT_EQ(b.records.size(), 1u);
    std::vector<std::string> lines = b.records[0];
    // No case fills its last block, so this line exists each time: 180 x's and the 0xE3 make 181
    // bytes, and 75 bytes of padding follow.
    lines.pop_back();  // the padding after the last line end
    EXPECT_EQ(lengths(lines), c.pieces) << c.line;
  }
  Built b = build(spaceAt77 + E3);
  EXPECT_EQ(b.records[0][1], std::string(10, 'b'));  // starts after the blanks
}

TEST(MessageText, SplitsAtLineEndsKeepingEmptyLinesAndTheRest) {
  // The rest has no line end of its own. Its 4 characters and 113 blanks of padding exceed 76
  // columns but still give one line, because trailing blanks make no line.
  Built b = build(std::string("one") + E3 + E3 + "three" + E3 + "rest");
  ASSERT_EQ(b.records.size(), 1u);
  EXPECT_EQ(b.records[0], (std::vector<std::string>{"one", "", "three", "rest"}));
}

TEST(MessageText, ALineAcrossBlocksIsAddedOnceWhole) {
  const std::string first(100, 'a');
  // This line starts at byte 101, so 27 of its 121 bytes lie in the first block and 94 in the
  // second. Wrapping at the block's end would split the b's.
  const std::string second = std::string(60, 'b') + " " + std::string(60, 'c');
  Built b = build(first + E3 + second + E3 + "end" + E3);
  ASSERT_EQ(b.records.size(), 1u);
  EXPECT_EQ(b.records[0],
            (std::vector<std::string>{first.substr(0, 56), first.substr(56), std::string(60, 'b'),
                                      std::string(60, 'c'), "end", ""}));
}

TEST(MessageText, AVeryLongLineIsKeptWhole) {
  std::string line;
  while (line.size() < 935) line += "word" + std::to_string(line.size() % 97) + " ";
  line.resize(935);
  Built b = build(line + E3);
  ASSERT_EQ(b.records.size(), 1u);
  std::vector<std::string> pieces = b.records[0];
  pieces.pop_back();
  std::string joined;
  for (const auto& p : pieces) {
    EXPECT_LE(p.size(), 76u);
    // Words have at most six characters and one blank between them, so each break drops exactly
    // one blank, and putting it back restores the line.
    joined += (joined.empty() ? "" : " ") + p;
  }
  EXPECT_EQ(joined, ms::text::clip(line));
}

TEST(MessageText, TwoHundredLinesARecord) {
  auto lines = [](int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "line " + std::to_string(i) + E3;
    return s;
  };
  // The last 0xE3 is the block's end, so nothing follows it.
  auto exact = [&](int n) {
    std::string s = lines(n);
    // Without the last 0xE3 the padding only trails line n. With it, the padding would be a blank
    // line n + 1, and 200 lines would spill into a second record.
    s.resize(s.size() - 1);
    return s;
  };
  EXPECT_EQ(build(exact(200)).records.size(), 1u);
  Built two = build(exact(201));
  ASSERT_EQ(two.records.size(), 2u);
  EXPECT_EQ(two.records[0].size(), 200u);
  EXPECT_EQ(two.records[1], std::vector<std::string>{"line 201"});
  EXPECT_EQ(two.records[0][199], "line 200");

  // A wrapped line that crosses the record boundary continues on line 1.
  Built wrapped = build(lines(198) + std::string(180, 'x') + E3 + "after");
  ASSERT_EQ(wrapped.records.size(), 2u);
  EXPECT_EQ(wrapped.records[0][198], std::string(56, 'x'));
  EXPECT_EQ(wrapped.records[0][199], std::string(56, 'x'));
  EXPECT_EQ(wrapped.records[1], (std::vector<std::string>{std::string(68, 'x'), "after"}));
}

TEST(MessageText, BytesPassThroughAndPaddingEndsAsOneBlankLine) {
  const std::string raw = std::string("a\nb\x80\x01", 5) + std::string(1, '\0') + "c";
  Built b = build(raw + E3, '\0');
  ASSERT_EQ(b.records.size(), 1u);
  EXPECT_EQ(b.records[0], (std::vector<std::string>{raw, ""}));
  // No text blocks: no line, so no record.
  EXPECT_TRUE(build("").records.empty());
}

}  // namespace
