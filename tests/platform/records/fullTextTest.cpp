// The full-text index: whole-token and phrase searches of declared columns,
// kept in step with every change, the shell's included, with adds indexed
// later.
#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/platform/records/recordFixture.h"

namespace {

using ms::errorCode;
using ms::RecordPointer;
using rectest::PersonFile;

// Positions of the fields in the declaration. The name goes into the full-text index below and the
// level doesn't, which makes it the column a search must refuse.
constexpr int NameField = 0, LevelField = 1;

ms::FileDecl searchableDecl() {
  ms::FileDecl d = rectest::personDecl();
  // Indexes the name column and, through the flag, the memo.
  d.fullText = {{NameField}, true};
  return d;
}

// Adds a person whose memo is `memo`; returns the record pointer.
RecordPointer addWithMemo(PersonFile& p, const std::string& name, int id, const std::string& memo) {
  p.fill(name, id);
  p.memo = memo;
  p.file.add();
  // EXPECT rather than ASSERT, since ASSERT returns without a value and can't be used in a
  // function that returns one.
  EXPECT_EQ(errorCode(), 0);
  return p.file.pointer();
}

// The engine's check that the index holds exactly the records' words.
bool indexMatchesRecords(PersonFile& p) {
  // With rank 1 the engine compares the index with the table it describes, not just with itself,
  // and raises an error on a difference. The check yields no rows, so the SELECT supplies the text
  // to compare. The shell opens the file on its own, so callers close it first; records still
  // waiting to be indexed would count as a difference.
  return rectest::shell(p.dbPath(),
                        "INSERT INTO people_fts(people_fts, rank) VALUES('integrity-check', 1);"
                        "SELECT 'ok'") == "ok\n";
}

// Records are numbered 1 to 4 as they are added, and matches come back highest first. All words
// must be present, in any of the searched columns: "quick fox" finds records 1 and 2, but as a
// phrase only 2, because "brown" stands between the words in 1. A high byte belongs to its token,
// so "caf" doesn't find the longer word.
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
  // The words that look like a DROP TABLE statement were searched as text, and the records are all
  // still there.
  EXPECT_EQ(p.file.records(), 4);
  // The level is a real field of the record, but the declaration doesn't index it, so the search
  // reports an error instead of an empty result.
  p.file.search("fox", LevelField, false);
  EXPECT_EQ(errorCode(), ms::ErrUnknown) << "a column not indexed";
}

TEST(FullText, FollowsChangesDeletesAndTheShellsEdits) {
  PersonFile p(searchableDecl());
  rectest::createAndOpen(p);
  addWithMemo(p, "ann", 1, "red apples");
  const RecordPointer two = addWithMemo(p, "bob", 2, "green pears");
  p.memo = "ripe plums";
  // The record just added is still the current one, so this put() changes bob's memo. The old
  // words must leave the index as the new ones enter it.
  p.file.put();
  EXPECT_EQ(p.file.search("pears", ms::AllColumns, false), std::vector<RecordPointer>{});
  EXPECT_EQ(p.file.search("plums", ms::AllColumns, false), std::vector<RecordPointer>{two});
  // From here get() leaves the memo unread, so the put() below has no memo text to hand to the
  // index.
  p.file.readMemo(false);
  p.fill("ann", 1);
  p.file.get(rectest::ById);
  // Fills all eight bytes of the name field, padding included and without a terminating zero.
  std::memcpy(p.rec.name, "cyd     ", 8);
  p.file.put();  // the memo's words stay without the memo being read
  p.file.readMemo(true);
  // One word comes from the untouched memo and the other from the new name: a match may spread
  // over the columns of a record.
  EXPECT_EQ(p.file.search("apples cyd", ms::AllColumns, false), std::vector<RecordPointer>{1});
  // Deletes record 1, which get() made current; the searches since then haven't moved that
  // position.
  p.file.del();
  EXPECT_EQ(p.file.search("apples", ms::AllColumns, false), std::vector<RecordPointer>{});
  p.file.close();

  // Returns instead of skipping, so that the checks above still count where there is no shell.
  if (!rectest::haveShell()) return;
  ASSERT_TRUE(rectest::shellRuns(p.dbPath(),
                                 "INSERT INTO people(name, level, score, id, memo) VALUES('dee', 0, 0, 9, 'blue figs');"
                                 "UPDATE people SET memo = 'black grapes' WHERE id = 2"));
  p.file.open();
  // Brings in the record the shell added. True means nothing is left to index, which the check
  // after the close relies on.
  EXPECT_TRUE(p.file.indexText(100));
  p.file.close();
  EXPECT_TRUE(indexMatchesRecords(p));
  p.file.open();
  // Record 1 is gone and 2 was the highest left, so the shell's new record got number 3.
  EXPECT_EQ(p.file.search("figs", ms::MemoOnly, false), std::vector<RecordPointer>{3});
  EXPECT_EQ(p.file.search("grapes", ms::MemoOnly, false), std::vector<RecordPointer>{two});
  EXPECT_EQ(p.file.search("plums", ms::MemoOnly, false), std::vector<RecordPointer>{});
}

