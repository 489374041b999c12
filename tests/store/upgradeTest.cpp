// Files written by the first version of the program open in this one,
// upgraded in place with nothing lost.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

#include "platform/records/fileError.h"
#include "platform/text/text.h"
#include "store/mailStore.h"
#include "store/messageCursor.h"
#include "store/records.h"
#include "store/threads.h"
#include "tests/support/sqliteShell.h"
#include "tests/support/storeOpener.h"
#include "tests/support/tempDir.h"

namespace {

using ms::FieldType;

// The layouts as the first version declared them.
#pragma pack(push, 1)
struct OldCon {
  uint8_t NUM;
  char NAME[13];
};
struct OldQwk {
  // Two-digit year, month and day as text. The packed fields add up to 90 bytes.
  char DATE[6];
  int32_t TIME;
  char SUBJECT[25];
  // A name of up to 25 characters is split into 12 and 13, and only the first part takes part in a
  // key.
  char FROMKEY[12];
  char FROMREST[13];
  char TOKEY[12];
  char TOREST[13];
  char NEWFLAG[1];
  uint8_t BBS;
  // One byte, so 177 fits only because it is unsigned.
  uint8_t CONFERENCE;
  int16_t MSGNUM;
};
#pragma pack(pop)

// The numbers in a key are positions in the field list above it: {0} is "num" and {1} is "name".
// Reordering the fields would silently change the keys.
const ms::FileDecl OldConDecl{
    "CON", sizeof(OldCon),
    {{"num", FieldType::Byte, offsetof(OldCon, NUM), 1}, {"name", FieldType::String, offsetof(OldCon, NAME), 13}},
    {{"key", {0}, false}, {"byname", {1}, false}},
    0, true, true};

// Keys name fields by position here too: {2, 0} is subject then date, {3, 0} is fromkey then date.
// SetUp adds two records with the same subject, names and date, so all four keys must accept
// duplicates.
const ms::FileDecl OldQwkDecl{
    "QWK", sizeof(OldQwk),
    {{"date", FieldType::String, offsetof(OldQwk, DATE), 6},
     {"time", FieldType::Long, offsetof(OldQwk, TIME), 4},
     {"subject", FieldType::String, offsetof(OldQwk, SUBJECT), 25},
     {"fromkey", FieldType::String, offsetof(OldQwk, FROMKEY), 12},
     {"fromrest", FieldType::String, offsetof(OldQwk, FROMREST), 13},
     {"tokey", FieldType::String, offsetof(OldQwk, TOKEY), 12},
     {"torest", FieldType::String, offsetof(OldQwk, TOREST), 13},
     {"newflag", FieldType::String, offsetof(OldQwk, NEWFLAG), 1},
     {"bbs", FieldType::Byte, offsetof(OldQwk, BBS), 1},
     {"conference", FieldType::Byte, offsetof(OldQwk, CONFERENCE), 1},
     {"msgnum", FieldType::Short, offsetof(OldQwk, MSGNUM), 2}},
    {{"key", {2, 0}, true}, {"bydate", {0}, true}, {"bymsgfrom", {3, 0}, true}, {"bymsgto", {5, 0}, true}},
    1, true, true};

// N is deduced from the array, so the field's width travels with it. A plain char pointer does not
// compile here.
template <size_t N>
void put(char (&field)[N], const std::string& value) {
  ms::text::assign(field, value);
}

class UpgradeTest : public ::testing::Test {
 protected:
  // Runs before each test of the fixture and leaves both old files closed on disk. A fatal failure
  // here keeps the test body from running.
  void SetUp() override {
    OldCon con{};
    const std::string conName = dir.path() + "/qwk4con";
    ms::RecordFile cons(OldConDecl, &con, nullptr, conName.c_str());
    ASSERT_TRUE(mstest::openOrCreate(cons));
    // The record file was given the address of `con`, so add() takes its values from this
    // variable. Set the fields first, then add.
    con.NUM = 1;
    // Exactly 13 characters, which fills the field with no room for a terminator. A reader that
    // expects one would lose or overrun the last letter.
    put(con.NAME, "DOVE-NET SYNC");
    cons.add();
    cons.close();

    OldQwk q{};
    std::string memo;
    // The 001 matches the conference number 1 stored above, and the store finds this file through
    // messages(1).
    const std::string name = dir.path() + "/qwk4001";
    ms::RecordFile file(OldQwkDecl, &q, &memo, name.c_str());
    ASSERT_TRUE(mstest::openOrCreate(file));
    // Fills the shared record `q` and memo, then adds them as one record. The ASSERT inside
    // returns from the lambda only, so the adds after a failed one still run, but the failure is
    // recorded as fatal.
    auto add = [&](const std::string& date, const std::string& subject, const std::string& text) {
      // Spaces make the text fields not set below blank, such as FROMREST and TOREST. They also
      // fill the integers with 0x20 bytes, so every number must be assigned after this line.
      std::memset(&q, ' ', sizeof q);
      put(q.DATE, date);
      q.TIME = 4524001;
      put(q.SUBJECT, subject);
      put(q.FROMKEY, "SYSOP");
      put(q.TOKEY, "ALL");
      q.NEWFLAG[0] = '*';
      q.BBS = 1;
      q.CONFERENCE = 177;
      q.MSGNUM = 0;
      memo = text;
      file.add();
      ASSERT_EQ(ms::errorCode(), ms::ErrNone);
    };
    // Rows of 76 columns without line ends: a full row runs into the next.
    add("990101", "Old one", ms::text::pad("From 1999", 76) + std::string(76, 'x') + ms::text::pad("\x1B[1mnext", 76));
    // A message of 250 lines, split into a full record and the rest.
    std::string first, rest;
    // 200 rows of 76 characters make 15200 in the first record, and the other 50 rows make 3800 in
    // the second. No line end marks the border between them.
    for (int i = 1; i <= 200; ++i) first += ms::text::pad("line " + std::to_string(i), 76);
    for (int i = 201; i <= 250; ++i) rest += ms::text::pad("line " + std::to_string(i), 76);
    add("260105", "Long one", first);
    // Same date, subject and names as the record before, added directly after it, so the two can
    // be recognised as one message.
    add("260105", "Long one", rest);
    // As stored text "000229" sorts before "990101", although 2000 comes after 1999. This record
    // shows whether the upgrade gives the two-digit years their century before sorting.
    add("000229", "New one", ms::text::pad("From 2000", 76));
    file.close();
  }

