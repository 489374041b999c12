/*
 * Pins the conversion between CP437 codes and Unicode from both ends: the round trip proves that
 * codes 1 to 255 all have different characters, and the literal glyphs catch a table that agrees
 * with itself but is wrong.
 */
#include <gtest/gtest.h>

#include "platform/screen/terminal.h"

namespace {

TEST(Cp437, EveryCodeExceptNulComesBackFromItsUnicodeForm) {
  // Starts at 1 because NUL becomes a space, which leads back to 0x20 and not to 0.
  for (int c = 1; c < 256; ++c) {
    const char32_t u = ms::cp437ToUnicode(static_cast<unsigned char>(c));
    EXPECT_EQ(ms::unicodeToCp437(u), c) << "code " << c;
  }
  EXPECT_EQ(ms::cp437ToUnicode(0), U' ');
}

// Tab, line end and ESC become glyphs here like the rest, so a caller that wants their effect must
// act on them before converting.
TEST(Cp437, ControlCodesAreThePcGlyphs) {
  EXPECT_EQ(ms::cp437ToUtf8(std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E"
                                        "\x0F\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C"
                                        "\x1D\x1E\x1F\x7F")),
            "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂");
}

TEST(Cp437, BlocksLinesAndLettersOfTheUpperHalf) {
  const std::pair<unsigned char, const char*> cases[] = {
      {0xDB, "█"}, {0xDF, "▀"}, {0xDC, "▄"}, {0xB1, "▒"}, {0xC4, "─"}, {0xC9, "╔"},
      {0x80, "Ç"}, {0x82, "é"}, {0x9E, "₧"}, {0xE1, "ß"}, {0xE6, "µ"}, {0xFE, "■"},
      {0xFF, "\u00A0"}, {'A', "A"}, {'~', "~"}};
  for (auto [code, glyph] : cases)
    EXPECT_EQ(ms::cp437ToUtf8(std::string(1, static_cast<char>(code))), glyph) << int(code);
}

TEST(Cp437, LookAlikesAndUnmappedCharacters) {
  // Works one way only: 0xE1 itself converts to the sharp s.
  EXPECT_EQ(ms::unicodeToCp437(U'\u03B2'), 0xE1);  // Greek beta for the German sharp s
  EXPECT_EQ(ms::unicodeToCp437(U'\u03BC'), 0xE6);  // Greek mu for the micro sign
  EXPECT_EQ(ms::unicodeToCp437(U'€'), -1);
  EXPECT_EQ(ms::unicodeToCp437(U'\u4E2D'), -1);
  EXPECT_EQ(ms::unicodeToCp437(0x01), -1);  // a control code is no character
}

}  // namespace