// Adds wait for indexText() or a search; changes and deletes of records on
// either side of the indexed ones keep the index true, and a new record
// numbered where an indexed one was still reaches the index.
TEST(FullText, AddsAreIndexedLaterAndChangesOnEitherSideKeepTheIndexTrue) {
  PersonFile p(searchableDecl());
  rectest::createAndOpen(p);
  const char* fruit[] = {"apple", "banana", "cherry", "date"};
  for (int i = 0; i < 4; ++i) addWithMemo(p, "p" + std::to_string(i), i + 1, fruit[i]);
  // Takes in records 1 and 2 and returns false because 3 and 4 still wait. The changes below then
  // hit one record of each kind: 1 is rewritten and 2 deleted on the indexed side, 3 rewritten and
  // 4 deleted on the other.
  EXPECT_FALSE(p.file.indexText(2));
  EXPECT_EQ(errorCode(), 0);
  // Finds the record by its id, then replaces its memo. The memo is set after get(), which would
  // otherwise overwrite it with the stored one.
  auto rewrite = [&](int id, const std::string& memo) {
    p.fill("", id);
    p.file.get(rectest::ById);
    p.memo = memo;
    p.file.put();
    ASSERT_EQ(errorCode(), 0);
  };
  auto remove = [&](int id) {
    p.fill("", id);
    p.file.get(rectest::ById);
    p.file.del();
    ASSERT_EQ(errorCode(), 0);
  };
  rewrite(1, "apricot");    // indexed
  rewrite(3, "cranberry");  // not yet
  remove(2);
  remove(4);
  EXPECT_TRUE(p.file.indexText(10));
  remove(3);  // the highest record: the next add takes its number
  // Only record 1 is left, so this one becomes number 2, the number the deleted "banana" had while
  // it was indexed.
  addWithMemo(p, "elder", 5, "elderberry");
  // A limit of 0 indexes nothing and only asks whether records are waiting.
  EXPECT_FALSE(p.file.indexText(0));
  EXPECT_TRUE(p.file.indexText(10));
  p.file.close();
  if (rectest::haveShell()) {
    EXPECT_TRUE(indexMatchesRecords(p));
  }
  p.file.open();
  using Ids = std::vector<RecordPointer>;
  const std::pair<const char*, Ids> cases[] = {{"apricot", {1}}, {"apple", {}},  {"banana", {}},
                                               {"cranberry", {}}, {"date", {}}, {"elderberry", {2}}};
  for (const auto& [word, found] : cases) EXPECT_EQ(p.file.search(word, ms::MemoOnly, false), found) << word;
  addWithMemo(p, "fig", 6, "figs");
  // Record 3 isn't in the index yet, so the search must also look through the waiting records
  // themselves.
  EXPECT_EQ(p.file.search("figs", ms::MemoOnly, false), Ids{3}) << "found before it is indexed";
  EXPECT_FALSE(p.file.indexText(0)) << "a search leaves the index as it was";
  EXPECT_TRUE(p.file.indexText(1));
}

