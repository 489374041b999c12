/*
 * Checks reads at byte positions through ms::DosFile and line-by-line reads through ms::AsciiFile,
 * on small files written into a fresh temporary directory. Both are given a caller's buffer, its
 * size and a pointer to a name. A read fills the buffer and leaves its outcome in ms::errorCode(),
 * which names no file, so a test looks at it before the next operation. The table of line ends
 * runs through lines(), which turns a whole file into padded records.
 */
#include "platform/records/dosFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/records/fileError.h"
#include "tests/support/tempDir.h"

using mstest::TempDir;
using mstest::writeFile;

namespace {

// Three 128-byte blocks filled with 'A', 'B' and 'C'.
std::string threeBlocks() { return std::string(128, 'A') + std::string(128, 'B') + std::string(128, 'C'); }

// A file name in an array that a file object can point at, so a test may rewrite it between opens.
// At most 64 characters go into 65 zeroed bytes, so the text stays terminated even when a long
// path is cut.
struct Name {
  char text[65] = {};
  explicit Name(const std::string& s) { std::strncpy(text, s.c_str(), 64); }
};

// Reads every line of `contents` through an 8-column record.
std::vector<std::string> lines(const std::string& contents) {
  TempDir t;
  writeFile(t / "CONTROL.DAT", contents);
  Name name(t / "control.dat");
  char record[8];
  ms::AsciiFile file(record, sizeof record, name.text);
  file.open(0x22);
  EXPECT_EQ(ms::errorCode(), 0);
  std::vector<std::string> out;
  // The length is passed because the record has no terminating zero and may itself hold zero
  // bytes.
  for (file.next(); ms::errorCode() == 0; file.next()) out.emplace_back(record, sizeof record);
  // Only the end of the lines may stop the loop; any other error would otherwise pass for a
  // shorter file.
  EXPECT_EQ(ms::errorCode(), ms::ErrRecordNotAvailable);
  return out;
}

}  // namespace

TEST(DosFile, ReadsRecordsAtOneBasedBytePositions) {
  TempDir t;
  writeFile(t / "MESSAGES.DAT", threeBlocks());
  Name name(t / "messages.dat");  // found without regard to case
  char block[128];
  ms::DosFile file(block, sizeof block, name.text);
  file.open(0x22);
  ASSERT_EQ(ms::errorCode(), 0);
  ASSERT_TRUE(file.isOpen());
  EXPECT_EQ(file.name(), name.text);

  struct Case {
    long position;
    std::string want;
  } cases[] = {
      {129, std::string(128, 'B')},
      {1, std::string(128, 'A')},
      {257, std::string(128, 'C')},
      {2, std::string(127, 'A') + 'B'},
  };
  // Position 129 is offset 128, where the B's start. Position 2 shows that reads need not begin at
  // a block: 127 A's are left, then one B.
  for (const Case& c : cases) {
    file.get(c.position);
    EXPECT_EQ(ms::errorCode(), 0) << c.position;
    EXPECT_EQ(std::string(block, sizeof block), c.want) << c.position;
  }
}

TEST(DosFile, BadPositionsFailWith33AndKeepTheRecord) {
  TempDir t;
  writeFile(t / "MESSAGES.DAT", threeBlocks());
  Name name(t / "MESSAGES.DAT");
  char block[128];
  ms::DosFile file(block, sizeof block, name.text);
  file.open(0);
  // The file has 384 bytes, so 385 is the first position past its end.
  for (long position : {0L, -127L, 385L, 100000L}) {
    std::memset(block, 'x', sizeof block);
    file.get(position);
    EXPECT_EQ(ms::errorCode(), ms::ErrRecordNotAvailable) << position;
    EXPECT_EQ(ms::errorFile(), name.text);
    EXPECT_EQ(std::string(block, sizeof block), std::string(128, 'x')) << position;
  }
  // A record cut short by the end of the file: what was read, then the old tail.
  std::memset(block, 'x', sizeof block);
  // Position 300 is offset 299, so 384 - 299 = 85 bytes are left to read and 43 of the 128 keep
  // their old value.
  file.get(300);
  EXPECT_EQ(ms::errorCode(), ms::ErrRecordNotAvailable);
  EXPECT_EQ(std::string(block, sizeof block), std::string(85, 'C') + std::string(43, 'x'));
}

