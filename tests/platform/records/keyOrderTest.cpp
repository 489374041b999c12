// Key orders and the cursor that next, previous, get and put move.
#include <gtest/gtest.h>

#include "tests/platform/records/recordFixture.h"

using namespace rectest;
using ms::errorCode;

namespace {

TEST(KeyOrder, StringsCompareAsAsciiUpperCaseAndDuplicatesKeepInsertionOrder) {
  PersonFile p;
  createAndOpen(p);
  // '_' (5Fh) sorts after 'Z' only when letters compare as upper case;
  // CP437 bytes at 80h and above are left as they are.
  p.addPerson("zed", 1);
  p.addPerson("_under", 2);
  p.addPerson("Alice", 3);
  p.addPerson("\x84lpha", 4);  // a-umlaut
  p.addPerson("ALICE", 5);
  p.addPerson("bob", 6);
  p.addPerson("alice", 7);
  p.addPerson("Zed", 8);
  EXPECT_EQ(p.idsInOrder(ByName), (std::vector<int>{3, 5, 7, 6, 1, 8, 2, 4}));
  EXPECT_EQ(p.idsInOrder(ByName, true), (std::vector<int>{4, 2, 8, 1, 6, 7, 5, 3}));
}

TEST(KeyOrder, AnExactStringComparesAsStoredAndASparseKeyLeavesOutBlankRecords) {
  ms::FileDecl decl = personDecl();
  decl.fields[0].exact = true;
  decl.keys[ByName - 1].sparse = true;
  PersonFile p(decl);
  createAndOpen(p);
  for (const auto& [name, id] : {std::pair{"bob", 1}, {"", 2}, {"Bob", 3}, {"alice", 4}, {"", 5}, {"Zed", 6}})
    p.addPerson(name, id);
  EXPECT_EQ(p.idsInOrder(ByName), (std::vector<int>{3, 6, 4, 1}));
  EXPECT_EQ(p.idsInOrder(ByName, true), (std::vector<int>{1, 4, 6, 3}));
  p.fill("bob", 0);
  p.file.get(ByName);
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(p.id(), 1) << "not the other case";
  p.fill("", 0);
  p.file.get(ByName);
  EXPECT_EQ(errorCode(), ms::ErrRecordNotFound) << "a blank name is in no order";
  EXPECT_EQ(p.file.count(0, ""), 2) << "but is counted";
  EXPECT_EQ(p.file.records(), 6);
  // The other keys still hold every record.
  EXPECT_EQ(p.idsInOrder(ById), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(KeyOrder, NumbersCompareByValueComponentByComponent) {
  PersonFile p;
  createAndOpen(p);
  // level is an unsigned byte, score a signed short, id a signed long.
  p.addPerson("a", 70000, 200, 5);
  p.addPerson("b", -3, 100, 300);
  p.addPerson("c", 0, 100, -300);
  p.addPerson("d", 255, 200, -1);
  p.addPerson("e", -70000, 1, 0);
  EXPECT_EQ(p.idsInOrder(ByLevel), (std::vector<int>{-70000, 0, -3, 255, 70000}));
  EXPECT_EQ(p.idsInOrder(ById), (std::vector<int>{-70000, -3, 0, 255, 70000}));
}

TEST(KeyOrder, RecordsRoundTripByteForByte) {
  PersonFile p;
  createAndOpen(p);
  p.fill("", 0);
  const char name[8] = {'\0', '\xff', 'a', ' ', '\x80', '\x01', 'Z', ' '};
  std::memcpy(p.rec.name, name, 8);
  p.rec.level = 0xfe;
  p.rec.score = -32768;
  p.rec.id = INT32_MIN;
  const std::string writtenMemo("\xb3 line\0x", 8);
  p.memo = writtenMemo + std::string(20000, ' ');
  const Person written = p.rec;
  p.file.add();
  ASSERT_EQ(errorCode(), 0);
  const ms::RecordPointer ptr = p.file.pointer();
  std::memset(&p.rec, 0x55, sizeof p.rec);
  p.memo = "stale";
  p.file.get(ptr);
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(std::memcmp(&p.rec, &written, sizeof written), 0);
  EXPECT_EQ(p.memo, writtenMemo) << "as written, without its trailing spaces";
}

// Ids 1..5 with names a, b, b, b, c, so that "b" has duplicates.
void addFive(PersonFile& p) {
  p.addPerson("b", 2);
  p.addPerson("a", 1);
  p.addPerson("b", 3);
  p.addPerson("c", 5);
  p.addPerson("b", 4);
}

TEST(Cursor, NextAndPreviousAtBothEnds) {
  PersonFile p;
  createAndOpen(p);
  addFive(p);
  p.file.set(ByName);
  p.file.previous();  // from the start of the order: the last record
  EXPECT_EQ(p.id(), 5);
  p.file.next();
  EXPECT_EQ(errorCode(), ms::ErrRecordNotAvailable);
  EXPECT_EQ(p.id(), 5) << "buffer unchanged at the end";
  p.file.next();
  EXPECT_EQ(errorCode(), ms::ErrRecordNotAvailable);
  p.file.previous();  // back from past the end: the last record again
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(p.id(), 5);
  for (int id : {4, 3, 2, 1}) {
    p.file.previous();
    EXPECT_EQ(p.id(), id);
  }
  p.file.previous();
  EXPECT_EQ(errorCode(), ms::ErrRecordNotAvailable);
  EXPECT_EQ(p.id(), 1);
  p.file.next();  // from before the start: the first record
  EXPECT_EQ(p.id(), 1);
  p.file.next();
  p.file.next();
  EXPECT_EQ(p.id(), 3);
  p.file.previous();  // a cursor among equal keys
  EXPECT_EQ(p.id(), 2);
}

TEST(Cursor, EmptyFileHasNoFirstOrLast) {
  PersonFile p;
  createAndOpen(p);
  p.fill("x", 9);
  p.file.set(ByName);
  p.file.next();
  EXPECT_EQ(errorCode(), ms::ErrRecordNotAvailable);
  p.file.set(ByName);
  p.file.previous();
  EXPECT_EQ(errorCode(), ms::ErrRecordNotAvailable);
  EXPECT_EQ(p.id(), 9);
  EXPECT_EQ(p.file.records(), 0);
}

TEST(Cursor, SetAtValue) {
  PersonFile p;
  createAndOpen(p);
  addFive(p);
  struct Case {
    const char* value;
    int next;      // 0: none (error 33)
    int previous;  // 0: none
  };
  const Case cases[] = {
      {"B", 2, 1},   // at an equal key: its first record; before it: the last less
      {"aa", 2, 1},  // between keys
      {"", 1, 0},    // before the first key
      {"a", 1, 0},
      {"C", 5, 4},
      {"d", 0, 5},  // past the last key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    p.fill(c.value, 99);
    p.file.setAtValue(ByName);
    p.file.next();
    EXPECT_EQ(errorCode(), c.next ? 0 : ms::ErrRecordNotAvailable);
    EXPECT_EQ(p.id(), c.next ? c.next : 99);
    p.fill(c.value, 99);
    p.file.setAtValue(ByName);
    p.file.previous();
    EXPECT_EQ(errorCode(), c.previous ? 0 : ms::ErrRecordNotAvailable);
    EXPECT_EQ(p.id(), c.previous ? c.previous : 99);
  }
  // Past the last key, previous after a failed next reads the last record.
  p.fill("zz", 99);
  p.file.setAtValue(ByName);
  p.file.next();
  p.file.previous();
  EXPECT_EQ(p.id(), 5);
}

TEST(Cursor, GetByValueAndByPointer) {
  PersonFile p;
  createAndOpen(p);
  addFive(p);
  p.fill("B", 0);
  p.file.get(ByName);  // the first of the equal keys, matched ignoring case
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(p.id(), 2);
  EXPECT_EQ(p.memo, "memo of 2");
  const ms::RecordPointer two = p.file.pointer();

  p.fill("q", 42);
  p.file.get(ByName);
  EXPECT_EQ(errorCode(), ms::ErrRecordNotFound);
  EXPECT_EQ(p.id(), 42) << "buffer unchanged";
  p.file.get(ms::RecordPointer{123456});
  EXPECT_EQ(errorCode(), ms::ErrRecordNotFound);

  // A get puts the cursor of the order in use on the record read.
  p.file.set(ByName);
  p.fill("", 4);
  p.file.get(ById);
  p.file.next();
  EXPECT_EQ(p.id(), 5);
  p.file.get(two);
  ASSERT_EQ(errorCode(), 0);
  p.file.next();
  EXPECT_EQ(p.id(), 3);
}

TEST(Cursor, PutAndDeleteKeepTheCursorOnTheRecordsNewPlace) {
  PersonFile p;
  createAndOpen(p);
  addFive(p);
  p.file.set(ByName);
  p.file.next();  // a
  p.file.next();  // b (2)
  ASSERT_EQ(p.id(), 2);
  std::memcpy(p.rec.name, "bz", 2);  // moves between the b's and c
  p.file.put();
  ASSERT_EQ(errorCode(), 0);
  p.file.next();
  EXPECT_EQ(p.id(), 5);
  p.file.previous();
  EXPECT_EQ(p.id(), 2);
  EXPECT_EQ(p.trimmedName(), "bz");
  p.file.previous();
  EXPECT_EQ(p.id(), 4);
  p.file.del();
  ASSERT_EQ(errorCode(), 0);
  p.file.next();  // past the deleted record's place
  EXPECT_EQ(p.id(), 2);
  EXPECT_EQ(p.idsInOrder(ByName), (std::vector<int>{1, 3, 2, 5}));
  EXPECT_EQ(p.file.records(), 4);
}

TEST(Cursor, UniqueKeyRefusesDuplicatesAndChangesNothing) {
  PersonFile p;
  createAndOpen(p);
  addFive(p);
  p.fill("new", 3);
  p.file.add();
  EXPECT_EQ(errorCode(), ms::ErrCreatesDuplicateKey);
  EXPECT_EQ(p.file.records(), 5);

  p.fill("", 1);
  p.file.get(ById);
  p.rec.id = 5;
  std::memcpy(p.rec.name, "zzz", 3);
  p.file.put();
  EXPECT_EQ(errorCode(), ms::ErrCreatesDuplicateKey);
  p.fill("", 1);
  p.file.get(ById);
  EXPECT_EQ(p.trimmedName(), "a") << "the refused put wrote nothing";
  EXPECT_EQ(p.idsInOrder(ById), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(Cursor, ReleaseForgetsTheCurrentRecord) {
  PersonFile p;
  createAndOpen(p);
  addFive(p);
  p.fill("", 3);
  p.file.get(ById);
  p.file.release();
  EXPECT_EQ(errorCode(), ms::ErrRecordNotFound);
  p.file.put();
  EXPECT_EQ(errorCode(), ms::ErrRecordNotAvailable);
  p.file.del();
  EXPECT_EQ(errorCode(), ms::ErrRecordNotAvailable);
  EXPECT_EQ(p.file.records(), 5);
  // A record is current again once read; a deleted one is not.
  p.file.get(ById);
  p.file.del();
  ASSERT_EQ(errorCode(), 0);
  p.file.del();
  EXPECT_EQ(errorCode(), ms::ErrRecordNotAvailable);
  EXPECT_EQ(p.file.records(), 4);
}

}  // namespace
