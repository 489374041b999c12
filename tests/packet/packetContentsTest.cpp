// Values taken from the files of an unpacked packet.
#include <gtest/gtest.h>

#include "packet/packetContents.h"
#include "platform/text/text.h"
#include "tests/support/packetBuilder.h"

namespace {

using namespace ms::packet;

// Checks the small helpers that turn raw packet values into usable ones: CONTROL.DAT lines into an
// identifier, a name or a count, a conference number into an index file name, and four MBF bytes
// into a block number.
TEST(BoardIdentifier, WhatFollowsTheFirstComma) {
  struct Case {
    const char* line;
    FormatError error;
    const char* id;
  };
  const Case cases[] = {
      {"0,MYBOARD1234", FormatOk, "MYBOARD1234"},
      {"0,AB", FormatOk, "AB"},
      {"1,X,Y", FormatOk, "X,Y"},
      {"12345", BoardIdNoComma, ""},
      {"12345,", BoardIdBlank, ""},
  };
  for (const Case& c : cases) {
    std::string id;
    // Padded to 80 so that trailing blanks have to be cut from the identifier; "12345," then has
    // nothing but blanks after its comma.
    const std::string line = ms::text::pad(c.line, 80);
    EXPECT_EQ(boardIdentifier(line, id), c.error) << c.line;
    if (c.error == FormatOk) {
      EXPECT_EQ(id, c.id) << c.line;
    }
  }
  std::string id;
  // The explicit length of 7 keeps the two NULs, which count as blank like the spaces after them.
  EXPECT_EQ(boardIdentifier(std::string("7,\0\0   ", 7), id), BoardIdBlank);
}

TEST(ControlLines, BoardNameAndConferenceCount) {
  EXPECT_EQ(boardName(ms::text::pad("A board whose name is longer than 25", 80)),
            "A board whose name is lon");
  EXPECT_EQ(conferenceCountMinusOne(" 0 "), 0);
  EXPECT_EQ(conferenceCountMinusOne("-1"), -1);
}

TEST(IndexFileName, ThreeDigitsAtLeast) {
  EXPECT_EQ(indexFileName(0), "000.NDX");
  EXPECT_EQ(indexFileName(7), "007.NDX");
  EXPECT_EQ(indexFileName(4017), "4017.NDX");
  EXPECT_EQ(indexFileName(10004), "10004.NDX");
}

TEST(MbfBlockNumber, GivesTheBlockAndZeroForAnMbfZero) {
  // 127 and 128 lie on either side of a power of two, where the exponent changes.
  for (long block : {1L, 2L, 3L, 127L, 128L, 1000L, 65535L, 1234567L}) {
    unsigned char mbf[4];
    mstest::mbfFromBlock(block, mbf);
    EXPECT_EQ(blockFromMbf(mbf), block);
  }
  // The last byte is the exponent, and 0 there means zero whatever the other three hold.
  const unsigned char zero[4] = {0x12, 0x34, 0x56, 0x00};
  EXPECT_EQ(blockFromMbf(zero), 0);
  // An exponent byte of FFh makes no number; it reads nothing, as block 0.
  const unsigned char huge[4] = {0, 0, 0, 0xFF};
  EXPECT_EQ(blockFromMbf(huge), 0);
}

}  // namespace
