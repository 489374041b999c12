// ANSI message text as rows of cells: colours, cursor moves, dropped
// sequences, tabs and wrapping.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "platform/screen/ansiText.h"

namespace {

using ms::CellRows;

// Expected rows: the text, and the attributes as runs "attr*count".
struct Case {
  const char* name;
  // One entry per line, without line ends; colours set in one still hold in the next.
  std::vector<std::string> lines;
  int width;
  // The colours that parameters 0, 39 and 49 go back to.
  uint8_t defaultAttr;
  std::vector<std::pair<std::string, std::string>> rows;
};

// Shortens a row's attributes to runs: three cells of 0C and three of 07 give "0C*3 07*3", and an
// empty row gives "".
std::string runsOf(const ms::CellRow& row) {
  std::string out;
  for (size_t i = 0; i < row.size();) {
    size_t j = i;
    while (j < row.size() && row[j].attr == row[i].attr) ++j;
    // A blank, two hex digits, the star and the closing NUL leave room for a count of 11 digits.
    char run[16];
    std::snprintf(run, sizeof run, "%s%02X*%zu", out.empty() ? "" : " ", row[i].attr, j - i);
    out += run;
    i = j;
  }
  return out;
}

std::string textOf(const ms::CellRow& row) {
  std::string out;
  for (const ms::Cell& c : row) out += static_cast<char>(c.ch);
  return out;
}

std::string repeat(const std::string& s, int times, const std::string& between) {
  std::string out;
  // The separator goes before each copy but the first, so the result ends without one, just as
  // runsOf writes its runs.
  for (int i = 0; i < times; ++i) out += (i ? between : "") + s;
  return out;
}

// How some rows come about: 38;5;1 and 48;2;1;5;7 are skipped with their arguments, or the 5 and 7
// would switch on blink and reverse; only the 32 after them counts, hence 02. In 32;1; the empty
// last parameter is a 0 and resets everything. At width 10 a tab after nine characters has its
// stop at column 16, so it fills the one cell left and X starts the next row. At width 9 "one two
// " fits exactly, and a word too long for any row is cut at the width. Literals are split where a
// hex escape would swallow the next digit.
const Case Cases[] = {
    {"plain text", {"Hello"}, 76, 0x07, {{"Hello", "07*5"}}},
    {"bold red then reset", {"\x1b[1;31mRed\x1b[0m ok"}, 76, 0x07, {{"Red ok", "0C*3 07*3"}}},
    // Black red green yellow blue magenta cyan white in PC order.
    {"colour order",
     {"\x1b[30;47mA\x1b[31;46mB\x1b[32;45mC\x1b[33;44mD\x1b[34;43mE\x1b[35;42mF\x1b[36;41mG\x1b[37;40mH"},
     76, 0x07,
     {{"ABCDEFGH", "70*1 34*1 52*1 16*1 61*1 25*1 43*1 07*1"}}},
    {"blink is a bright background", {"\x1b[5;44mX"}, 76, 0x07, {{"X", "97*1"}}},
    {"reverse and its end", {"\x1b[7mX\x1b[27mY"}, 76, 0x07, {{"XY", "70*1 07*1"}}},
    {"bold and blink ended one by one", {"\x1b[1;5mA\x1b[22mB\x1b[25mC"}, 76, 0x07,
     {{"ABC", "8F*1 87*1 07*1"}}},
    {"reverse swaps before bold brightens", {"\x1b[1;7;34mX"}, 76, 0x07, {{"X", "18*1"}}},
    {"default colours come from the default attribute", {"\x1b[31;42mA\x1b[39mB\x1b[49mC\x1b[0mD"}, 76,
     0x1E, {{"ABCD", "24*1 2E*1 1E*2"}}},
    {"empty parameters are 0", {"\x1b[31mA\x1b[mB\x1b[1mC\x1b[32;1;mD"}, 76, 0x07, {{"ABCD", "04*1 07*1 0F*1 07*1"}}},
    {"extended colours are skipped whole", {"\x1b[38;5;1mA\x1b[48;2;1;5;7;32mB"}, 76, 0x07,
     {{"AB", "07*1 02*1"}}},
    {"cursor forward is blanks in the colour", {"\x1b[44mA\x1b[3CB\x1b[CC"}, 76, 0x07,
     {{"A   B C", "17*7"}}},
    {"cursor forward stops at the end of the row", {"AB\x1b[99999999999CZ"}, 10, 0x07,
     {{"AB        ", "07*10"}, {"Z", "07*1"}}},
    {"other sequences are dropped",
     {"\x1b[2J\x1b[1;1HA\x1b[?25lB\x1b(0C\x1b" "7D\x1b[?1mE\x1b[1 qF\x1b"}, 76, 0x07, {{"ABCDEF", "07*6"}}},
    {"an unfinished sequence at the end is dropped", {"AB\x1b[1;3"}, 76, 0x07, {{"AB", "07*2"}}},
    {"tabs go to the next multiple of 8", {"A\tB", "12345678\tX", "\x1b[41m\tY"}, 76, 0x07,
     {{"A       B", "07*9"}, {"12345678        X", "07*17"}, {"        Y", "47*9"}}},
    {"a tab near the end fills the row", {"123456789\tX"}, 10, 0x07, {{"123456789 ", "07*10"}, {"X", "07*1"}}},
    {"long lines wrap, a full row does not", {"ABCDEFGHIJ", "ABCD", ""}, 4, 0x07,
     {{"ABCD", "07*4"}, {"EFGH", "07*4"}, {"IJ", "07*2"}, {"ABCD", "07*4"}, {"", ""}}},
    {"long lines wrap before the word crossing the width", {"one two  three fourfive"}, 9, 0x07,
     {{"one two  ", "07*9"}, {"three ", "07*6"}, {"fourfive", "07*8"}}},
    // Sequences take no room: 60 coloured columns in 390 bytes are one row.
    {"a coloured line of 60 columns is one row", {repeat("\x1b[1;31ma\x1b[0mb", 30, "")}, 76, 0x07,
     {{repeat("ab", 30, ""), repeat("0C*1 07*1", 30, " ")}}},
    {"colours carry over to the next line", {"\x1b[32mA", "B"}, 76, 0x07, {{"A", "02*1"}, {"B", "02*1"}}},
    {"NUL shows as a blank, a CR as nothing, other bytes as glyphs", {std::string("A\0\x01\r\xDB", 5)}, 76, 0x07,
     {{"A \x01\xDB", "07*4"}}},
};

TEST(AnsiText, RendersEachCase) {
  for (const Case& c : Cases) {
    const CellRows rows = ms::renderAnsi(c.lines, c.width, c.defaultAttr);
    // Ends the whole test, later cases included, because the loop below reads c.rows by the index
    // of the rendered row.
    ASSERT_EQ(rows.size(), c.rows.size()) << c.name;
    for (size_t r = 0; r < rows.size(); ++r) {
      // Rows are numbered from 1 in the messages only.
      EXPECT_EQ(textOf(rows[r]), c.rows[r].first) << c.name << ", row " << r + 1;
      EXPECT_EQ(runsOf(rows[r]), c.rows[r].second) << c.name << ", row " << r + 1;
    }
  }
}

TEST(AnsiText, StripDropsOnlyTheSequences) {
  // Unlike the renderer, stripping leaves tabs and NUL bytes as they are. The strings with a NUL
  // are given their length, since a plain literal would end at it.
  const std::pair<std::string, std::string> cases[] = {
      {"\x1b[1;31mRed\x1b[0m\tok", "Red\tok"},
      {"\x1b(0x\x1b" "7y", "xy"},
      {"a\x1b[12", "a"},
      {"end\x1b", "end"},
      {std::string("\xDB\0z", 3), std::string("\xDB\0z", 3)},
  };
  for (const auto& [line, plain] : cases) EXPECT_EQ(ms::stripAnsi(line), plain) << line;
}

// Lines of bytes that sequences are made of: whatever they make, no row is
// wider than asked, no ESC reaches the screen, and the rendering shows the
// same characters as the stripped text.
TEST(AnsiText, ArbitrarySequencesNeverShowRawAndAgreeWithStripping) {
  // ESC, [ and a few others are repeated to make sequences more frequent. NUL must stay out: the
  // renderer turns it into a blank but stripAnsi keeps it, so the two texts would differ.
  const std::string alphabet = "\x1b\x1b\x1b[[[;;0123456789mmCC(?= \tAz\xDB\x7F\x01";
  // The fixed seed gives the same 2000 lines on every run, so a failure can be repeated.
  std::minstd_rand random(7);
  for (int round = 0; round < 2000; ++round) {
    std::string line;
    // The length, 0 to 39, is drawn once, before the loop; an empty line is a valid round.
    for (size_t n = random() % 40; n > 0; --n) line += alphabet[random() % alphabet.size()];
    // Widths of 1 to 12 are narrow enough for many lines to wrap, and never 0.
    const int width = 1 + static_cast<int>(random() % 12);
    std::string shown;
    for (const ms::CellRow& row : ms::renderAnsi({line}, width, 0x07)) {
      ASSERT_LE(row.size(), static_cast<size_t>(width)) << line;
      for (const ms::Cell& c : row)
        if (c.ch != ' ') shown += static_cast<char>(c.ch);
    }
    std::string plain = ms::stripAnsi(line);
    // Together with the comparison below this also proves that no ESC is among the characters
    // shown.
    ASSERT_EQ(plain.find('\x1b'), std::string::npos) << line;
    // Tabs and cursor moves are drawn as blanks, which the stripped text lacks or has in another
    // number, so blanks are left out on both sides.
    std::erase_if(plain, [](char c) { return c == ' ' || c == '\t'; });
    ASSERT_EQ(shown, plain) << line;
  }
}

}  // namespace
