/*
 * Pins down the bytes that the packet builder produces, from single block numbers up to a whole
 * zip. Small functions are compared with literal values, while the larger tests describe a
 * TestPacket, write it into a temporary directory and read the files back. Index entries are
 * followed through decodeMbf to the 128-byte header blocks they number, so an index that disagrees
 * with MESSAGES.DAT fails. The zip is read with libarchive and compared with packetFiles.
 */
#include "tests/support/packetBuilder.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

#include "tests/support/tempDir.h"

namespace mstest {
namespace {

// Reads an index entry back the way the import does: the four bytes become
// an IEEE single with the MBF exponent left in place, divided by four.
long decodeMbf(const unsigned char b[4]) {
  // Byte 3 holds the MBF exponent and the top bit of byte 2 the sign, so both move to reach IEEE's
  // order of sign, exponent, fraction. The unadjusted exponent makes the value four times too big:
  // 1 is stored with 0x81, which IEEE reads as 129 - 127 = 2, so f is 4.0.
  std::uint32_t bits = (static_cast<std::uint32_t>(b[2] & 0x80) << 24) |
                       (static_cast<std::uint32_t>(b[3]) << 23) |
                       (static_cast<std::uint32_t>(b[2] & 0x7F) << 16) |
                       (static_cast<std::uint32_t>(b[1]) << 8) | b[0];
  float f;
  std::memcpy(&f, &bits, 4);
  return std::lround(f / 4.0);
}

TEST(PacketBuilder, MbfBlockNumbersDecodeBack) {
  // These values fit the 24 significant bits of a single, so the round trip must be exact.
  for (long n : {1L, 2L, 3L, 100L, 65535L, 1000000L}) {
    unsigned char b[4];
    mbfFromBlock(n, b);
    EXPECT_EQ(decodeMbf(b), n) << n;
  }
}

TEST(PacketBuilder, MbfBytesAreTheKnownEncodings) {
  struct Case { long n; unsigned char bytes[4]; };
  // 3 is 1.5 * 2, so it has the exponent of 2 (0x82) and the top fraction bit set (0x40). 0 has no
  // leading one bit and is all zero bytes.
  const Case cases[] = {{0, {0, 0, 0, 0}},          {1, {0, 0, 0, 0x81}},
                        {2, {0, 0, 0, 0x82}},       {3, {0, 0, 0x40, 0x82}},
                        {100, {0, 0, 0x48, 0x87}},  {65535, {0, 0xFF, 0x7F, 0x90}}};
  for (const Case& c : cases) {
    unsigned char b[4];
    mbfFromBlock(c.n, b);
    EXPECT_EQ(0, std::memcmp(b, c.bytes, 4)) << c.n;
  }
}

TEST(PacketBuilder, IndexNamesHaveAtLeastThreeDigits) {
  EXPECT_EQ(indexName(0), "000.NDX");
  EXPECT_EQ(indexName(7), "007.NDX");
  EXPECT_EQ(indexName(4017), "4017.NDX");
  EXPECT_EQ(indexName(12, true), "012.ndx");
}

TEST(PacketBuilder, ControlFileListsBoardAndConferences) {
  TestPacket p;
  p.boardName = "Night Owl";
  p.boardId = "OWL";
  p.conferences = {{0, "MAIN", true}, {4017, "Local General", true}};
  p.messages.resize(3);
  EXPECT_EQ(controlText(p),
            "Night Owl\r\nTestville\r\n555-0100\r\nSYSOP\r\n12345,OWL\r\n"
            "03-25-1994,12:34:56\r\nTEST USER\r\n\r\n0\r\n3\r\n1\r\n"
            "0\r\nMAIN\r\n4017\r\nLocal General\r\n"
            "HELLO\r\nNEWS\r\nGOODBYE\r\n");
  p.controlOverride = "broken";
  EXPECT_EQ(controlText(p), "broken");
}

TEST(PacketBuilder, IndexEntriesPointAtTheirHeaders) {
  TestPacket p;
  p.conferences = {{1, "ONE", true}, {300, "BIG", true}, {9, "NOINDEX", false}};
  TestMessage a;
  a.conference = 1;
  a.subject = "First";
  a.text = std::string(200, 'x') + "\nend";  // two text blocks
  TestMessage b;
  b.conference = 300;
  b.date = "12-31-99";
  b.time = "00:05";
  b.subject = "A subject much longer than twenty-five";
  TestMessage c;
  c.conference = 1;
  c.subject = "Hidden";
  c.indexed = false;
  TestMessage d;
  // 8224 is 0x2020, so both conference bytes in this header are spaces.
  d.conference = 8224;  // header disagrees with the index it is listed in
  d.indexConference = 1;
  d.subject = "Odd";
  d.text = "hi";
  d.blockCountOverride = 7;
  p.messages = {a, b, c, d};

  TempDir dir;
  writePacketFiles(p, dir.path());
  std::string messages = readFile(dir / "MESSAGES.DAT");
  ASSERT_EQ(messages.size() % 128, 0u);
  EXPECT_EQ(messages.size(), 128u * 8);  // packet header, 3 + 1 + 1 + 2 blocks
  EXPECT_EQ(messages.substr(0, 12), "Produced by ");
  EXPECT_FALSE(std::filesystem::exists(dir / indexName(9)));
  // Block numbers start at 1, the packet header. Message a starts at 2 and takes 3 blocks (its 204
  // bytes of text need 2), b and c are headers alone at 5 and 6, and d starts at 7.
  EXPECT_EQ(headerBlocks(p), (std::vector<long>{2, 5, 6, 7}));

  struct Seen { std::string subject; int conference; std::string blocks; };
  std::map<std::string, std::vector<Seen>> byIndex;
  for (int conf : {1, 300}) {
    std::string index = readFile(dir / indexName(conf));
    ASSERT_EQ(index.size() % 5, 0u);
    for (std::size_t at = 0; at < index.size(); at += 5) {
      // The fifth byte has room for only the low byte of the conference: 300 gives 44.
      EXPECT_EQ(static_cast<unsigned char>(index[at + 4]), conf & 0xFF);
      long n = decodeMbf(reinterpret_cast<const unsigned char*>(index.data() + at));
      // n counts from 1, so block 2 is at offset 128.
      std::string h = messages.substr(128 * (n - 1), 128);
      EXPECT_EQ(static_cast<unsigned char>(h[122]), 0xE1);
      int headerConf = static_cast<unsigned char>(h[123]) |
                       static_cast<unsigned char>(h[124]) << 8;
      byIndex[indexName(conf)].push_back({h.substr(71, 25), headerConf, h.substr(116, 6)});
    }
  }
  ASSERT_EQ(byIndex["001.NDX"].size(), 2u);
  EXPECT_EQ(byIndex["001.NDX"][0].subject, "First                    ");
  EXPECT_EQ(byIndex["001.NDX"][0].blocks, "3     ");
  EXPECT_EQ(byIndex["001.NDX"][1].subject, "Odd                      ");
  EXPECT_EQ(byIndex["001.NDX"][1].conference, 8224);
  // The override is written as given, although d takes up 2 blocks.
  EXPECT_EQ(byIndex["001.NDX"][1].blocks, "7     ");
  ASSERT_EQ(byIndex["300.NDX"].size(), 1u);
  EXPECT_EQ(byIndex["300.NDX"][0].subject, "A subject much longer tha");
  EXPECT_EQ(byIndex["300.NDX"][0].conference, 300);
  EXPECT_EQ(byIndex["300.NDX"][0].blocks, "1     ");

  std::string header = messages.substr(128 * 4, 128);  // message b
  EXPECT_EQ(header.substr(0, 21), " 2      12-31-9900:05");
  EXPECT_EQ(header.substr(21, 50), std::string("ALL") + std::string(22, ' ') +
                                       "SYSOP" + std::string(20, ' '));
  std::string text = messages.substr(128 * 2, 256);  // message a
  // The newline is stored as 0xE3. The literal is split because the e of "end" is a hex digit and
  // would be read as part of the escape.
  EXPECT_EQ(text.substr(199, 5), "x\xE3" "end");
  EXPECT_EQ(text.substr(204), std::string(52, ' '));
}

TEST(PacketBuilder, RawTextAndLowerCaseNames) {
  TestPacket p;
  p.lowerCaseNames = true;
  TestMessage m;
  m.text = "a\nb";
  m.rawText = true;
  p.messages = {m};
  p.extraFiles = {{"HELLO", "welcome"}};
  TempDir dir;
  writePacketFiles(p, dir.path());
  // Offset 256 is past the packet header and the message header; raw text keeps its newline
  // instead of 0xE3.
  EXPECT_EQ(readFile(dir / "messages.dat").substr(256, 3), "a\nb");
  EXPECT_EQ(readFile(dir / "000.ndx").size(), 5u);
  EXPECT_TRUE(std::filesystem::exists(dir / "control.dat"));
  EXPECT_EQ(readFile(dir / "HELLO"), "welcome");
}

TEST(PacketBuilder, ZipHoldsThePacketFiles) {
  TestPacket p;
  TestMessage m;
  m.text = "Hello there\nSecond line";
  p.messages = {m, m};
  TempDir dir;
  writePacketZip(p, dir / "t.qwk");

  archive* a = archive_read_new();
  archive_read_support_format_zip(a);
  ASSERT_EQ(archive_read_open_filename(a, (dir / "t.qwk").c_str(), 10240), ARCHIVE_OK);
  std::vector<std::pair<std::string, std::string>> found;
  archive_entry* e;
  while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
    std::string data(static_cast<std::size_t>(archive_entry_size(e)), '\0');
    if (!data.empty()) archive_read_data(a, data.data(), data.size());
    found.emplace_back(archive_entry_pathname(e), data);
  }
  archive_read_free(a);
  EXPECT_EQ(found, packetFiles(p));
}

}  // namespace
}  // namespace mstest
