// The full-text index: whole-token and phrase searches of declared columns,
// kept in step with every change, the shell's included.
#include <string>
#include <vector>

#include "tests/platform/records/recordFixture.h"

namespace {

using ms::errorCode;
using ms::RecordPointer;
using rectest::PersonFile;

constexpr int NameField = 0, LevelField = 1;

ms::FileDecl searchableDecl() {
  ms::FileDecl d = rectest::personDecl();
  d.fullText = {{NameField}, true};
  return d;
}

// Adds a person whose memo is `memo`; returns the record pointer.
RecordPointer addWithMemo(PersonFile& p, const std::string& name, int id, const std::string& memo) {
  p.fill(name, id);
  p.memo = memo;
  p.file.add();
  EXPECT_EQ(errorCode(), 0);
  return p.file.pointer();
}

TEST(FullText, FindsWholeTokensPhrasesAndColumnsNewestFirst) {
  PersonFile p(searchableDecl());
  rectest::createAndOpen(p);
  addWithMemo(p, "ann", 1, "the quick brown fox");
  addWithMemo(p, "bob", 2, "quick fox jumps");
  addWithMemo(p, "fox", 3, "lazy dog");
  addWithMemo(p, "Caf\x82", 4, "Caf\x82 au lait with M\x81ller");
  using Ids = std::vector<RecordPointer>;
  struct Case {
    std::string words;
    int field;
    bool phrase;
    Ids found;
  } cases[] = {
      {"fox", ms::AllColumns, false, {3, 2, 1}},
      {"FOX", ms::AllColumns, false, {3, 2, 1}},
      {"fox", ms::MemoOnly, false, {2, 1}},
      {"fox", NameField, false, {3}},
      {"quick fox", ms::AllColumns, false, {2, 1}},
      {"  quick\tfox ", ms::AllColumns, true, {2}},
      {"fo", ms::AllColumns, false, {}},
      {"caf\x82", ms::AllColumns, false, {4}},
      {"m\x81ller", ms::MemoOnly, false, {4}},
      {"caf", ms::AllColumns, false, {}},
      {"", ms::AllColumns, false, {}},
      {"!!!", ms::AllColumns, false, {}},
      // Query syntax in the user's words is only text.
      {"fox OR dog", ms::AllColumns, false, {}},
      {"fox\" OR \"dog", ms::AllColumns, false, {}},
      {"fox*", ms::AllColumns, false, {3, 2, 1}},
      {"NEAR(quick fox)", ms::AllColumns, false, {}},  // "near quick" and "fox"
      {"name:fox", ms::AllColumns, false, {}},
      {"'); DROP TABLE people; --", ms::AllColumns, false, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(p.file.search(c.words, c.field, c.phrase), c.found) << "'" << c.words << "'";
    EXPECT_EQ(errorCode(), 0) << "'" << c.words << "'";
  }
  EXPECT_EQ(p.file.records(), 4);
  p.file.search("fox", LevelField, false);
  EXPECT_EQ(errorCode(), ms::ErrUnknown) << "a column not indexed";
}

TEST(FullText, FollowsChangesDeletesAndTheShellsEdits) {
  PersonFile p(searchableDecl());
  rectest::createAndOpen(p);
  addWithMemo(p, "ann", 1, "red apples");
  const RecordPointer two = addWithMemo(p, "bob", 2, "green pears");
  p.memo = "ripe plums";
  p.file.put();
  EXPECT_EQ(p.file.search("pears", ms::AllColumns, false), std::vector<RecordPointer>{});
  EXPECT_EQ(p.file.search("plums", ms::AllColumns, false), std::vector<RecordPointer>{two});
  p.file.readMemo(false);
  p.fill("ann", 1);
  p.file.get(rectest::ById);
  std::memcpy(p.rec.name, "cyd     ", 8);
  p.file.put();  // the memo's words stay without the memo being read
  p.file.readMemo(true);
  EXPECT_EQ(p.file.search("apples cyd", ms::AllColumns, false), std::vector<RecordPointer>{1});
  p.file.del();
  EXPECT_EQ(p.file.search("apples", ms::AllColumns, false), std::vector<RecordPointer>{});
  p.file.close();

  if (!rectest::haveShell()) return;
  ASSERT_TRUE(rectest::shellRuns(p.dbPath(),
                                 "INSERT INTO people(name, level, score, id, memo) VALUES('dee', 0, 0, 9, 'blue figs');"
                                 "UPDATE people SET memo = 'black grapes' WHERE id = 2"));
  EXPECT_EQ(rectest::shell(p.dbPath(), "INSERT INTO people_fts(people_fts) VALUES('integrity-check');"
                                       "SELECT 'ok'"),
            "ok\n");
  p.file.open();
  EXPECT_EQ(p.file.search("figs", ms::MemoOnly, false), std::vector<RecordPointer>{3});
  EXPECT_EQ(p.file.search("grapes", ms::MemoOnly, false), std::vector<RecordPointer>{two});
  EXPECT_EQ(p.file.search("plums", ms::MemoOnly, false), std::vector<RecordPointer>{});
}

TEST(FullText, AFileWithoutTheIndexGetsItBuiltAndAMissingOneIsRebuilt) {
  PersonFile p;
  rectest::createAndOpen(p);
  addWithMemo(p, "ann", 1, "old words");
  p.file.close();
  PersonFile q(searchableDecl());
  std::strcpy(q.nameVar, p.nameVar);
  q.file.open();
  ASSERT_EQ(errorCode(), 0) << ms::errorText();
  EXPECT_EQ(q.file.search("words", ms::AllColumns, false), std::vector<RecordPointer>{1});
  q.file.close();

  if (!rectest::haveShell()) return;
  ASSERT_TRUE(rectest::shellRuns(p.dbPath(), "DROP TABLE people_fts"));
  q.file.open(ms::ReadWriteDenyAll);
  EXPECT_EQ(errorCode(), ms::ErrKeyFileMustBeRebuilt);
  q.file.build();
  ASSERT_EQ(errorCode(), 0) << ms::errorText();
  EXPECT_EQ(q.file.search("old", ms::AllColumns, false), std::vector<RecordPointer>{1});
  q.file.close();
  p.file.open();
  EXPECT_EQ(errorCode(), 0) << "and the declaration without it drops it again";
  EXPECT_EQ(rectest::shell(p.dbPath(), "SELECT count(*) FROM sqlite_master WHERE name LIKE 'people_fts%'"),
            "0\n");
}

}  // namespace
