// ANSI art on its own canvas: cursor moves land where a PC terminal put
// them, colours come out as PC attributes, and hostile sequences leave
// neither text nor a crash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/ansiCanvas.h"

namespace {

// Gives one byte per cell, CP437 as the canvas holds it, so expected rows are bytes and not UTF-8,
// and trailing blanks count.
std::string textOf(const ms::CellRow& row) {
  std::string out;
  for (const ms::Cell& c : row) out += static_cast<char>(c.ch);
  return out;
}

std::vector<std::string> textRows(const ms::CellRows& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(textOf(row));
  return out;
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct Case {
  const char* name;
  std::string text;
  std::vector<std::string> rows;
};

class Layout : public testing::TestWithParam<Case> {};

TEST_P(Layout, LandsWhereATerminalPutsIt) {
  // Compares the whole list, so a row too many fails as well: the line end that closes Position
  // must not add a fourth row.
  EXPECT_EQ(textRows(ms::renderArt(GetParam().text, 80, 0x07)), GetParam().rows);
}

// A std::string, so that + can join it to the literals on either side.
const std::string E = "\x1b";

// Counted from 1: UpThenForward goes from row 2, column 1 up to row 1, then 6 on to column 7,
// which leaves two blanks after AAAA. HugeMove, one more than an int holds, stops at column 80: j,
// 78 blanks, k. A full row of 80 wraps only when another character comes, so a line end there adds
// no empty row. SeventeenParameters still uses its first two, row 2 and column 2. "\x9b" stands
// apart because a hex escape would swallow the 31.
INSTANTIATE_TEST_SUITE_P(
    Art, Layout,
    testing::Values(
        Case{"UpThenForward", "AAAA\n" + E + "[A" + E + "[6CBB", {"AAAA  BB"}},
        Case{"DownAndBack", "abc" + E + "[2B" + E + "[2Dx", {"abc", "", " x"}},
        Case{"DownPastTheLastLine", "a" + E + "[5Bb", {"a", "", "", "", "", " b"}},
        Case{"Position", E + "[3;5HP\n", {"", "", "    P"}},
        Case{"SaveAndRestore", "X" + E + "[s\n\nY" + E + "[uZ", {"XZ", "", "Y"}},
        Case{"EraseInLine", "ABCDEF" + E + "[3D" + E + "[K", {"ABC"}},
        Case{"ClearHomesTheCursor", "OLD\nLINE" + E + "[2JNEW", {"NEW"}},
        Case{"EightyColumnsThenLineEndIsOneRow", std::string(80, 'x') + "\ny", {std::string(80, 'x'), "y"}},
        Case{"LongLineWraps", std::string(85, 'x'), {std::string(80, 'x'), "xxxxx"}},
        Case{"Cp437ByteBeforeTextStaysText", "\x9b" "31m\xdb", {"\x9b" "31m\xdb"}},
        Case{"OscTerminatedByBel", "a" + E + "]0;title\ab", {"ab"}},
        Case{"DcsTerminated", "c" + E + "Pqwerty" + E + "\\d", {"cd"}},
        Case{"DcsLeftOpenEndsAtTheLineEnd", "e" + E + "Popen string\nf", {"e", "f"}},
        Case{"PrivateModes", E + "[?7h" + E + "[=5hg" + E + "[>c", {"g"}},
        Case{"HugeSgr", E + "[" + repeat("1;", 9999) + "1mh", {"h"}},
        Case{"SeventeenParameters", E + "[" + repeat("2;", 16) + "2Hi", {"", " i"}},
        Case{"HugeMove", "j" + E + "[2147483648Ck", {"j" + std::string(78, ' ') + "k"}},
        Case{"SauceRecordIsNotArt", "art\x1aSAUCE00 title", {"art"}},
        Case{"LoneEscapeAtTheEnd", "z" + E, {"z"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnsiCanvas, ColoursAsPcAttributes) {
  // ANSI red is 1 and PC red 4, and bold adds 8: 0x0C. Blink sets the top bit, 0x87, and as it is
  // still on, reverse swaps the halves to 0x78. @X1F sets both halves at once; |12 changes only
  // the text colour, 0x1C, and |20 only the background, 20 - 16 = 4, giving 0x4C.
  const auto rows = ms::renderArt(E + "[1;31mR" + E + "[0;44mb" + E + "[5;40mk" + E + "[7mv" + E + "[0m@X1Fq|12x|20y",
                                  80, 0x07);
  ASSERT_EQ(rows.size(), 1u);
  const std::string expected = "Rbkvqxy";
  const std::vector<uint8_t> attrs = {0x0C, 0x17, 0x87, 0x78, 0x1F, 0x1C, 0x4C};
  // Must stop the test on a mismatch, as the loop below indexes the row by the seven attributes.
  ASSERT_EQ(textOf(rows[0]), expected);
  for (size_t i = 0; i < attrs.size(); ++i) EXPECT_EQ(rows[0][i].attr, attrs[i]) << "cell " << i;
}

TEST(AnsiCanvas, DefaultColourIsTheViewers) {
  const auto rows = ms::renderArt("a" + E + "[32mb" + E + "[39mc", 80, 0x1E);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].attr, 0x1E);
  // Green replaces the whole text half, brightness included, while the viewer's blue background
  // stays: 0x1E becomes 0x12.
  EXPECT_EQ(rows[0][1].attr, 0x12);
  EXPECT_EQ(rows[0][2].attr, 0x1E);
}

TEST(AnsiCanvas, TextTallerThanTheCanvasKeepsEveryRow) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += std::to_string(i) + "\n";
  const auto rows = ms::renderArt(E + "[0m" + text, 80, 0x07);
  // The line end after 4999 adds no row, and row 0 still being there shows that nothing scrolled
  // away.
  ASSERT_EQ(rows.size(), 5000u);
  EXPECT_EQ(textOf(rows[4999]), "4999");
  EXPECT_EQ(textOf(rows[0]), "0");
}

TEST(AnsiCanvas, WhatCountsAsArt) {
  EXPECT_TRUE(ms::isArt("a" + E + "[0m"));
  EXPECT_TRUE(ms::isArt("@X1Fhello"));
  EXPECT_TRUE(ms::isArt("|07hello"));
  // Near misses: y is no hex digit, 99 is no colour code, and |2 has one digit where two are
  // needed.
  EXPECT_FALSE(ms::isArt("me@Xyz.org |99 |2"));
  EXPECT_FALSE(ms::isArt("plain text\nwith lines"));
}

}  // namespace
