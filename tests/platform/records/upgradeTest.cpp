// Opening a file made for an older declaration: compatible layouts are
// upgraded in place, in one transaction; others stay 47 and untouched.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "tests/platform/records/recordFixture.h"

namespace {

using ms::errorCode;
using ms::FieldType;
using rectest::PersonFile;

// The person record of a later version: a longer name, wider numbers, a
// town and a visit count, and the level key on the level alone.
#pragma pack(push, 1)
struct Person2 {
  // The new field stands first, so each older field has a new offset and a new index: name moves
  // from 0 to 1, id from 3 to 4. An upgrade that went by position would mix them up.
  int32_t visits;
  char name[12];
  int16_t level;
  int32_t score;
  int32_t id;
  char town[6];
};
#pragma pack(pop)

// Same file name as the first declaration, with key components renumbered for the new field order.
// Level no longer includes the score, and bytown is a key old files don't have.
ms::FileDecl person2Decl() {
  return ms::FileDecl{"PEOPLE",
                      sizeof(Person2),
                      {{"visits", FieldType::Long, offsetof(Person2, visits), 4},
                       {"name", FieldType::String, offsetof(Person2, name), 12},
                       {"level", FieldType::Short, offsetof(Person2, level), 2},
                       {"score", FieldType::Long, offsetof(Person2, score), 4},
                       {"id", FieldType::Long, offsetof(Person2, id), 4},
                       {"town", FieldType::String, offsetof(Person2, town), 6}},
                      {{"byname", {1}, true},
                       {"byid", {4}, false},
                       {"bylevel", {2}, true},
                       {"bytown", {5, 1}, true}},
                      1,
                      true,
                      true};
}

// Opens whatever path nameVar holds, usually that of a PersonFile, with buffers of the newer
// layout. The tests keep that PersonFile alive for as long as this object is used.
struct Person2File {
  Person2 rec{};
  std::string memo;
  ms::RecordFile file;
  Person2File(const ms::FileDecl& decl, const char* nameVar) : file(decl, &rec, &memo, nameVar) {}
};

// Three people of the first layout: ids 1..3, levels 3, 2, 1.
void threeOldPeople(PersonFile& p) {
  // Levels run against the ids, so the order by level is 3, 2, 1 and can't be mistaken for the
  // order of insertion. The file is closed at the end so that another declaration can open it.
  rectest::createAndOpen(p);
  p.addPerson("Carol", 1, 3, -300);
  p.addPerson("bob", 2, 2, 200);
  p.addPerson("Al", 3, 1, 100);
  p.file.close();
}

TEST(Upgrade, ACompatibleLayoutIsUpgradedInPlaceAndTheHookSeesEveryRecord) {
  PersonFile p;
  threeOldPeople(p);
  ms::FileDecl decl = person2Decl();
  int hooked = 0;
  // The hook gets each record already in the new layout, with its memo. What it changes is what
  // gets stored: visits become 30, 20 and 10, and each memo ends in "!".
  decl.upgrade = [&](void* record, std::string* memo) {
    auto* r = static_cast<Person2*>(record);
    EXPECT_EQ(std::string(r->town, 6), "      ") << "a new string starts blank";
    EXPECT_EQ(r->visits, 0) << "a new number starts at 0";
    r->visits = r->id * 10;
    *memo += "!";
    ++hooked;
  };
  Person2File next(decl, p.nameVar);
  next.file.open();
  ASSERT_EQ(errorCode(), 0) << ms::errorText();
  EXPECT_EQ(hooked, 3);
  next.file.set(3);  // bylevel: the level alone now
  // Each record is joined into one string, so a single comparison covers the order, the padding of
  // names, the widened numbers and the hook's changes.
  std::vector<std::string> seen;
  for (next.file.next(); errorCode() == 0; next.file.next())
    seen.push_back(std::string(next.rec.name, 12) + "|" + std::to_string(next.rec.level) + "|" +
                   std::to_string(next.rec.score) + "|" + std::to_string(next.rec.visits) + "|" +
                   next.memo);
  EXPECT_EQ(seen, (std::vector<std::string>{"Al          |1|100|30|memo of 3!",
                                            "bob         |2|200|20|memo of 2!",
                                            "Carol       |3|-300|10|memo of 1!"}));
  // Names were padded to their new size: a key read finds them.
  std::memcpy(next.rec.name, "BOB         ", 12);
  next.file.get(1);
  EXPECT_EQ(errorCode(), 0);
  EXPECT_EQ(int32_t{next.rec.id}, 2);  // a copy: the packed field is not aligned
  std::memcpy(next.rec.town, "Leeds ", 6);
  // byid is unique, so the record just read needs a new id before it can be added again. byname
  // allows duplicates and accepts a second "bob".
  next.rec.id = 4;
  next.file.add();
  EXPECT_EQ(errorCode(), 0) << "the new key is usable";
  next.file.close();
  if (rectest::haveShell()) {
    EXPECT_EQ(rectest::shell(p.dbPath(), "PRAGMA integrity_check; SELECT length(name) FROM people "
                                         "WHERE id = 1; SELECT count(*) FROM sqlite_master "
                                         "WHERE name = 'people_bytown'"),
              "ok\n5\n1\n")
        << "names are kept unpadded";
  }
  // The file now holds four records, so a second run of the hook would take the count past 3.
  next.file.open();
  EXPECT_EQ(errorCode(), 0);
  EXPECT_EQ(hooked, 3) << "the upgrade runs once";
}

TEST(Upgrade, StringsShrinkByBytesAndKeysOnlyChangeWhereDeclaredSo) {
  SKIP_WITHOUT_SHELL();
  PersonFile p;
  rectest::createAndOpen(p);
  // Five bytes of 80h and above, then three letters, fill the field's 8 bytes. Cutting to 5 bytes
  // must leave just the high ones, which the hex output below shows.
  p.addPerson("\x80\x81\x82\x83\x84xyz", 1);
  p.file.close();
  // Notes the root page of the byid index. If the page is the same after the upgrade, the index
  // was kept and not dropped and rebuilt.
  ASSERT_TRUE(rectest::shellRuns(p.dbPath(), "CREATE TABLE mark(x); INSERT INTO mark "
                                             "SELECT rootpage FROM sqlite_master WHERE name = 'people_byid'"));
  ms::FileDecl decl = rectest::personDecl();
  // The name loses 3 bytes, so the record shrinks from 15 to 12 and the later offsets move from 8,
  // 9 and 11 to 5, 6 and 8.
  decl.recordSize = 12;
  decl.fields[0].size = 5;
  for (size_t i = 1; i < decl.fields.size(); ++i) decl.fields[i].offset -= 3;
  decl.keys[0].duplicates = false;
  // Its buffer is still laid out as a Person, whose fields after the name no longer match these
  // offsets, so the test only opens and closes it.
  PersonFile shorter(decl);
  std::strcpy(shorter.nameVar, p.nameVar);
  shorter.file.open();
  ASSERT_EQ(errorCode(), 0) << ms::errorText();
  shorter.file.close();
  EXPECT_EQ(rectest::shell(p.dbPath(), "SELECT hex(name) FROM people; SELECT count(*) FROM "
                                       "sqlite_master, mark WHERE name = 'people_byid' AND rootpage = x; "
                                       "SELECT sql LIKE 'CREATE UNIQUE%' FROM sqlite_master WHERE name = 'people_byname'"),
            "8081828384\n1\n1\n")
      << "cut to 5 bytes; the unchanged key kept, the changed one recreated";
}

// A file of the layout that stored strings at their full size, padded with
// spaces (or NULs, as a buffer of zeros left them), with the keys of then.
void padLikeEarlierFiles(const std::string& db) {
  // Names are padded as blobs so that the 8 counts bytes, not characters. Record 2 gets NULs in
  // place of spaces. Taking the "strings trimmed" mark out of the stored layout is what makes the
  // next open see an older file, and the two indexes are recreated on the plain padded columns.
  ASSERT_TRUE(rectest::shellRuns(
      db, "UPDATE people SET name = CAST(substr(CAST(name || '        ' AS BLOB), 1, 8) AS TEXT); "
          "UPDATE people SET name = CAST(x'626F000000000000' AS TEXT) WHERE id = 2; "
          "UPDATE mailsift_meta SET value = replace(value, '; strings trimmed', '') WHERE name = 'layout'; "
          "DROP INDEX people_byname; CREATE INDEX \"people_byname\" ON \"people\"(upper(\"name\")); "
          "DROP INDEX people_bylevel; "
          "CREATE INDEX \"people_bylevel\" ON \"people\"(\"level\", \"score\")"));
}

TEST(Upgrade, PaddedStringsOfEarlierFilesAreStoredUnpaddedAndReadKeyedAndCountedAsBefore) {
  SKIP_WITHOUT_SHELL();
  // With a full-text index too: its triggers must not see the change.
  ms::FileDecl decl = rectest::personDecl();
  decl.fullText = {{0}, true};
  PersonFile p(decl);
  rectest::createAndOpen(p);
  p.addPerson("Carol", 1);
  p.addPerson("bo", 2);
  p.addPerson("bo b", 3);
  p.addPerson("Bo", 4);
  ASSERT_TRUE(p.file.indexText(10));
  p.file.close();
  padLikeEarlierFiles(p.dbPath());
  // Makes sure the padding really happened: "Bo" is 42 6F, followed by six spaces.
  ASSERT_EQ(rectest::shell(p.dbPath(), "SELECT hex(name) FROM people WHERE id = 4"), "426F202020202020\n");

  p.file.open();
  ASSERT_EQ(errorCode(), 0) << ms::errorText();
  EXPECT_TRUE(p.file.upgraded());
  // "bo" with NULs and "Bo" with spaces are one value now; "bo b" follows
  // them as it followed the padded ones.
  EXPECT_EQ(p.idsInOrder(rectest::ByName), (std::vector<int>{2, 4, 3, 1}));
  p.fill("BO", 0);
  // "BO" matches both "bo" and "Bo"; the get returns the first of the equal keys, record 2, whose
  // NULs now read as spaces.
  p.file.get(rectest::ByName);
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(p.name(), std::string("bo      ")) << "read back padded with spaces";
  // Unlike the key, count tells upper from lower case: "Bo" finds record 4 only. Trailing spaces
  // in the value make no difference, as the next check shows.
  EXPECT_EQ(p.file.count(0, "Bo"), 1);
  EXPECT_EQ(p.file.count(0, "Carol   "), 1);
  EXPECT_EQ(p.file.search("carol", ms::AllColumns, false).size(), 1u);
  p.file.close();
  // The space inside "bo b" stays (626F2062) while the padding is gone. The full-text integrity
  // check prints nothing when the index agrees with the table and fails the shell's command when
  // it doesn't. The final 1 shows that the layout carries its mark again.
  EXPECT_EQ(rectest::shell(p.dbPath(),
                           "SELECT group_concat(hex(name), ' ') FROM (SELECT name FROM people ORDER BY id); "
                           "PRAGMA integrity_check; "
                           "INSERT INTO people_fts(people_fts, rank) VALUES('integrity-check', 1); "
                           "SELECT instr(value, 'strings trimmed') > 0 FROM mailsift_meta WHERE name = 'layout'"),
            "4361726F6C 626F 626F2062 426F\nok\n1\n");
}

TEST(Upgrade, AnUpgradeTheRecordsRefuseLeavesTheFileAsItWas) {
  PersonFile p;
  threeOldPeople(p);
  // Keeps the bytes of the whole file, so the last check catches any change at all, not only one
  // to the records.
  const std::string before = mstest::readFile(p.dbPath());
  ms::FileDecl decl = rectest::personDecl();
  decl.keys[2].duplicates = false;
  decl.keys[2].components = {0, 1};  // name and level: still unique
  // The stored scores -300, 200 and 100 would satisfy this unique key. Only the hook, by setting
  // them all to 5, makes the upgrade fail, and it does so after records have been converted.
  decl.keys.push_back({"byscore", {2}, false});
  decl.upgrade = [](void* record, std::string*) { static_cast<rectest::Person*>(record)->score = 5; };
  PersonFile other(decl);
  std::strcpy(other.nameVar, p.nameVar);
  other.file.open();
  EXPECT_EQ(errorCode(), ms::ErrCreatesDuplicateKey) << "the hook made every score 5";
  EXPECT_FALSE(other.file.isOpen());
  p.file.open();
  EXPECT_EQ(errorCode(), 0) << "the old declaration still opens it";
  EXPECT_EQ(p.idsInOrder(rectest::ByLevel), (std::vector<int>{3, 2, 1}));
  p.file.close();
  EXPECT_EQ(mstest::readFile(p.dbPath()), before);
}

TEST(Upgrade, AnUpgradeKilledHalfwayLeavesTheOldFile) {
  PersonFile p;
  threeOldPeople(p);
  const pid_t child = ::fork();
  if (child == 0) {
    ms::FileDecl decl = person2Decl();
    int seen = 0;
    decl.upgrade = [&](void*, std::string*) {
      // SIGKILL can't be caught, so no destructor or rollback runs in the child. It strikes at the
      // second of three records, when the first has already been through the hook.
      if (++seen == 2) ::kill(::getpid(), SIGKILL);
    };
    Person2File next(decl, p.nameVar);
    next.file.open();
    ::_exit(0);
  }
  int status;
  ::waitpid(child, &status, 0);
  // Without this check the test could pass for the wrong reason: a child whose open failed early
  // would reach _exit and leave the old file intact too.
  ASSERT_TRUE(WIFSIGNALED(status));
  p.file.open();
  ASSERT_EQ(errorCode(), 0) << ms::errorText();
  EXPECT_EQ(p.idsInOrder(rectest::ByLevel), (std::vector<int>{3, 2, 1}));
  p.file.close();
  // This time the declaration has no hook, so the upgrade can run to its end.
  Person2File next(person2Decl(), p.nameVar);
  next.file.open();
  EXPECT_EQ(errorCode(), 0) << "and the upgrade can run again";
}

TEST(Upgrade, IncompatibleLayoutsStayInvalidAndUntouched) {
  PersonFile p;
  threeOldPeople(p);
  const std::string before = mstest::readFile(p.dbPath());
  // Each entry spoils the declaration in one way, and the loop applies it to a fresh copy, so the
  // changes don't add up.
  struct Change {
    const char* what;
    std::function<void(ms::FileDecl&)> apply;
  } changes[] = {
      {"a number narrowed", [](ms::FileDecl& d) { d.fields[2].type = FieldType::Byte; d.fields[2].size = 1; }},
      {"a number not its type's width", [](ms::FileDecl& d) { d.fields[3].size = 3; }},
      {"a string become a number", [](ms::FileDecl& d) { d.fields[0].type = FieldType::Long; d.fields[0].size = 4; }},
      {"a field gone",
       [](ms::FileDecl& d) {
         // Without level, id moves from index 3 to 2. The keys are rewritten to match, so that the
         // missing field is the reason for the refusal and not a key pointing at the wrong one.
         d.fields.erase(d.fields.begin() + 1);
         d.keys = {{"byname", {0}, true}, {"byid", {2}, false}};
       }},
      {"the memo gone", [](ms::FileDecl& d) { d.memoSize = 0; }},
  };
  for (const Change& c : changes) {
    ms::FileDecl decl = rectest::personDecl();
    c.apply(decl);
    PersonFile other(decl);
    std::strcpy(other.nameVar, p.nameVar);
    other.file.open();
    EXPECT_EQ(errorCode(), ms::ErrInvalidRecordDeclaration) << c.what;
    EXPECT_FALSE(other.file.isOpen()) << c.what;
  }
  // This declaration upgrades the same kind of file when opened for writing, as the first test
  // shows; here only the read-only mode stands in the way.
  ms::FileDecl wider = person2Decl();
  Person2File reader(wider, p.nameVar);
  reader.file.open(ms::ReadOnlyDenyNone);
  EXPECT_EQ(errorCode(), ms::ErrInvalidRecordDeclaration) << "an opener that may not write";
  // Compared once, after all the refused opens, so it covers every change above and the read-only
  // opener.
  EXPECT_EQ(mstest::readFile(p.dbPath()), before);
}

}  // namespace