  mstest::TempDir dir;
};

// Works on the files from SetUp: four message records go in and three messages must come out, in
// true date order.
TEST_F(UpgradeTest, OldFilesOpenWithEveryMessageAndTheirFullNames) {
  ms::store::MailStore store(dir.path() + "/", mstest::openOrCreate);
  const auto conferences = store.conferences();
  ASSERT_EQ(conferences.size(), 1u);
  EXPECT_EQ(conferences[0].name, "DOVE-NET SYNC");
  ms::store::MessageFile* file = store.messages(1);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->count(), 3);  // the split message is one again
  ms::store::MessageCursor cursor(*file, ms::store::Order::Date);
  std::vector<ms::store::Message> order;
  // The cursor supplies only the order, and each message is read in full through its pointer.
  // SIZE_MAX asks for everything in one page.
  for (const ms::store::Message& m : cursor.page(SIZE_MAX)) order.push_back(file->read(m.pointer).value());
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0].subject, "Old one");
  EXPECT_EQ(order[0].year, 1999);
  // The padding after each row is gone and a line end stands between rows, even after the row of
  // 76 x's, which had no space to mark its end. The escape sequence passes through unchanged.
  EXPECT_EQ(order[0].text, "From 1999\n" + std::string(76, 'x') + "\n\x1B[1mnext");
  EXPECT_EQ(order[1].subject, "New one");
  EXPECT_EQ(order[1].year, 2000);
  EXPECT_EQ(order[2].subject, "Long one");
  std::string lines = "line 1";
  for (int i = 2; i <= 250; ++i) lines += "\nline " + std::to_string(i);
  EXPECT_EQ(order[2].text, lines);
  EXPECT_EQ(order[2].conference, 177);
  EXPECT_TRUE(order[2].isNew);
}

