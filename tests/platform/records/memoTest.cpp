// The memo: any length, stored without its trailing spaces, read back as
// stored; and lists that read records without it.
#include <string>

#include "tests/platform/records/recordFixture.h"

namespace {

using ms::errorCode;
using rectest::ById;
using rectest::ByName;
using rectest::PersonFile;

// Four memos go out and back through one open file. Each is added under its own id and fetched by
// that id, so a memo that leaked from one record to the next would show as a mismatch.
TEST(Memo, RoundTripsAtAnyLengthWithoutItsTrailingSpaces) {
  std::string everyByte;
  // Since 7 and 256 share no factor, any 256 steps in a row give all 256 byte values, NUL and
  // space included. The last one is 99999 * 7 % 256 = 89, not a space, so only the three spaces
  // added below are trimmed.
  for (int i = 0; i < 100000; ++i) everyByte += char(i * 7 % 256);
  struct Case {
    const char* what;
    std::string written, read;
  } cases[] = {
      {"empty", "", ""},
      {"blank", std::string(15200, ' '), ""},
      {"leading and inner spaces kept", "  a  b   ", "  a  b"},
      {"longer than a record's text", everyByte + "   ", everyByte},
  };
  PersonFile p;
  rectest::createAndOpen(p);
  int id = 0;
  for (const Case& c : cases) {
    p.fill("m", ++id);
    p.memo = c.written;
    p.file.add();
    ASSERT_EQ(errorCode(), 0) << c.what;
    p.memo = "stale text";
    // fill also sets the memo, to "memo of" and the id, which differs from what any case expects,
    // so a get that left the memo alone would fail.
    p.fill("", id);
    p.file.get(ById);
    ASSERT_EQ(errorCode(), 0) << c.what;
    EXPECT_EQ(p.memo, c.read) << c.what;
  }
}

TEST(Memo, ReadsWithoutItLeaveTheBufferAndTheStoredMemoAlone) {
  PersonFile p;
  rectest::createAndOpen(p);
  p.addPerson("a", 1);
  p.addPerson("b", 2);
  p.file.readMemo(false);
  p.memo = "typed";
  p.file.set(ByName);
  p.file.next();
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(p.id(), 1);
  EXPECT_EQ(p.memo, "typed");
  p.rec.level = 9;
  p.file.put();  // must not write "typed" over the memo it never read
  ASSERT_EQ(errorCode(), 0);

  p.file.readMemo(true);
  p.fill("", 1);
  p.file.get(ById);
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(p.rec.level, 9);
  EXPECT_EQ(p.memo, "memo of 1");
  // The order in use is still ByName, set before readMemo changed. The get by id placed its cursor
  // on "a", so next reads "b".
  p.file.next();
  EXPECT_EQ(p.memo, "memo of 2") << "the order reads memos again";
}

}  // namespace