// Records the index does not hold yet are found and weighed exactly as
// they will be once indexed, whatever part of the file the index holds; the
// weights are the engine's own bm25 over its rarity of the phrase.
TEST(FullText, RecordsNotYetIndexedAreFoundAndWeighedAsOnceIndexed) {
  PersonFile p(searchableDecl());
  rectest::createAndOpen(p);
  // Longer than the longest token the engine keeps. The queries on it place the cut at 32768
  // bytes: 32768 x's followed by "yyy" still match, as both sides are cut there, while 32767 x's
  // are a different token.
  const std::string longToken(40000, 'x');
  const std::pair<const char*, std::string> people[] = {
      {"Fox", "the quick brown fox; the FOX again"},
      {"ann", "fox fox fox in a long, long text with many more words than the others have"},
      {"bob", "quick-fox jumps over the lazy dog"},
      {"Caf\x82", "caf\x82 au lait, M\x81ller's quick fox"},
      {"dee", "a a a b"},
      {"eve", longToken + " tail"},
      {"fox", ""},
      {"gus", "nothing \"to\" see"},
      {"hal", "afox xfox foxy, \x8e\x84nd fox\tFox"},  // the word inside others, a high byte first
  };
  for (size_t i = 0; i < std::size(people); ++i) addWithMemo(p, people[i].first, int(i) + 1, people[i].second);
  struct Query {
    std::string words;
    int field;
    bool phrase;
  } queries[] = {
      {"fox", ms::AllColumns, false},
      {"FOX quick", ms::AllColumns, false},
      {"fox", NameField, false},
      {"fox", ms::MemoOnly, false},
      {"quick fox", ms::AllColumns, true},
      {"a a", ms::MemoOnly, true},  // occurrences that overlap
      {"caf\x82 m\x81ller", ms::AllColumns, false},
      {"quick-fox", ms::AllColumns, false},
      {"m\x81ller's", ms::AllColumns, false},
      {"\"to\"", ms::AllColumns, false},
      {longToken.substr(0, 32768) + "yyy", ms::MemoOnly, false},  // the engine cuts tokens alike
      {longToken.substr(0, 32767), ms::MemoOnly, false},
      {"-- fox", ms::AllColumns, false},  // a word of no token holds nothing
      {"the", ms::AllColumns, false},
      {"\x8e\x84nd", ms::AllColumns, false},
      {"fox fox", ms::AllColumns, true},
      {std::string("quick\0fox", 9), ms::AllColumns, false},  // a NUL parts tokens as a blank does
  };
  struct Seen {
    std::vector<RecordPointer> found;
    ms::TextMatches ranked;
  };
  // Runs every query both ways, as a plain and as a ranked search, and keeps copies of the
  // results, so that the same questions can be compared at three stages of indexing.
  const auto look = [&] {
    std::vector<Seen> seen;
    for (const Query& q : queries) {
      seen.push_back({p.file.search(q.words, q.field, q.phrase), p.file.rankedSearch(q.words, q.field, q.phrase)});
      EXPECT_EQ(errorCode(), 0) << q.words.substr(0, 20);
    }
    return seen;
  };
  const std::vector<Seen> none = look();
  // Indexes the first three of the nine records, so the searches that follow must join results
  // from the index with results from the six waiting records.
  EXPECT_FALSE(p.file.indexText(3));
  const std::vector<Seen> part = look();
  EXPECT_TRUE(p.file.indexText(100));
  const std::vector<Seen> whole = look();
  for (size_t q = 0; q < std::size(queries); ++q)
    for (const std::vector<Seen>* before : {&none, &part}) {
      // The fully indexed results are the yardstick; those with no index and with part of one must
      // equal them in records, counts and weights.
      const Seen &a = (*before)[q], &b = whole[q];
      const std::string what = queries[q].words.substr(0, 20) + (before == &none ? ", none indexed" : ", part");
      EXPECT_EQ(a.found, b.found) << what;
      EXPECT_EQ(a.ranked.records, b.ranked.records) << what;
      EXPECT_EQ(a.ranked.holding, b.ranked.holding) << what;
      // Must stop the test on a mismatch, because the loop below indexes both lists with the
      // length of the first.
      ASSERT_EQ(a.ranked.found.size(), b.ranked.found.size()) << what;
      for (size_t i = 0; i < a.ranked.found.size(); ++i) {
        EXPECT_EQ(a.ranked.found[i].pointer, b.ranked.found[i].pointer) << what;
        EXPECT_EQ(a.ranked.found[i].weights.size(), b.ranked.found[i].weights.size()) << what;
        for (size_t w = 0; w < a.ranked.found[i].weights.size(); ++w)
          EXPECT_DOUBLE_EQ(a.ranked.found[i].weights[w], b.ranked.found[i].weights[w]) << what;
      }
    }
  using Ids = std::vector<RecordPointer>;
  // Record 7 matches by its name alone and 9 by the separate words at its end, not by "afox",
  // "xfox" or "foxy".
  EXPECT_EQ(whole[0].found, (Ids{9, 7, 4, 3, 2, 1}));
  // As a phrase, "quick fox" matches "quick-fox" in record 3, since punctuation only parts tokens.
  // Record 1 has "brown" between the two words.
  EXPECT_EQ(whole[4].found, (Ids{4, 3}));
  EXPECT_EQ(whole[5].found, (Ids{5}));
  EXPECT_EQ(whole[10].found, (Ids{6}));
  EXPECT_EQ(whole[11].found, Ids{});
  // The word "--" has no token, so no record can hold it, and as all words are required the search
  // finds nothing even though "fox" is there.
  EXPECT_EQ(whole[12].found, Ids{});
  EXPECT_EQ(whole[14].found, Ids{9});
  // The phrase must lie within one column: records 1 and 7 have "fox" as their name but no two in
  // a row in the memo.
  EXPECT_EQ(whole[15].found, (Ids{9, 2}));
  // A single word with a separator inside acts as a phrase even when no phrase was asked for, so
  // record 1, which has both parts but not side by side, is left out.
  EXPECT_EQ(whole[16].found, (Ids{4, 3}));

  if (!rectest::haveShell()) return;
  p.file.close();
  // The results are copies held in whole, so they can still be used after the file is closed for
  // the shell.
  const ms::TextMatches& fox = whole[4].ranked;
  // The engine's rarity of a phrase held by n of N records. Here N = 9 and n = 2, so it is log((9
  // - 2 + 0.5) / (2 + 0.5)) = log(3), about 1.1. A phrase held by more than half the records would
  // give a negative value, for which the engine puts in a tiny constant, and the product below
  // wouldn't match.
  const double n = double(fox.holding[0]), rarity = std::log((double(fox.records) - n + 0.5) / (n + 0.5));
  ASSERT_GT(rarity, 0) << "rare enough for the engine to weigh it";
  std::string expected;
  for (const ms::TextMatches::Found& f : fox.found) {
    char line[64];
    // The ranked search gives weights without the rarity, so it is multiplied in here. The single
    // phrase has a single weight, at index 0.
    std::snprintf(line, sizeof line, "%lld|%.6f\n", static_cast<long long>(f.pointer), f.weights[0] * rarity);
    expected += line;
  }
  // The engine's bm25 is negative for better matches, hence the minus sign. Ordering by rowid fits
  // the ranked matches, which run upwards from the lowest record, while search() lists the highest
  // first.
  EXPECT_EQ(rectest::shell(p.dbPath(), "SELECT rowid, printf('%.6f', -bm25(people_fts)) FROM people_fts "
                                       "WHERE people_fts MATCH '\"quick fox\"' ORDER BY rowid"),
            expected);
}