// A reply file whose text is rows of 76 columns: its replies come back as lines.
TEST(ReplyTextUpgrade, RowsBecomeLines) {
  mstest::TempDir dir;
  {
    // Today's declaration with another memo size, so the records match the current layout and only
    // the memo setting differs. The enclosing block destroys this file object before the store
    // opens the same file.
    ms::FileDecl old = ms::store::repDecl();
    old.memoSize = 1;
    ms::store::RepRecord r;
    std::memset(&r, ' ', sizeof r);
    r.NUM = 1;
    r.BBS = r.CONFERENCE = 1;
    std::string memo = ms::text::pad(" RS> quoted", 76) + std::string(76, 'y') + ms::text::pad("My answer", 76);
    const std::string name = dir.path() + "/qwk4rep";
    ms::RecordFile file(old, &r, &memo, name.c_str());
    ASSERT_TRUE(mstest::openOrCreate(file));
    file.add();
    ASSERT_EQ(ms::errorCode(), ms::ErrNone);
  }
  ms::store::MailStore store(dir.path() + "/", mstest::openOrCreate);
  const auto replies = store.replies();
  ASSERT_EQ(replies.size(), 1u);
  // Only trailing spaces are padding: the space before "RS>" belongs to the quote and must stay.
  EXPECT_EQ(replies[0].text, " RS> quoted\n" + std::string(76, 'y') + "\nMy answer");
}

