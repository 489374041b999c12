// Errors named for what they are: a full disk, and damage met while
// opening or reading, worded as the engine words it.
#include <cstdio>
#include <string>

#include "platform/host/host.h"
#include "tests/platform/records/recordFixture.h"

namespace {

using ms::errorCode;
using rectest::ById;
using rectest::PersonFile;

// The page size the file was made with, from its header (bytes 16 and 17,
// big-endian, 1 for 64 KiB).
long pageSizeOf(const std::string& path) {
  // Zeroed so that a file that can't be opened gives size 0, which callers can tell from a real
  // page size.
  unsigned char header[18] = {};
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    // A short read may have filled part of the header, so both size bytes are cleared to report 0
    // as well.
    if (std::fread(header, 1, sizeof header, f) != sizeof header) header[16] = header[17] = 0;
    std::fclose(f);
  }
  // The shift binds tighter than the bitwise or: bytes 0x10 and 0x00 give 0x1000, or 4096.
  const long size = header[16] << 8 | header[17];
  return size == 1 ? 65536 : size;
}

void overwrite(const std::string& path, long at, long length) {
  // The mode "r+b" changes bytes in place; a mode that truncates would lose the rest of the
  // database.
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  std::fseek(f, at, SEEK_SET);
  const std::string junk(size_t(length), '\xff');
  std::fwrite(junk.data(), 1, junk.size(), f);
  std::fclose(f);
}

// A closed file of `n` people, each with a memo of 300 bytes.
void manyPeople(PersonFile& p, int n) {
  rectest::createAndOpen(p);
  for (int id = 1; id <= n; ++id) {
    // Names repeat every 50 people while ids stay unique, so only the id tells the records apart.
    p.fill("p" + std::to_string(id % 50), id);
    p.memo += std::string(300, char('a' + id % 26));
    p.file.add();
    ASSERT_EQ(errorCode(), 0);
  }
  // Closed so that the callers can damage the bytes on disk while no file object has them open.
  p.file.close();
}

TEST(FileErrors, AFullDiskIsNamedAndPersistent) {
  PersonFile p;
  rectest::createAndOpen(p);
  p.addPerson("a", 1);
  ms::host::faultAfter(1, ms::host::Fault::Write);
  p.fill("b", 2);
  p.file.add();
  EXPECT_EQ(errorCode(), ms::ErrDiskFull);
  EXPECT_EQ(ms::errorText(), "The disk is full");
  EXPECT_TRUE(ms::isPersistentFailure(errorCode()));
  // The failed add left no record behind.
  EXPECT_EQ(p.file.records(), 1);

  p.file.begin();
  p.addPerson("c", 3);
  // Set after the add inside the batch, so that the write that fails is the commit's own.
  ms::host::faultAfter(1, ms::host::Fault::Write);
  p.file.commit();
  EXPECT_EQ(errorCode(), ms::ErrDiskFull) << "a failed commit reports its error";
  EXPECT_EQ(p.idsInOrder(ById), (std::vector<int>{1})) << "and the batch is gone";
  p.addPerson("d", 4);
}

TEST(FileErrors, OnlyCausesTheNextWriteMeetsTooArePersistent) {
  for (int code : {ms::ErrDiskFull, ms::ErrAccessDenied, ms::ErrFileNotFound, ms::ErrPathNotFound})
    EXPECT_TRUE(ms::isPersistentFailure(code)) << code;
  for (int code : {ms::ErrNone, ms::ErrRecordNotAvailable, ms::ErrCreatesDuplicateKey,
                   ms::ErrInvalidDataFile, ms::ErrRecordNotFound})
    EXPECT_FALSE(ms::isPersistentFailure(code)) << code;
}

TEST(FileErrors, ADamagedPageStopsAReadWithTheEnginesWords) {
  SKIP_WITHOUT_SHELL();
  PersonFile p;
  manyPeople(p, 600);
  bool ok;
  // Picks the leaf page in the middle of the table, so that a read in id order meets good pages
  // before the damaged one.
  const std::string page = rectest::shell(
      p.dbPath(), "SELECT pageno FROM dbstat WHERE name = 'people' AND pagetype = 'leaf' "
                  "ORDER BY pageno LIMIT 1 OFFSET (SELECT count(*) / 2 FROM dbstat WHERE "
                  "name = 'people' AND pagetype = 'leaf')", &ok);
  ASSERT_TRUE(ok) << page;
  const long pageSize = pageSizeOf(p.dbPath());
  ASSERT_GT(pageSize, 0);
  // Pages are numbered from 1, so page 5 of 4096 bytes starts at 4 * 4096 = 16384. Exactly one
  // page is overwritten.
  overwrite(p.dbPath(), (std::stol(page) - 1) * pageSize, pageSize);

  p.file.open();
  // The open succeeds, as the schema is intact; the damage is met only when a read reaches the
  // page.
  ASSERT_EQ(errorCode(), 0) << ms::errorText();
  p.file.set(ById);
  int read = 0;
  // The loop stops at any error, the ordinary end included, so the code checked next is what tells
  // damage from the end of the file.
  for (p.file.next(); errorCode() == 0; p.file.next()) ++read;
  EXPECT_EQ(errorCode(), ms::ErrInvalidDataFile) << "not a silent end after " << read;
  EXPECT_EQ(ms::errorText(), "database disk image is malformed");
  EXPECT_GT(read, 0);
  EXPECT_LT(read, 600);
}

TEST(FileErrors, DamageMetWhileOpeningIsInvalidDataFileInTheEnginesWords) {
  PersonFile p;
  manyPeople(p, 10);
  // The length stops at the end of the first page, leaving the pages after it as they were.
  overwrite(p.dbPath(), 100, pageSizeOf(p.dbPath()) - 100);  // the schema, behind the intact header
  p.file.open();
  EXPECT_EQ(errorCode(), ms::ErrInvalidDataFile);
  EXPECT_EQ(ms::errorText(), "database disk image is malformed");
  EXPECT_FALSE(p.file.isOpen());
}

}  // namespace