TEST(DosFile, IndexRecordsOfFiveBytes) {
  TempDir t;
  writeFile(t / "001.NDX", std::string("\0\0\0\x82\x01\0\0\x40\x83\x01", 10));
  Name name(t / "001.ndx");
  unsigned char entry[5];
  ms::DosFile file(entry, sizeof entry, name.text);
  file.open(0x22);
  // Five-byte records start at positions 1 and 6; 11 is just past the tenth byte.
  file.get(6);
  ASSERT_EQ(ms::errorCode(), 0);
  EXPECT_EQ(entry[2], 0x40);
  EXPECT_EQ(entry[3], 0x83);
  file.get(11);
  EXPECT_EQ(ms::errorCode(), ms::ErrRecordNotAvailable);
}

TEST(DosFile, OpenAndStateErrors) {
  TempDir t;
  std::filesystem::create_directory(t / "adir");
  writeFile(t / "MESSAGES.DAT", threeBlocks());
  char block[128];
  Name name(t / "missing.dat");
  ms::DosFile file(block, sizeof block, name.text);

  file.get(1);
  EXPECT_EQ(ms::errorCode(), ms::ErrFileNotOpen);
  file.open(0x22);
  EXPECT_EQ(ms::errorCode(), ms::ErrFileNotFound);
  EXPECT_EQ(ms::errorFile(), name.text);
  EXPECT_FALSE(file.isOpen());

  // The file object keeps the pointer to the name, so rewriting the array is enough to aim the
  // next open elsewhere.
  std::strcpy(name.text, (t / "adir").c_str());
  file.open(0x22);
  EXPECT_EQ(ms::errorCode(), ms::ErrAccessDenied);

  std::strcpy(name.text, (t / "MESSAGES.DAT").c_str());
  // The fault strikes one open only: the same call succeeds right after it.
  ms::host::faultAfter(1, ms::host::Fault::Open);
  file.open(0x22);
  EXPECT_EQ(ms::errorCode(), ms::ErrFileNotFound);
  file.open(0x22);
  EXPECT_EQ(ms::errorCode(), 0);
  file.open(0x22);
  EXPECT_EQ(ms::errorCode(), ms::ErrFileAlreadyOpen);
  EXPECT_TRUE(file.isOpen());

  file.close();
  EXPECT_FALSE(file.isOpen());
  file.close();
  EXPECT_EQ(ms::errorCode(), 0);
}

TEST(AsciiFile, EveryLineEndAndTheLastLineWithoutOne) {
  const std::vector<std::string> abc = {"a       ", "bb      ", "c       "};
  struct Case {
    const char* label;
    std::string contents;
    std::vector<std::string> want;
  } cases[] = {
      {"CRLF", "a\r\nbb\r\nc\r\n", abc},
      {"LF", "a\nbb\nc\n", abc},
      {"CR", "a\rbb\rc\r", abc},
      {"no final end", "a\r\nbb\nc", abc},
      {"empty lines", "a\r\n\r\n\nbb", {"a       ", "        ", "        ", "bb      "}},
      {"cut to the width", "0123456789ABC\r\nnext\r\n", {"01234567", "next    "}},
      {"empty file", "", {}},
      {"bytes kept", std::string("\xe3\0 x\r\n", 5), {std::string("\xe3\0 x    ", 8)}},
  };
  // Text past the eighth column is dropped, not carried into the next record. The case with a zero
  // byte passes five bytes, so its line ends in a lone CR.
  for (const Case& c : cases) EXPECT_EQ(lines(c.contents), c.want) << c.label;
}

TEST(AsciiFile, EndKeepsTheRecordAndSetRewinds) {
  TempDir t;
  writeFile(t / "control.dat", "first\r\nsecond\r\n");
  Name name(t / "CONTROL.DAT");
  char record[10];
  ms::AsciiFile file(record, sizeof record, name.text);
  file.next();
  EXPECT_EQ(ms::errorCode(), ms::ErrFileNotOpen);
  file.open(0x22);
  file.next();
  file.next();
  file.next();
  EXPECT_EQ(ms::errorCode(), ms::ErrRecordNotAvailable);
  // The third read found no line, so the second one's text is still there.
  EXPECT_EQ(std::string(record, sizeof record), "second    ");
  file.set();
  file.next();
  EXPECT_EQ(ms::errorCode(), 0);
  EXPECT_EQ(std::string(record, sizeof record), "first     ");
  EXPECT_EQ(file.name(), name.text);
}