// A message file of the version whose triggers indexed every add keeps its
// index: the open swaps the triggers, nothing waits to be indexed, and
// every message is found.
TEST(FullTextUpgrade, AMessageFileThatIndexedEveryAddKeepsItsIndex) {
  if (!mstest::haveSqliteShell()) GTEST_SKIP() << "the sqlite3 shell is not installed";
  mstest::TempDir dir;
  const std::string db = dir.path() + "/qwk4001.db";
  {
    // Builds a file with today's layout first. The block closes the store before the shell
    // rewrites the same database.
    ms::store::MailStore store(dir.path() + "/", mstest::openOrCreate);
    auto conference = store.conferenceFor("General", 1, 1);
    ms::store::MessageFile* file = store.messages(conference->number);
    for (int i = 0; i < 3; ++i) {
      ms::store::Message m;
      m.board = 1;
      m.conference = 1;
      m.number = i + 1;
      m.subject = "Walrus " + std::to_string(i);
      m.from = "Sender";
      m.to = "All";
      m.text = ms::text::pad("tusks and whiskers", 76);
      ASSERT_EQ(file->add(m, false), ms::store::MessageFile::AddResult::Added);
    }
    // True means that nothing is left to index, so all three messages are in the index before its
    // triggers are replaced.
    ASSERT_TRUE(file->indexText(10));
  }
  const std::string columns = "\"fullsubject\", \"fullfrom\", \"fullto\", \"memo\"";
  // Lists the same columns as `columns`, each qualified by the trigger's row name: values("new")
  // begins new."fullsubject", new."fullfrom". Both lists must keep the same order, since the SQL
  // pairs them by position.
  auto values = [](const char* row) {
    std::string v;
    for (const char* c : {"fullsubject", "fullfrom", "fullto", "memo"})
      v += std::string(v.empty() ? "" : ", ") + row + ".\"" + c + "\"";
    return v;
  };
  bool ok = false;
  // Turns the file back into the earlier form: triggers that index on every insert, delete and
  // change, and meta rows without the later marks. FTS5's 'delete' command needs the values that
  // were indexed, so the triggers pass the old row, and the change trigger removes the old entry
  // before adding the new one.
  mstest::sqliteShell(
      db,
      "DROP TRIGGER qwk_fts_delete; DROP TRIGGER qwk_fts_change;"
      "CREATE TRIGGER \"qwk_fts_add\" AFTER INSERT ON \"qwk\" BEGIN INSERT INTO \"qwk_fts\"(rowid, " +
          columns + ") VALUES(new.\"recno\", " + values("new") + "); END;"
          "CREATE TRIGGER \"qwk_fts_delete\" AFTER DELETE ON \"qwk\" BEGIN INSERT INTO \"qwk_fts\"("
          "\"qwk_fts\", rowid, " + columns + ") VALUES('delete', old.\"recno\", " + values("old") +
          "); END;"
          "CREATE TRIGGER \"qwk_fts_change\" AFTER UPDATE OF \"recno\", " + columns +
          " ON \"qwk\" BEGIN INSERT INTO \"qwk_fts\"(\"qwk_fts\", rowid, " + columns +
          ") VALUES('delete', old.\"recno\", " + values("old") + "); INSERT INTO \"qwk_fts\"(rowid, " +
          columns + ") VALUES(new.\"recno\", " + values("new") + "); END;"
          "UPDATE mailsift_meta SET value = replace(value, '; indexed later', '') WHERE name = 'layout';"
          "DELETE FROM mailsift_meta WHERE name = 'indexed';",
      &ok);
  // If the script failed, the file would still have today's form and the checks below would not
  // exercise the upgrade.
  ASSERT_TRUE(ok);
  {
    ms::store::MailStore store(dir.path() + "/", mstest::openOrCreate);
    ms::store::MessageFile* file = store.messages(1);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->upgraded());
    EXPECT_TRUE(file->indexText(0)) << "nothing waits: the old index is whole";
    ms::store::SearchQuery query;
    // This word occurs only in the message text, so the three hits come from the memo column and
    // not from the subjects.
    query.words = "whiskers";
    EXPECT_EQ(store.search(query).hits.size(), 3u);
  }
  // With rank 1, FTS5's integrity check also compares the index with the content table. It prints
  // nothing on success, so the whole output is the count of old add triggers, which must be zero.
  EXPECT_EQ(mstest::sqliteShell(db, "INSERT INTO qwk_fts(qwk_fts, rank) VALUES('integrity-check', 1);"
                                    "SELECT count(*) FROM sqlite_master WHERE name = 'qwk_fts_add'"),
            "0\n");
}

// A settings file of the layout that ends before `cut`, holding a few values.
void writeOldSettings(const mstest::TempDir& dir, size_t cut) {
  // `cut` is the offset of the first field that the old layout lacks, which makes it the old
  // record's size as well.
  ms::FileDecl oldDecl = ms::store::cfgDecl();
  oldDecl.recordSize = static_cast<uint16_t>(cut);
  // Keys refer to fields by position, so this works only while the dropped fields are the last in
  // the list and no key uses them.
  std::erase_if(oldDecl.fields, [&](const ms::RecordFieldDecl& f) { return f.offset >= cut; });
  ms::store::CfgRecord cfg{};
  const std::string name = dir.path() + "/qwk4cfg";
  ms::RecordFile file(oldDecl, &cfg, nullptr, name.c_str());
  ASSERT_TRUE(mstest::openOrCreate(file));
  cfg.SYSID = 1;
  put(cfg.CONFNAME, "FIDONEWS");
  cfg.CONFNUM = 3;
  put(cfg.UNZIPPGM, "unzip");
  put(cfg.REPLYDIR, "/home/caller/up");
  file.add();
  ASSERT_EQ(ms::errorCode(), ms::ErrNone);
}

}  // namespace

