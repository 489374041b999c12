// Header blocks of a packet read into values.
#include <gtest/gtest.h>

#include <string>

#include "packet/qwkHeader.h"

namespace {

using namespace ms::packet;

// A header block with `bytes` laid in at `offset` over a valid message.
std::string block(std::initializer_list<std::pair<size_t, std::string>> fields = {}) {
  std::string b(128, ' ');
  // Overwrites as many bytes as it is given, so the block stays 128 long. A shorter value leaves
  // the tail of an earlier one in place, so a case that must replace a whole field has to fill its
  // width.
  auto put = [&b](size_t offset, const std::string& bytes) { b.replace(offset, bytes.size(), bytes); };
  put(0, "-");
  put(1, "1234");
  put(8, "03-25-94");
  put(16, "12:34");
  put(21, "ALL");
  put(46, "ROBERT SMITH");
  put(71, "Hello there");
  put(108, "1200");
  put(116, "3");
  b[122] = static_cast<char>(0xE1);
  // Low byte first: 0x0F * 256 + 0xB1 = 3840 + 177.
  b[123] = static_cast<char>(0xB1);  // 4017 = 0x0FB1
  b[124] = static_cast<char>(0x0F);
  b[125] = b[126] = '\0';
  // Laid in last, so a case's bytes win over the defaults above.
  for (const auto& [offset, bytes] : fields) put(offset, bytes);
  return b;
}

TEST(ParseHeader, ReadsEveryField) {
  // The default block leaves the password blank, so it has to be given here to be seen.
  const PacketHeader h = parseHeader(block({{96, "SECRET"}}));
  EXPECT_EQ(h.status, '-');
  EXPECT_EQ(h.number, 1234);
  EXPECT_TRUE(h.dateValid);
  EXPECT_EQ(h.year, 1994);
  EXPECT_EQ(h.month, 3);
  EXPECT_EQ(h.day, 25);
  EXPECT_TRUE(h.timeValid);
  EXPECT_EQ(h.hour, 12);
  EXPECT_EQ(h.minute, 34);
  EXPECT_EQ(h.to, "ALL");
  EXPECT_EQ(h.from, "ROBERT SMITH");
  EXPECT_EQ(h.subject, "Hello there");
  EXPECT_EQ(h.password, "SECRET");
  EXPECT_EQ(h.replyTo, 1200);
  EXPECT_EQ(h.blocks, 3);
  EXPECT_TRUE(h.active);
  EXPECT_EQ(h.conference, 4017);
}

TEST(ParseHeader, FullWidthFieldsAndTrailingBlanksOrNuls) {
  // 25 letters run from offset 21 to 45, right up to the next field at 46, with no blank in
  // between to end them.
  const std::string full25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  const std::string nuls(20, '\0'), blanks(20, ' ');
  // The fillers bring both short values to 25 bytes, so nothing is left of ROBERT SMITH or Hello
  // there.
  PacketHeader h = parseHeader(block({{21, full25}, {46, "SYSOP" + nuls}, {71, " lead" + blanks}}));
  EXPECT_EQ(h.to, full25);
  EXPECT_EQ(h.from, "SYSOP");
  EXPECT_EQ(h.subject, " lead");  // only trailing blanks go
}

TEST(ParseHeader, DatesTwoDigitYearsAndInvalidDates) {
  struct Case {
    const char* date;
    bool valid;
    int year, month, day;
  };
  // The century turns at 80: 01-01-80 is 1980, but 12-31-79 is 2079. 02-29-00 is therefore a leap
  // day in 2000, while 1999 has none. Dash and slash both separate; a dot or a one-digit month
  // makes the date invalid.
  const Case cases[] = {
      {"03-25-94", true, 1994, 3, 25}, {"01-01-80", true, 1980, 1, 1},
      {"12-31-79", true, 2079, 12, 31}, {"01-16-26", true, 2026, 1, 16},
      {"02-29-00", true, 2000, 2, 29}, {"02/29/96", true, 1996, 2, 29},
      {"02-29-99", false, 0, 0, 0},    {"13-01-94", false, 0, 0, 0},
      {"00-10-94", false, 0, 0, 0},    {"04-31-94", false, 0, 0, 0},
      {"03-00-94", false, 0, 0, 0},    {"3-25-94 ", false, 0, 0, 0},
      {"03.25.94", false, 0, 0, 0},    {"        ", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const PacketHeader h = parseHeader(block({{8, c.date}}));
    EXPECT_EQ(h.dateValid, c.valid) << c.date;
    // An invalid date leaves the numbers 0.
    EXPECT_EQ(h.year, c.year) << c.date;
    EXPECT_EQ(h.month, c.month) << c.date;
    EXPECT_EQ(h.day, c.day) << c.date;
  }
}

TEST(ParseHeader, Times) {
  struct Case {
    const char* time;
    bool valid;
    int hour, minute;
  };
  // 23:59 is the last time accepted; 24:00 is refused, and so is a dash for the colon.
  const Case cases[] = {
      {"00:00", true, 0, 0},  {"23:59", true, 23, 59}, {"24:00", false, 0, 0},
      {"12:60", false, 0, 0}, {"12-34", false, 0, 0},  {" 9:05", false, 0, 0},
      {"     ", false, 0, 0},
  };
  for (const Case& c : cases) {
    const PacketHeader h = parseHeader(block({{16, c.time}}));
    EXPECT_EQ(h.timeValid, c.valid) << c.time;
    // For an invalid time the hour and minute are not compared.
    if (c.valid) {
      EXPECT_EQ(h.hour, c.hour) << c.time;
      EXPECT_EQ(h.minute, c.minute) << c.time;
    }
  }
}

TEST(ParseHeader, NumbersBlankOrGarbage) {
  struct Case {
    const char* replyTo;
    const char* blocks;
    long wantReplyTo, wantBlocks;
  };
  // The two numbers fail differently: a blank or garbled replyTo reads as 0, while a bad block
  // count reads as -1, which can't be mistaken for a count. A trailing letter spoils the whole
  // number, as in 12x, and a minus sign does the same to -5. The strings fill their fields, so no
  // default digits remain.
  const Case cases[] = {
      {"        ", "     3", 0, 3}, {"0       ", "12    ", 0, 12}, {" 77     ", "  2   ", 77, 2},
      {"12x     ", "      ", 0, -1}, {"99999999", "3a    ", 99999999, -1}, {"-5      ", "-1    ", 0, -1},
  };
  for (const Case& c : cases) {
    const PacketHeader h = parseHeader(block({{108, c.replyTo}, {116, c.blocks}}));
    EXPECT_EQ(h.replyTo, c.wantReplyTo) << c.replyTo;
    EXPECT_EQ(h.blocks, c.wantBlocks) << c.blocks;
  }
}

TEST(ParseHeader, InactiveTwoSpaceConferenceAndShortBlock) {
  std::string b = block();
  b[122] = static_cast<char>(0xE2);
  // Two spaces are the bytes 0x20 and 0x20, so the conference is 32 * 256 + 32 = 8224.
  b[123] = b[124] = ' ';
  PacketHeader h = parseHeader(b);
  EXPECT_FALSE(h.active);
  EXPECT_EQ(h.conference, 8224);

  // A block cut short reads what is there and blanks for the rest.
  h = parseHeader(std::string_view(b).substr(0, 30));
  EXPECT_EQ(h.number, 1234);
  EXPECT_TRUE(h.dateValid);
  EXPECT_EQ(h.to, "ALL");
  EXPECT_EQ(h.from, "");
  // The count at offset 116 lies beyond the 30 bytes, so it reads like a blank field.
  EXPECT_EQ(h.blocks, -1);
  EXPECT_FALSE(h.active);
  EXPECT_EQ(parseHeader("").status, ' ');
}

TEST(HeaderDates, ReplyLayouts) {
  // Month first, then day, then the last two digits of the year.
  EXPECT_EQ(headerDate(1994, 3, 25), "03-25-94");
  EXPECT_EQ(headerDate(2026, 12, 1), "12-01-26");
  // The leading zeros matter, since parseHeader refuses a time with a blank in place of the first
  // digit.
  EXPECT_EQ(headerTime(9, 5), "09:05");
  EXPECT_EQ(headerTime(23, 59), "23:59");
  // What the reply layout writes reads back as the same moment.
  const PacketHeader h = parseHeader(block({{8, headerDate(2005, 7, 4)}, {16, headerTime(7, 30)}}));
  EXPECT_EQ(h.year, 2005);
  EXPECT_EQ(h.month, 7);
  EXPECT_EQ(h.day, 4);
  EXPECT_EQ(h.hour, 7);
  EXPECT_EQ(h.minute, 30);
}

}  // namespace
