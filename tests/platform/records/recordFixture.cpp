/*
 * Builds a small record file in a temp directory and moves records through one shared buffer. The
 * helpers fill that buffer, call the file and then check the global error code, which has to be
 * read before another file call replaces it. Reading the file back overwrites the same buffer, so
 * tests refill it before each keyed get.
 */
#include "tests/platform/records/recordFixture.h"

#include "tests/support/sqliteShell.h"

namespace rectest {

// Key components are field indexes counted from 0, while the key numbers passed to set and get
// count from 1: {1, 2} is level then score, and it is key 3.
ms::FileDecl personDecl() {
  using ms::FieldType;
  return ms::FileDecl{"PEOPLE",
                      sizeof(Person),
                      {{"name", FieldType::String, offsetof(Person, name), 8},
                       {"level", FieldType::Byte, offsetof(Person, level), 1},
                       {"score", FieldType::Short, offsetof(Person, score), 2},
                       {"id", FieldType::Long, offsetof(Person, id), 4}},
                      {{"byname", {0}, true}, {"byid", {3}, false}, {"bylevel", {1, 2}, true}},
                      1,
                      true,
                      true};
}

PersonFile::PersonFile(const std::string& name) : PersonFile(personDecl(), name) {}

// The file receives nameVar while it is still empty; the body then fills in the path. Tests also
// copy another path into nameVar before opening, to aim this object at another file.
PersonFile::PersonFile(const ms::FileDecl& decl, const std::string& name)
    : file(decl, &rec, &memo, nameVar) {
  const std::string full = dir / name;
  std::strncpy(nameVar, full.c_str(), sizeof nameVar - 1);
}

void PersonFile::fill(const std::string& name, int id, int level, int score) {
  std::memset(rec.name, ' ', sizeof rec.name);
  // A name over 8 bytes is cut; "bob" is followed by the five spaces the memset left.
  std::memcpy(rec.name, name.data(), std::min(name.size(), sizeof rec.name));
  rec.level = static_cast<uint8_t>(level);
  rec.score = static_cast<int16_t>(score);
  rec.id = id;
  memo = "memo of " + std::to_string(id);
}

// A failed ASSERT returns only from this function, so the calling test carries on, marked as
// failed.
void PersonFile::addPerson(const std::string& name, int id, int level, int score) {
  fill(name, id, level, score);
  file.add();
  ASSERT_EQ(ms::errorCode(), 0) << "adding " << name;
}

std::string PersonFile::trimmedName() const {
  std::string s = name();
  // For a blank name find_last_not_of gives npos, and npos + 1 wraps to 0, which yields an empty
  // string.
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// Leaves the last record read in the buffer and the cursor past the end. The check after the loop
// makes sure it stopped at the end of the order and not on some other error.
std::vector<int> PersonFile::idsInOrder(int key, bool backward) {
  std::vector<int> ids;
  file.set(key);
  for (;;) {
    backward ? file.previous() : file.next();
    if (ms::errorCode() != 0) break;
    ids.push_back(id());
  }
  EXPECT_EQ(ms::errorCode(), ms::ErrRecordNotAvailable);
  return ids;
}

void createAndOpen(PersonFile& p, int mode) {
  p.file.create();
  ASSERT_EQ(ms::errorCode(), 0) << ms::errorText();
  p.file.open(mode);
  ASSERT_EQ(ms::errorCode(), 0) << ms::errorText();
}

bool haveShell() { return mstest::haveSqliteShell(); }

std::string shell(const std::string& db, const std::string& sql, bool* ok) {
  return mstest::sqliteShell(db, sql, ok);
}

bool shellRuns(const std::string& db, const std::string& sql) {
  bool ok;
  shell(db, sql, &ok);
  return ok;
}

void closedWithOneRecord(PersonFile& p) {
  createAndOpen(p);
  p.addPerson("a", 1);
  p.file.close();
}

}  // namespace rectest