// Settings files of the layouts before the packet folder and before the
// read-mark rule were kept: what they hold stays, the all-conferences choice
// included; the new fields start blank (opening reads) and are kept once set.
TEST(SettingsUpgrade, AnOldSettingsFileKeepsWhatItHolds) {
  for (size_t cut : {offsetof(ms::store::CfgRecord, PACKETDIR), offsetof(ms::store::CfgRecord, READMARK)}) {
    // A new directory for each layout, so the second pass does not open the file upgraded by the
    // first.
    mstest::TempDir dir;
    writeOldSettings(dir, cut);
    {
      ms::store::MailStore store(dir.path() + "/", mstest::openOrCreate);
      ms::store::Settings s = store.settings();
      EXPECT_FALSE(s.allConferences) << cut;
      EXPECT_EQ(s.conferenceName, "FIDONEWS") << cut;
      EXPECT_EQ(s.lastConference, 3) << cut;
      EXPECT_EQ(s.unzipProgram, "unzip") << cut;
      EXPECT_EQ(s.replyFolder, "/home/caller/up") << cut;
      // Blank for either cut: the field was absent from the old layout or was written from the
      // zeroed record.
      EXPECT_EQ(s.packetFolder, "") << cut;
      EXPECT_FALSE(s.onlyOkMarksRead) << cut;
      s.packetFolder = "/home/caller/Downloads";
      s.onlyOkMarksRead = true;
      ASSERT_TRUE(store.saveSettings(s));
    }
    // The first store is gone by now, so these values come from the file and show that the
    // upgraded layout really keeps the new fields.
    ms::store::MailStore store(dir.path() + "/", mstest::openOrCreate);
    EXPECT_EQ(store.settings().packetFolder, "/home/caller/Downloads") << cut;
    EXPECT_TRUE(store.settings().onlyOkMarksRead) << cut;
    EXPECT_EQ(store.settings().conferenceName, "FIDONEWS") << cut;
  }
}

