// Quoting the message a reply answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packet/quote.h"

namespace {

using namespace ms::packet;
using Lines = std::vector<std::string>;

// Checks initials, which shortens a name, and quoteLines, which puts such initials before the
// lines of a quoted message. The result of quoteLines starts with an introduction line; after it
// come the quoted lines, with a new prefix or with the one they already carry. The width covers
// prefix and text together, and a line that is broken repeats its prefix on the rows that follow.
TEST(Initials, OneLetterAWordOrTwoOfASingleWord) {
  struct Case {
    const char* name;
    const char* want;
  };
  // Three letters are the limit, so the five words of Mary Ann De La Cruz give MAD. A quote mark
  // before a word is passed over, as in 'Bob'.
  const Case cases[] = {
      {"Robert Smith", "RS"},     {"robert smith", "RS"},    {"Robert J. Smith", "RJS"},
      {"Mary Ann De La Cruz", "MAD"}, {"Sysop", "SY"},       {"X", "X"},
      {"  Robert   Smith  ", "RS"}, {"Robert 'Bob' Smith", "RBS"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(initials(c.name), c.want) << c.name;
}

TEST(QuoteLines, IntroThenPrefixedLines) {
  // Blank lines get the prefix without its trailing space.
  EXPECT_EQ(quoteLines("Robert Smith", "Jane Doe", {"Hello Jane,", "", "   ", "Bye."}, 76),
            (Lines{"Robert Smith wrote to Jane Doe:", " RS> Hello Jane,", " RS>", " RS>", " RS> Bye."}));
  EXPECT_EQ(quoteLines("Sysop", "", {"x"}, 76), (Lines{"Sysop wrote:", " SY> x"}));
}

TEST(QuoteLines, QuotedLinesKeepTheirPrefix) {
  struct Case {
    std::string line;
    Lines want;
  };
  const Case cases[] = {
      {" JD> earlier words", {" JD> earlier words"}},
      {"JD> no leading space", {"JD> no leading space"}},
      {">> mail style", {">> mail style"}},
      {">bare", {">bare"}},
      {" JD>", {" JD>"}},
      {"a>b is text", {" RS> a>b is text"}},
      {"if x > y then", {" RS> if x > y then"}},
      {"TOOLONG> text", {" RS> TOOLONG> text"}},
  };
  for (const Case& c : cases) {
    const Lines got = quoteLines("Robert Smith", "Jane Doe", {c.line}, 76);
    // Compares from the second line on, past the introduction.
    EXPECT_EQ(Lines(got.begin() + 1, got.end()), c.want) << c.line;
  }
}

TEST(QuoteLines, WrapsToTheWidthUnderTheSamePrefix) {
  const std::string line = "one two three four five six";
  // The prefix takes 5 of the 20 columns. "one two three" adds 13, which makes 18; with " four" it
  // would be 23, so the row breaks there.
  EXPECT_EQ(quoteLines("Robert Smith", "Jane Doe", {line}, 20),
            (Lines{"Robert Smith wrote to Jane Doe:", " RS> one two three", " RS> four five six"}));
  EXPECT_EQ(quoteLines("Robert Smith", "Jane Doe", {" JD> " + line}, 20),
            (Lines{"Robert Smith wrote to Jane Doe:", " JD> one two three", " JD> four five six"}));
  // A width narrower than the prefix still gives every character, one a line.
  EXPECT_EQ(quoteLines("Robert Smith", "", {"abc"}, 3),
            (Lines{"Robert Smith wrote:", " RS> a", " RS> b", " RS> c"}));
  for (const std::string& l : quoteLines("Robert Smith", "Jane Doe", {std::string(200, 'w') + " end"}, 76))
    EXPECT_LE(l.size(), 76u) << l;
}

TEST(QuoteLines, WholeLinesAreRewrappedToTheRowWithTheirOwnPrefix) {
  const std::string fits(71, 'f');  // with " RS> " exactly 76
  // 40 + 1 + 37 = 78 characters against the 71 left beside the prefix, so it breaks at its space.
  const std::string of78 = std::string(40, 'a') + " " + std::string(37, 'b');
  std::string paragraph;
  for (int i = 0; i < 20; ++i) paragraph += "modal" + std::to_string(i) + " ";
  const Lines got = quoteLines("Robert Smith", "Jane Doe", {fits, of78, " MO> " + paragraph}, 76);
  // Fatal, as got[1] to got[3] are read below.
  ASSERT_GE(got.size(), 6u);
  EXPECT_EQ(got[1], " RS> " + fits);
  EXPECT_EQ(got[2], " RS> " + std::string(40, 'a'));
  EXPECT_EQ(got[3], " RS> " + std::string(37, 'b'));
  std::string words;
  for (size_t i = 4; i < got.size(); ++i) {
    EXPECT_EQ(got[i].rfind(" MO> ", 0), 0u) << got[i];
    // The search starts at 5 to pass the row's own prefix.
    EXPECT_EQ(got[i].find('>', 5), std::string::npos) << "no other prefix inside: " << got[i];
    EXPECT_LE(got[i].size(), 76u);
    // Puts back the space lost at a row break; paragraph ends in a space too, so the two can be
    // equal.
    words += got[i].substr(5) + " ";
  }
  EXPECT_EQ(words, paragraph);  // every word, in order
}

}  // namespace
