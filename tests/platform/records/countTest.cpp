// Counting the records whose field holds a value, and the integrity check.
#include "tests/platform/records/recordFixture.h"

namespace {

using ms::errorCode;
using rectest::PersonFile;

enum PersonField { Name = 0, Level = 1, Score = 2 };

TEST(Count, CountsExactValuesOfStringsAndNumbers) {
  PersonFile p;
  rectest::createAndOpen(p);
  p.addPerson("b", 1, 2);
  p.addPerson("B", 2, 2);
  p.addPerson("b", 3, 1, -5);
  p.addPerson("bob", 4, 0);
  struct Case {
    int field;
    const char* value;
    long count;
  } cases[] = {
      {Name, "b", 2},          // a key's field: the index finds "B" too, the count does not
      {Name, "B", 1},
      {Name, "b       ", 2},   // padded as stored
      {Name, "bob     xyz", 1},  // cut to the field's size
      {Name, "", 0},
      {Level, "2", 2},
      {Score, "-5", 1},
      {Level, "two", 0},
      {Level, "2 ", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(p.file.count(c.field, c.value), c.count) << c.field << " '" << c.value << "'";
    EXPECT_EQ(errorCode(), 0);
  }
  p.fill("", 2);
  p.file.get(rectest::ById);
  p.file.del();
  EXPECT_EQ(p.file.count(Level, "2"), 1);
  p.file.count(9, "x");
  EXPECT_EQ(errorCode(), ms::ErrUnknown) << "no such field";
  p.file.close();
  p.file.count(Name, "b");
  EXPECT_EQ(errorCode(), ms::ErrFileNotOpen);
}

TEST(Count, CheckReportsOkOrTheFirstProblem) {
  SKIP_WITHOUT_SHELL();
  PersonFile p;
  rectest::createAndOpen(p);
  p.addPerson("a", 1);
  EXPECT_EQ(p.file.check(), "ok");
  p.file.close();
  // A record the index does not know of.
  ASSERT_TRUE(rectest::shellRuns(p.dbPath(), "PRAGMA writable_schema = ON; UPDATE sqlite_master SET "
                                             "sql = replace(sql, 'upper(rtrim(\"name\"))', '\"name\"') WHERE "
                                             "name = 'people_byname'"));
  p.file.open(ms::ReadWriteDenyAll);
  const std::string report = p.file.check();
  EXPECT_NE(report, "ok");
  EXPECT_NE(report.find("people_byname"), std::string::npos) << report;
}

}  // namespace