namespace {

// A layout of a version before fields were added at its end: today's
// without them.
ms::FileDecl withoutLast(const ms::FileDecl& now, size_t size, size_t fields, size_t keys) {
  // `size` must be the offset of the first dropped field, and `fields` and `keys` count what is
  // cut from the ends of the lists. Neither count may exceed its list, since the subtraction is
  // unsigned.
  ms::FileDecl d = now;
  d.recordSize = static_cast<uint16_t>(size);
  d.fields.resize(d.fields.size() - fields);
  d.keys.resize(d.keys.size() - keys);
  return d;
}

// The store's conference 1 (number 5 on board 1), its message file written
// in `layout` with `messages`, each of the text "Text".
void messagesOfLayout(const std::string& dir, const ms::FileDecl& layout,
                      const std::vector<ms::store::Message>& messages) {
  {
    // Creates the conference that messages(1) looks up later, and closes the store before the
    // message file is written beside it.
    ms::store::MailStore s(dir + "/", mstest::openOrCreate);
    ASSERT_TRUE(s.conferenceFor("GENERAL", 1, 5));
  }
  ms::store::QwkRecord q{};
  std::string memo = "Text";
  const std::string name = dir + "/qwk4001";
  ms::RecordFile file(layout, &q, &memo, name.c_str());
  ASSERT_TRUE(mstest::openOrCreate(file));
  for (const ms::store::Message& m : messages) {
    // Fills a whole current record. The fields beyond the old layout's record size are not
    // declared in `layout`.
    ms::store::messageToRecord(m, q);
    file.add();
    ASSERT_EQ(ms::errorCode(), ms::ErrNone);
  }
  file.close();
}

// Board 1 and conference 5 match the conference that messagesOfLayout creates. The time is the
// same for all, so the day alone decides the date order.
ms::store::Message messageOn(int day, long number, const std::string& subject) {
  ms::store::Message m;
  m.year = 2026, m.month = 1, m.day = day, m.time = 1;
  m.board = 1, m.conference = 5, m.number = number, m.subject = subject;
  return m;
}

TEST(LinksUpgrade, MessagesOfTheLayoutBeforeKeepTheirReplyNumbersAndThread) {
  mstest::TempDir dir;
  ms::store::Message answer = messageOn(2, 101, "Re: Picnic");
  answer.replyTo = 100;
  // The layout before without the tag and the width.
  messagesOfLayout(dir.path(), withoutLast(ms::store::qwkDecl(), offsetof(ms::store::QwkRecord, MSGID), 4, 1),
                   {messageOn(1, 100, "Picnic"), answer});

  ms::store::MailStore s(dir.path() + "/", mstest::openOrCreate);
  ms::store::MessageFile* messages = s.messages(1);
  ASSERT_NE(messages, nullptr);
  EXPECT_TRUE(messages->upgraded());
  ms::store::Message linked;
  linked.year = 2026, linked.month = 1, linked.day = 3, linked.time = 1;
  linked.board = 1, linked.conference = 5, linked.number = 102, linked.subject = "Picnic photos";
  linked.messageId = "<102@b>";
  ASSERT_EQ(messages->add(linked, false), ms::store::MessageFile::AddResult::Added);
  // Reuses the message added above, so its own id has to be cleared. The subject "Them" resembles
  // no other, which leaves the In-Reply-To id as the link to its parent.
  linked.day = 4, linked.number = 103, linked.subject = "Them", linked.messageId = "", linked.inReplyTo = "<102@b>";
  ASSERT_EQ(messages->add(linked, false), ms::store::MessageFile::AddResult::Added);
  ms::store::Threads threads;
  ASSERT_TRUE(threads.build(*messages));
  std::vector<std::string> tree;
  // One dot for each level of depth, so ".Them" is a direct answer to the entry above it.
  for (const auto& e : threads.entries()) tree.push_back(std::string(e.depth, '.') + e.message.subject);
  EXPECT_EQ(tree, (std::vector<std::string>{"Picnic", ".Re: Picnic", "Picnic photos", ".Them"}));
  EXPECT_EQ(threads.entries()[1].message.messageId, "");
}

// The layout before the sort date and the tag compared as stored, the tag
// key left out the untagged messages and the Message-ID lost its key.
TEST(KeysUpgrade, MessagesOfTheLayoutBeforeKeepTheirDateOrderAndTags) {
  mstest::TempDir dir;
  ms::FileDecl before = ms::store::qwkDecl();
  for (ms::RecordFieldDecl& f : before.fields) f.exact = false;
  for (ms::KeyDecl& k : before.keys) k.sparse = false;
  before.keys.insert(before.keys.end() - 1, {"bymsgid", {17}, true});  // on msgid
  // Written in the order day 3, 1, 2, so reading by date gives the right result only if the date
  // key is sorted, not if records come in file order.
  std::vector<ms::store::Message> written = {messageOn(3, 3, "Third"), messageOn(1, 1, "First"),
                                             messageOn(2, 2, "Second")};
  written[1].tagged = written[2].tagged = true;
  // Gives the old Message-ID key a real value to hold before the upgrade drops that key.
  written[2].messageId = "<2@b>";
  messagesOfLayout(dir.path(), before, written);
  const std::string name = dir.path() + "/qwk4001";

  ms::store::MailStore s(dir.path() + "/", mstest::openOrCreate);
  ms::store::MessageFile* messages = s.messages(1);
  ASSERT_NE(messages, nullptr);
  EXPECT_TRUE(messages->upgraded());
  ms::store::MessageCursor byDate(*messages, ms::store::Order::Date);
  std::vector<std::string> subjects;
  for (const ms::store::Message& m : byDate.page(5)) subjects.push_back(m.subject);
  EXPECT_EQ(subjects, (std::vector<std::string>{"First", "Second", "Third"}));
  const auto tagged = messages->tagged();
  ASSERT_TRUE(tagged);
  subjects.clear();
  for (const ms::store::Message& m : *tagged) subjects.push_back(m.subject);
  EXPECT_EQ(subjects, (std::vector<std::string>{"First", "Second"}));
  // The shell is needed only to look inside the database, so the checks above still count where it
  // is not installed.
  if (mstest::haveSqliteShell()) {
    EXPECT_EQ(mstest::sqliteShell(name + ".db", "PRAGMA integrity_check; SELECT count(*) FROM sqlite_master "
                                                "WHERE name = 'qwk_bymsgid'"),
              "ok\n0\n");
  }
}

TEST(LinksUpgrade, RepliesOfTheLayoutBeforeOpenWithoutAParentId) {
  mstest::TempDir dir;
  const ms::FileDecl before = withoutLast(ms::store::repDecl(), offsetof(ms::store::RepRecord, PARENTID), 1, 0);
  ms::store::RepRecord r{};
  std::string memo = "Yes.";
  const std::string name = dir.path() + "/qwk4rep";
  {
    ms::RecordFile file(before, &r, &memo, name.c_str());
    ASSERT_TRUE(mstest::openOrCreate(file));
    // Done after the open and before the values are set. Numeric fields would otherwise hold 0x20
    // bytes, which is why the next line assigns them one by one.
    std::memset(&r, ' ', sizeof r);
    r.NUM = 1, r.BBS = 1, r.CONFERENCE = 1, r.BOARDCONF = 5, r.REPLYTO = 100, r.TIME = 1, r.PACKETCOUNT = 0;
    put(r.SUBJECT, "Re: Picnic");
    file.add();
    ASSERT_EQ(ms::errorCode(), ms::ErrNone);
  }
  ms::store::MailStore s(dir.path() + "/", mstest::openOrCreate);
  const auto reply = s.reply(1);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->subject, "Re: Picnic");
  EXPECT_EQ(reply->replyTo, 100);
  EXPECT_EQ(reply->parentId, "");
}

