// Values taken from the files of an unpacked packet.
#include <gtest/gtest.h>

#include <cstring>

#include "import/packetContents.h"
#include "platform/text/text.h"
#include "tests/support/packetBuilder.h"

namespace {

using namespace qwk;

// The identifier starts after the first comma, is cut or padded to eight characters, and may
// itself hold a comma. A missing comma and a blank identifier are separate errors.
TEST(BoardIdentifier, EightCharactersAfterTheFirstComma) {
  struct Case {
    const char* line;
    FormatError error;
    const char* id;
  };
  const Case cases[] = {
      {"0,MYBOARD1234", FormatOk, "MYBOARD1"},
      {"0,AB", FormatOk, "AB      "},
      {"1,X,Y", FormatOk, "X,Y     "},
      {"12345", BoardIdNoComma, ""},
      {"12345,", BoardIdBlank, ""},
  };
  for (const Case& c : cases) {
    std::string id;
    const std::string line = ms::text::pad(c.line, 80);
    EXPECT_EQ(boardIdentifier(line, id), c.error) << c.line;
    // The identifier is compared only on success; the empty strings in the failing rows are
    // placeholders.
    if (c.error == FormatOk) {
      EXPECT_EQ(id, c.id) << c.line;
    }
  }
  std::string id;
  // The explicit length keeps the NUL bytes, which would otherwise end the string after the comma.
  // They count as blank here, just like spaces.
  EXPECT_EQ(boardIdentifier(std::string("7,\0\0   ", 7), id), BoardIdBlank);
}

TEST(ControlLines, BoardNameConferenceNumbersAndNames) {
  EXPECT_EQ(boardName(ms::text::pad("A board whose name is longer than 25", 80)),
            "A board whose name is lon");
  // The number is returned as the line gives it, without adding one, and -1 is passed on too.
  EXPECT_EQ(conferenceCountMinusOne(" 0 "), 0);
  EXPECT_EQ(conferenceCountMinusOne("-1"), -1);
  // Numbers past 255 stay whole.
  EXPECT_EQ(conferenceNumber("4017"), 4017);
  EXPECT_EQ(conferenceNumber("  7  "), 7);
  // Conference names become upper case and exactly 13 characters, cut or padded with blanks.
  EXPECT_EQ(conferenceName(ms::text::pad("Local [en] General Discussion", 80)), "LOCAL [EN] GE");
  EXPECT_EQ(conferenceName(ms::text::pad("main", 80)), "MAIN         ");
}

TEST(IndexFileName, ThreeDigitsAtLeast) {
  EXPECT_EQ(indexFileName(0), "000.NDX");
  EXPECT_EQ(indexFileName(7), "007.NDX");
  EXPECT_EQ(indexFileName(4017), "4017.NDX");
  EXPECT_EQ(indexFileName(10004), "10004.NDX");
}

// The block number goes through the support encoder and back, including values on both sides of a
// power of two. In this format a zero in the last byte, the exponent, means zero whatever the
// other three bytes hold.
TEST(MbfBlockNumber, GivesTheBlockAndZeroForAnMbfZero) {
  for (long block : {1L, 2L, 3L, 127L, 128L, 1000L, 65535L, 1234567L}) {
    unsigned char mbf[4];
    mstest::mbfFromBlock(block, mbf);
    EXPECT_EQ(blockFromMbf(mbf), block);
  }
  const unsigned char zero[4] = {0x12, 0x34, 0x56, 0x00};
  EXPECT_EQ(blockFromMbf(zero), 0);
  // Positions count bytes from 1 in blocks of 128: block 2 starts at 129, and block 0 falls before
  // the file at -127.
  EXPECT_EQ(blockPosition(0), -127);
  EXPECT_EQ(blockPosition(2), 129);
  // An exponent byte of FFh makes no number; it reads nothing, as block 0.
  const unsigned char huge[4] = {0, 0, 0, 0xFF};
  EXPECT_EQ(blockFromMbf(huge), 0);
}

// The copies have fixed lengths and take no terminator, so date, time and blocks must have at
// least 8, 5 and 6 characters. Everything not set stays blank.
MessageHeaderBlock header(const char* date, const char* time, const char* blocks, int16_t conf) {
  MessageHeaderBlock h;
  std::memset(&h, ' ', sizeof h);
  std::memcpy(h.DATE, date, 8);
  std::memcpy(h.TIME, time, 5);
  ms::text::assign(h.TO, "A RECEIVER WITH LONG NAME");
  ms::text::assign(h.FROM, "THE SENDER");
  ms::text::assign(h.SUBJECT, "Subject line");
  std::memcpy(h.BLOCKS, blocks, 6);
  h.CONFERENCE = conf;
  return h;
}

// The time is hundredths of a second since midnight plus one: 12:34 gives 12 * 360000 + 34 * 6000
// + 1 = 4524001. The date is reordered from month-day-year to year-month-day.
TEST(HeaderFields, DateTimeNamesAndConference) {
  struct Case {
    const char* date;
    const char* time;
    const char* yymmdd;
    int32_t standardTime;
  };
  const Case cases[] = {
      {"03-25-94", "12:34", "940325", 4524001},
      {"12-31-99", "00:05", "991231", 30001},
      {"01-02-00", "23:59", "000102", 23 * 360000 + 59 * 6000 + 1},
  };
  for (const Case& c : cases) {
    QwkRecord r;
    std::memset(&r, ' ', sizeof r);
    headerToRecord(header(c.date, c.time, "     2", 4017), r);
    EXPECT_EQ(std::string(r.DATE, 6), c.yymmdd);
    EXPECT_EQ(int{r.TIME}, c.standardTime);
    // The 25-character name is split over two fields, the first 12 characters in the key and the
    // other 13 in the rest.
    EXPECT_EQ(std::string(r.TOKEY, 12), "A RECEIVER W");
    EXPECT_EQ(std::string(r.TOREST, 13), "ITH LONG NAME");
    EXPECT_EQ(std::string(r.FROMKEY, 12), "THE SENDER  ");
    EXPECT_EQ(std::string(r.SUBJECT, 12), "Subject line");
    // The record keeps only the low byte of the conference number, 177 for 4017.
    EXPECT_EQ(r.CONFERENCE, 4017 & 0xFF);
  }
}

TEST(HeaderFields, BlockCountAndConferenceCheck) {
  // The count in the header includes the header block itself, so 1 means no text. The digits may
  // stand at either end of the field.
  EXPECT_EQ(textBlockCount(header("03-25-94", "12:34", "     1", 0)), 0);
  EXPECT_EQ(textBlockCount(header("03-25-94", "12:34", "3     ", 0)), 2);
  EXPECT_TRUE(conferenceMatches(header("03-25-94", "12:34", "     1", 4017), 4017));
  // 40000 does not fit a signed 16-bit field and is stored as -25536, so the check has to compare
  // it as unsigned.
  EXPECT_TRUE(conferenceMatches(header("03-25-94", "12:34", "     1", int16_t(40000)), 40000));
  // Two spaces in the binary field are 8224: a plain mismatch.
  EXPECT_FALSE(conferenceMatches(header("03-25-94", "12:34", "     1", 0x2020), 0));
  // The whole number must agree; an equal low byte is not enough.
  EXPECT_FALSE(conferenceMatches(header("03-25-94", "12:34", "     1", 4017), 4017 & 0xFF));
}

}  // namespace