// Another connection indexes a file its opener keeps open, which reads and
// writes on meanwhile; a stop leaves the rest to the opener's own indexing.
TEST(FullText, AFileOpenElsewhereIsIndexedApartAndAStopLeavesTheRest) {
  PersonFile p(searchableDecl());
  rectest::createAndOpen(p);
  for (int i = 0; i < 30; ++i) addWithMemo(p, "p" + std::to_string(i), i + 1, "word" + std::to_string(i));
  // Already set when the call begins, so the indexing must give up before doing any work and
  // return false.
  const std::atomic<bool> stop{true};
  EXPECT_FALSE(ms::RecordFile::indexTextApart(searchableDecl(), p.nameVar, 10, stop));
  EXPECT_FALSE(p.file.indexText(0)) << "a stop before the first slice indexes nothing";
  const std::atomic<bool> go{false};
  // The file stays open in p all along. A second RecordFile on it would be refused in the same
  // process, but this call works beside the opener.
  EXPECT_TRUE(ms::RecordFile::indexTextApart(searchableDecl(), p.nameVar, 10, go));
  EXPECT_TRUE(p.file.indexText(0)) << "the opener finds every record indexed";
  using Ids = std::vector<RecordPointer>;
  // The names and memos count from 0 and the records from 1, so "word7" is in record 8.
  EXPECT_EQ(p.file.search("word7", ms::MemoOnly, false), Ids{8});
  addWithMemo(p, "late", 31, "late");
  EXPECT_EQ(p.file.search("late", ms::MemoOnly, false), Ids{31}) << "the opener still writes";
  EXPECT_TRUE(p.file.indexText(10));
  p.file.close();
  if (rectest::haveShell()) {
    EXPECT_TRUE(indexMatchesRecords(p));
  }
}