TEST(BoardUpgrade, BoardsOfTheLayoutBeforeOpenWithWhatTheyHeldAndNotQwke) {
  mstest::TempDir dir;
  const ms::FileDecl before = withoutLast(ms::store::bbsDecl(), offsetof(ms::store::BbsRecord, QWKE), 1, 0);
  ms::store::BbsRecord b{};
  const std::string name = dir.path() + "/qwk4bbs";
  {
    ms::RecordFile file(before, &b, nullptr, name.c_str());
    ASSERT_TRUE(mstest::openOrCreate(file));
    // This also puts a space in QWKE, but that field lies past the old record size and is not
    // declared in `before`, so the board must open with it off.
    std::memset(&b, ' ', sizeof b);
    b.NUM = 1;
    put(b.ID, "TESTBBS");
    put(b.NAME, "Test Board");
    put(b.USERNAME, "Caller");
    put(b.FULLID, "TESTBBS");
    file.add();
    ASSERT_EQ(ms::errorCode(), ms::ErrNone);
  }
  {
    ms::store::MailStore s(dir.path() + "/", mstest::openOrCreate);
    std::optional<ms::store::Board> board = s.board(1);
    ASSERT_TRUE(board);
    EXPECT_EQ(board->id, "TESTBBS");
    EXPECT_EQ(board->name, "Test Board");
    EXPECT_EQ(board->userName, "Caller");
    EXPECT_FALSE(board->qwke);
    board->qwke = true;
    ASSERT_TRUE(s.updateBoard(*board));
  }
  // Opens the file a second time to show that the new flag was stored and that the update left the
  // older fields as they were.
  ms::store::MailStore s(dir.path() + "/", mstest::openOrCreate);
  EXPECT_TRUE(s.board(1)->qwke);
  EXPECT_EQ(s.board(1)->userName, "Caller");
}

}  // namespace
