/*
 * Checks the helpers that turn values into fixed-width screen text and back. Trailing spaces and
 * NULs count as padding throughout, so text held in a fixed array compares equal to its short
 * form. Pictures such as n03 or t1 drive both directions: format makes the text, deformat reads it
 * back.
 */
#include "platform/text/text.h"

#include <gtest/gtest.h>

#include <string>

using namespace ms::text;
using namespace std::string_literals;

TEST(Text, ClipTrimPadUpper) {
  // The s suffix keeps the embedded NULs; a plain literal would end at the first one and the mixed
  // tail would go untested.
  EXPECT_EQ(clip("ab  \0 \0"s), "ab");
  EXPECT_EQ(clip("  ab"), "  ab");
  EXPECT_EQ(clip("    "), "");
  EXPECT_EQ(trim(" \0 a b \0"s), "a b");
  EXPECT_EQ(pad("abc", 5), "abc  ");
  EXPECT_EQ(pad("abcdef", 3), "abc");
  // Only a-z change: CP437 letters above 0x7F stay as they are.
  EXPECT_EQ(upper("local [en] \x84" "ber 1"), "LOCAL [EN] \x84" "BER 1");
}

TEST(Text, CentreAndRight) {
  struct Case {
    std::string in;
    size_t width;
    std::string want;
  } cases[] = {
      {"ab", 5, "  ab "},   // (5+1-2)/2 = 2 before
      {"abc", 6, "  abc "},  // (6+1-3)/2 = 2, rounded down
      {"  x  ", 3, " x "},  // trimmed before centring
      {"abcdef", 4, "abcd"},
      {"", 3, "   "},
      {"Tag Files for Processing", 64, std::string(20, ' ') + "Tag Files for Processing" +
                                           std::string(20, ' ')},
  };
  for (const Case& c : cases) EXPECT_EQ(centre(c.in, c.width), c.want) << '"' << c.in << '"';

  EXPECT_EQ(right("GENERAL      ", 13), "      GENERAL");
  EXPECT_EQ(right("ABCDEFGHIJKLMNO", 13), "ABCDEFGHIJKLM");
  EXPECT_EQ(right("", 3), "   ");
}

TEST(Text, SameTextIgnoresTrailingSpacesAndNulsOfBoth) {
  EXPECT_TRUE(sameText("MAIN", "MAIN         "));
  EXPECT_TRUE(sameText("MAIN\0\0"s, "MAIN  "));
  EXPECT_TRUE(sameText("", "   "));
  EXPECT_FALSE(sameText(" MAIN", "MAIN"));
  EXPECT_FALSE(sameText("main", "MAIN"));
  EXPECT_FALSE(sameText("MAI", "MAIN"));
  EXPECT_TRUE(isBlank(" \0 "s));
  EXPECT_TRUE(isBlank(""));
  EXPECT_FALSE(isBlank("  .  "));
}

TEST(Text, FixedFields) {
  // There is no room for a terminator: the field is always all 5 characters, cut or filled with
  // spaces, and view spans the whole array.
  char field[5];
  assign(field, "abcdefg");
  EXPECT_EQ(view(field), "abcde");
  assign(field, "ab");
  EXPECT_EQ(view(field), "ab   ");
  blank(field);
  EXPECT_EQ(view(field), "     ");
}

TEST(Pictures, NumbersAndText) {
  struct Case {
    long value;
    // A leading 0 fills with zeros and the sign counts towards the width, so -5 in n03 is -05. A
    // trailing b shows zero as blanks.
    const char* picture;
    std::string want;
  } cases[] = {
      {7, "n03", "007"},
      {4017, "n03", "4017"},  // wider than the picture: shown whole
      {10004, "n03", "10004"},
      {-5, "n03", "-05"},
      {12, "n4", "  12"},
      {0, "n4", "   0"},
      {-5, "n4", "  -5"},
      {12345, "n4", "####"},  // too wide: never cut to a smaller number
      {0, "n6b", "      "},
      {140, "n6b", "   140"},
      {32767, "n6", " 32767"},
      {3, "@n03", "003"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(format(c.value, c.picture), c.want) << c.value << " " << c.picture;

  EXPECT_EQ(format("abc", "s5"), "abc  ");
  EXPECT_EQ(format("abcdef", "s3"), "abc");
  // Text under a numeric picture is read as a number first: "  42" becomes 42, then 042.
  EXPECT_EQ(format("  42", "n03"), "042");

  for (auto [picture, width] : {std::pair{"s13", 13}, {"n03", 3}, {"n6b", 6}, {"n4", 4},
                                {"t1", 5}, {"s64", 64}})
    EXPECT_EQ(pictureWidth(picture), static_cast<size_t>(width)) << picture;
}

TEST(Pictures, Times) {
  struct Case {
    const char* text;
    // Hundredths of a second since midnight plus one, which leaves 0 for no time: 12:34 is 754
    // minutes, 754 * 6000 + 1 = 4524001, and midnight is 1.
    long time;
  } cases[] = {
      {"12:34", 4524001}, {"00:05", 30001}, {"00:00", 1}, {"23:59", 8634001}, {"9:30", 3420001},
      {"24:00", 0}, {"12:60", 0}, {"     ", 0}, {"ab:cd", 0}, {"1234", 0}, {"12:3", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(timeFromHoursMinutes(c.text), c.time) << c.text;
    EXPECT_EQ(deformat(c.text, "t1"), c.time) << c.text;
  }
  EXPECT_EQ(timeToHoursMinutes(4524001), "12:34");
  EXPECT_EQ(format(30001, "t1"), "00:05");
  EXPECT_EQ(timeToHoursMinutes(0), "     ");
}

TEST(Text, ToNumber) {
  struct Case {
    std::string text;
    long value;
  } cases[] = {
      {"42", 42}, {"  42  ", 42}, {"\t7\t", 7}, {"     1", 1}, {"-1", -1}, {"+3", 3},
      {"2.5", 3}, {"-2.5", -3}, {"2.4", 2}, {".5", 1}, {"0\0\0"s, 0},
      // Not a number as a whole: 0.
      {"1a", 0}, {"a1", 0}, {"1 2", 0}, {"", 0}, {"-", 0}, {".", 0}, {"  ", 0},
      // Held within 32 bits.
      {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
  };
  // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. A result of 0 can mean a real
  // zero or text that is no number; callers can't tell them apart.
  for (const Case& c : cases) EXPECT_EQ(toNumber(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(deformat("  12", "n4"), 12);
}