// A file whose triggers indexed every add keeps its index: the open swaps
// the triggers and counts every record as indexed.
TEST(FullText, AFileThatIndexedEveryAddKeepsItsIndex) {
  SKIP_WITHOUT_SHELL();
  PersonFile p(searchableDecl());
  rectest::createAndOpen(p);
  addWithMemo(p, "ann", 1, "old words");
  addWithMemo(p, "bob", 2, "more words");
  // Completes the index first, since the older layout set up below stands for a file in which no
  // record is waiting.
  EXPECT_TRUE(p.file.indexText(10));
  p.file.close();
  // The triggers and layout such a file was written with.
  ASSERT_TRUE(rectest::shellRuns(
      p.dbPath(),
      "DROP TRIGGER people_fts_delete; DROP TRIGGER people_fts_change;"
      "CREATE TRIGGER \"people_fts_add\" AFTER INSERT ON \"people\" BEGIN INSERT INTO \"people_fts\"(rowid, "
      "\"name\", \"memo\") VALUES(new.\"recno\", new.\"name\", new.\"memo\"); END;"
      "CREATE TRIGGER \"people_fts_delete\" AFTER DELETE ON \"people\" BEGIN INSERT INTO \"people_fts\"("
      "\"people_fts\", rowid, \"name\", \"memo\") VALUES('delete', old.\"recno\", old.\"name\", "
      "old.\"memo\"); END;"
      "CREATE TRIGGER \"people_fts_change\" AFTER UPDATE OF \"recno\", \"name\", \"memo\" ON \"people\" "
      "BEGIN INSERT INTO \"people_fts\"(\"people_fts\", rowid, \"name\", \"memo\") VALUES('delete', "
      "old.\"recno\", old.\"name\", old.\"memo\"); INSERT INTO \"people_fts\"(rowid, \"name\", \"memo\") "
      "VALUES(new.\"recno\", new.\"name\", new.\"memo\"); END;"
      "UPDATE mailsift_meta SET value = replace(value, '; indexed later', '') WHERE name = 'layout';"
      "DELETE FROM mailsift_meta WHERE name = 'indexed';"
      "INSERT INTO people(name, level, score, id, memo) VALUES('cyd', 0, 0, 3, 'last words')"));
  // The shell's last statement added record 3 after the add trigger was in place, so the trigger
  // indexed it. The removed "indexed" entry leaves the open to work out for itself that all three
  // records are in the index.
  p.file.open();
  ASSERT_EQ(errorCode(), 0) << ms::errorText();
  EXPECT_TRUE(p.file.upgraded());
  // A limit of 10 would index three waiting records and return true as well, so the integrity
  // check further down is what would show a record indexed twice.
  EXPECT_TRUE(p.file.indexText(10)) << "nothing was left to index";
  addWithMemo(p, "dee", 4, "new words");
  // Record 4 was added after the upgrade and is found while still waiting, together with the three
  // indexed under the old triggers.
  EXPECT_EQ(p.file.search("words", ms::MemoOnly, false), (std::vector<RecordPointer>{4, 3, 2, 1}));
  EXPECT_TRUE(p.file.indexText(10));
  p.file.close();
  EXPECT_TRUE(indexMatchesRecords(p));
  EXPECT_EQ(rectest::shell(p.dbPath(), "SELECT count(*) FROM sqlite_master WHERE name = 'people_fts_add'"),
            "0\n")
      << "no trigger runs on an add";
}

TEST(FullText, AFileWithoutTheIndexGetsItBuiltAndAMissingOneIsRebuilt) {
  PersonFile p;
  rectest::createAndOpen(p);
  addWithMemo(p, "ann", 1, "old words");
  p.file.close();
  PersonFile q(searchableDecl());
  // Points the second object at the first one's file, so the same records are opened under a
  // declaration that wants the index.
  std::strcpy(q.nameVar, p.nameVar);
  q.file.open();
  ASSERT_EQ(errorCode(), 0) << ms::errorText();
  EXPECT_EQ(q.file.search("words", ms::AllColumns, false), std::vector<RecordPointer>{1});
  // Only one object in the process may have the file open, so each is closed before the other
  // opens it.
  q.file.close();

  if (!rectest::haveShell()) return;
  ASSERT_TRUE(rectest::shellRuns(p.dbPath(), "DROP TABLE people_fts"));
  // Opened alone because build() needs exclusive access. An index that was there and has vanished
  // is reported as damage, unlike one the file never had, which the open above built by itself.
  q.file.open(ms::ReadWriteDenyAll);
  EXPECT_EQ(errorCode(), ms::ErrKeyFileMustBeRebuilt);
  q.file.build();
  ASSERT_EQ(errorCode(), 0) << ms::errorText();
  EXPECT_EQ(q.file.search("old", ms::AllColumns, false), std::vector<RecordPointer>{1});
  q.file.close();
  p.file.open();
  EXPECT_EQ(errorCode(), 0) << "and the declaration without it drops it again";
  // The pattern also covers the tables the engine keeps behind the index and its triggers, whose
  // names begin the same way, so 0 means that no part of it remains.
  EXPECT_EQ(rectest::shell(p.dbPath(), "SELECT count(*) FROM sqlite_master WHERE name LIKE 'people_fts%'"),
            "0\n");
}

}  // namespace
