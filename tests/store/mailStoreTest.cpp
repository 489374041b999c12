// The mail store: typed values in and out of the data files, conferences by
// full name, numbers past 255, the true date order and files of old.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/records/fileError.h"
#include "platform/text/text.h"
#include "store/mailStore.h"
#include "store/messageCursor.h"
#include "tests/support/sqliteShell.h"
#include "tests/support/storeOpener.h"
#include "tests/support/tempDir.h"

namespace {

// Drives the mail store through real files in a temporary directory: a conference name gives a
// number, the number opens a message file, and a cursor or a record pointer reads back what was
// added. Tests that must see the stored data close the message files, or replace the store, before
// they read. The helpers here build the texts and messages, and the fixture gives each test an
// empty directory with its own store. Later tests cover duplicates, replies and the indexing of
// text in idle steps.
std::string lines(std::initializer_list<std::string> each) {
  std::string text;
  for (auto l = each.begin(); l != each.end(); ++l) text += (l == each.begin() ? "" : "\n") + *l;
  return text;
}

ms::store::Message message(int year, int month, int day, int hour, int minute, const std::string& subject) {
  ms::store::Message m;
  m.board = 1;
  m.conference = 4017;
  // Messages made for the same minute share a number, whatever their hour or date.
  m.number = 1000 + minute;
  m.year = year, m.month = month, m.day = day;
  // Time is in hundredths of a second since midnight, plus one: 3:04 gives (10800 + 240) * 100 + 1
  // = 1104001.
  m.time = (hour * 3600L + minute * 60L) * 100 + 1;
  m.subject = subject;
  m.from = "Sender";
  m.to = "All";
  m.text = lines({subject});
  return m;
}

class MailStoreTest : public ::testing::Test {
 protected:
  mstest::TempDir dir;
  // Declared after dir because its initializer needs the path. Members are destroyed in reverse
  // order, so the store goes before the directory does.
  ms::store::MailStore store{dir.path() + "/", mstest::openOrCreate};
};

TEST_F(MailStoreTest, MessageWithEveryHeaderFieldFullRoundTrips) {
  ms::store::Message m;
  m.board = 7;
  m.conference = 10004;
  // Both numbers lie just under 2147483647, the largest signed 32-bit value, so a narrower field
  // on the way to the file would show.
  m.number = 2147483000;
  m.replyTo = 2147482999;
  m.year = 2026, m.month = 1, m.day = 16;
  m.time = (23 * 3600L + 59 * 60L) * 100 + 1;
  m.status = '+';
  m.subject = "A subject well past the twenty-five characters of a header, " + std::string(60, 's');
  m.from = "Somebody With A Long Name <somebody@example.invalid>" + std::string(70, 'f');
  m.to = "Another Long Name Indeed, Sysop of The Board" + std::string(80, 't');
  m.isNew = false;
  // Lines wider than the screen, one with a sequence across column 76, come back whole.
  m.text = lines({"First line", std::string(78, 'x'), "", std::string(74, 'a') + "\x1b[1;35mred\x1b[0m \xB0\xB1\xB2"});
  auto conf = store.conferenceFor("Local [EN] General Discussion", 7, 10004);
  ASSERT_TRUE(conf);
  ms::store::MessageFile* file = store.messages(conf->number);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->add(m, false), ms::store::MessageFile::AddResult::Added);
  ms::store::MessageCursor cursor(*file, ms::store::Order::Date);
  ASSERT_EQ(cursor.next(), ms::store::MessageCursor::Step::Found);
  // The pointer is copied out before the files are closed, since it is the one thing the rest of
  // the test needs from this cursor.
  const ms::RecordPointer p = cursor.message().pointer;
  // After this the test uses neither file nor cursor again but asks messages() anew, so the values
  // compared below come from the reopened file.
  store.closeMessages();

  auto read = store.messages(conf->number)->read(p);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->board, 7);
  EXPECT_EQ(read->conference, 10004);
  EXPECT_EQ(read->number, 2147483000);
  EXPECT_EQ(read->replyTo, 2147482999);
  EXPECT_EQ(std::tie(read->year, read->month, read->day), std::tie(m.year, m.month, m.day));
  EXPECT_EQ(read->time, m.time);
  EXPECT_EQ(read->status, '+');
  // The three strings are 120, 122 and 124 characters long, so the cut at 128 leaves them whole
  // and every character must come back.
  EXPECT_EQ(read->subject, m.subject.substr(0, 128));
  EXPECT_EQ(read->from, m.from.substr(0, 128));
  EXPECT_EQ(read->to, m.to.substr(0, 128));
  EXPECT_FALSE(read->isNew);
  EXPECT_EQ(ms::text::clip(read->text), ms::text::clip(m.text));
  // The subject order sorts by the first 25 characters.
  ms::store::MessageCursor bySubject(*store.messages(conf->number), ms::store::Order::Subject);
  // The 26th character of the subject is "w", so compared in full this value would sort after the
  // message and next() would find the end. It is found because only 25 characters count.
  bySubject.seekValue(m.subject.substr(0, 25) + "zzz");
  EXPECT_EQ(bySubject.next(), ms::store::MessageCursor::Step::Found);
}

// As docs/records.md shows it: the shell prints the text line by line.
TEST_F(MailStoreTest, TheSqliteShellShowsATextWithItsLines) {
  if (!mstest::haveSqliteShell()) GTEST_SKIP() << "the sqlite3 shell is not installed";
  auto conf = store.conferenceFor("General", 1, 1);
  ASSERT_TRUE(conf);
  ms::store::Message m = message(2024, 5, 1, 10, 0, "Hello");
  m.text = lines({"First line", "", "Third line"});
  ASSERT_EQ(store.messages(conf->number)->add(m, false), ms::store::MessageFile::AddResult::Added);
  // Closed first, so that the shell reads a file the store no longer holds open.
  store.closeMessages();
  bool ok = false;
  // The first conference of a new store gets number 1, hence qwk4001, and its first message is
  // record 1.
  const std::string shown =
      mstest::sqliteShell(dir.path() + "/qwk4001.db",
                          "SELECT rtrim(fullsubject), memo FROM qwk WHERE recno = 1", &ok);
  ASSERT_TRUE(ok) << shown;
  // The shell puts "|" between columns and ends the row with a line break. The empty second line
  // must survive as two breaks in a row.
  EXPECT_EQ(shown, "Hello|First line\n\nThird line\n");
}

TEST_F(MailStoreTest, ConferencesAreFoundByTheirFullNameWithoutRegardToCase) {
  auto sync1 = store.conferenceFor("DOVE-Net Sync Programming", 1, 2001);
  auto sync2 = store.conferenceFor("DOVE-Net Sync Operators", 1, 2002);
  auto sync3 = store.conferenceFor("DOVE-Net Sync Discussion", 1, 2003);
  ASSERT_TRUE(sync1 && sync2 && sync3);
  EXPECT_NE(sync1->number, sync2->number);
  EXPECT_NE(sync2->number, sync3->number);
  // Another board and another conference number on that board still give the same conference,
  // because the name alone decides. The call also records board 2 as the latest source.
  EXPECT_EQ(store.conferenceFor("dove-net sync OPERATORS", 2, 77)->number, sync2->number);
  const auto all = store.conferences();
  ASSERT_EQ(all.size(), 3u);
  // Discussion was created last but sorts before Operators and Programming.
  EXPECT_EQ(all[0].name, "DOVE-Net Sync Discussion");  // by name
  EXPECT_EQ(store.conference(sync2->number)->board, 2);  // where it came from last
}

TEST_F(MailStoreTest, TheThreeHundredthConferenceGetsAFileOfItsOwn) {
  long last = 0;
  // 300 is past 255, so a conference number kept in one byte would come round to 44 and share
  // another conference's file.
  for (int i = 1; i <= 300; ++i) last = store.conferenceFor("Conference " + std::to_string(i), 1, i)->number;
  EXPECT_EQ(last, 300);
  ms::store::MessageFile* file = store.messages(last);
  ASSERT_NE(file, nullptr);
  file->add(message(2026, 1, 2, 3, 4, "Three hundred"), false);
  EXPECT_TRUE(std::filesystem::exists(dir / "qwk4300.db"));
  // The name is "qwk4" and the number padded to at least three digits. It is not 4000 plus the
  // number: 1000 gives qwk41000, not qwk5000.
  EXPECT_EQ(ms::store::MailStore::messageFileName(7), "qwk4007");
  EXPECT_EQ(ms::store::MailStore::messageFileName(1000), "qwk41000");
}

TEST_F(MailStoreTest, TheDateOrderHasTheCenturyAndTheTime) {
  auto conf = store.conferenceFor("Dates", 1, 1);
  ms::store::MessageFile* file = store.messages(conf->number);
  // Month and day are the same throughout, so only year and time can decide the order. With
  // two-digit years 2000 would come before 1994, and without the time the 9:00 message would stay
  // ahead of the 8:30 one added after it.
  for (auto [y, h, mi, s] : {std::tuple{2026, 9, 0, "2026 late"}, std::tuple{1994, 1, 0, "1994"},
                             std::tuple{2000, 1, 0, "2000"}, std::tuple{2026, 8, 30, "2026 early"},
                             std::tuple{1999, 1, 0, "1999"}})
    file->add(message(y, 5, 6, h, mi, s), false);
  ms::store::MessageCursor cursor(*file, ms::store::Order::Date);
  std::vector<std::string> order;
  // A page of SIZE_MAX has no practical limit, so it runs to the end of the file.
  for (const ms::store::Message& m : cursor.page(SIZE_MAX)) order.push_back(m.subject);
  EXPECT_EQ(order, (std::vector<std::string>{"1994", "1999", "2000", "2026 early", "2026 late"}));
}

TEST_F(MailStoreTest, ADuplicateIsTheSameHeaderAndText) {
  auto conf = store.conferenceFor("Dupes", 1, 1);
  ms::store::MessageFile* file = store.messages(conf->number);
  const ms::store::Message m = message(2026, 1, 2, 3, 4, "Once");
  using R = ms::store::MessageFile::AddResult;
  EXPECT_EQ(file->add(m, true), R::Added);
  // With true as its second argument add() looks for an equal message and stores nothing when it
  // finds one.
  EXPECT_EQ(file->add(m, true), R::Duplicate);
  ms::store::Message edited = m;
  edited.text = lines({"Other text"});
  // Header and number are unchanged here, so the text alone makes this a new message.
  EXPECT_EQ(file->add(edited, true), R::Added);
  EXPECT_EQ(file->add(m, false), R::Added);  // unticked, it is stored again
  // Its lines cut at 76 columns, as an earlier version stored them, it is the same message.
  ms::store::Message whole = m;
  // 70 letters and " tail words" make 81 characters, which is past column 76. The cut copy below
  // has a line break where this one has the blank, and the comparison must take the two as equal.
  whole.text = std::string(70, 'w') + " tail words";
  EXPECT_EQ(file->add(whole, true), R::Added);
  ms::store::Message cut = whole;
  cut.text = std::string(70, 'w') + "\ntail words";
  EXPECT_EQ(file->add(cut, true), R::Duplicate);
  // Stored are m, edited, m once more and whole. The two duplicates add nothing.
  EXPECT_EQ(file->count(), 4);
}

TEST_F(MailStoreTest, RepliesAreKeptAndMarkedSent) {
  ms::store::Reply r;
  r.board = 1, r.conference = 2, r.boardConference = 4017, r.replyTo = 55;
  r.to = "Robert Smith", r.from = "Me", r.subject = "Re: Hello";
  r.text = lines({" RS> quoted", "My answer"});
  ASSERT_TRUE(store.saveReply(r));
  // saveReply() writes the number it assigned back into the reply it was given.
  EXPECT_EQ(r.number, 1);
  ms::store::Reply second = r;
  // The copy carries number 1 from r. Zero makes it a new reply, so two are listed below.
  second.number = 0;
  ASSERT_TRUE(store.saveReply(second));
  ASSERT_TRUE(store.markSent({r.number}));
  const auto all = store.replies();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_TRUE(all[0].sent);
  EXPECT_FALSE(all[1].sent);
  EXPECT_EQ(all[0].replyTo, 55);
  EXPECT_EQ(ms::text::clip(all[0].text), ms::text::clip(r.text));
  EXPECT_TRUE(store.removeReply(r.number));
  EXPECT_EQ(store.replies().size(), 1u);
}

// Adds leave their text for the index; idle steps bring every open
// conference file up to it, a store opened afresh (after a killed run) finds
// what was left once the file is open, idle steps open no file themselves,
// and an import's hold keeps them off the files.
TEST(MailStoreIndexing, IdleStepsIndexWhatAddsLeftInEveryConference) {
  mstest::TempDir dir;
  // Held by pointer so that the test can put a fresh store in its place, and the lambdas, which
  // capture the pointer by reference, then use the new one.
  auto current = std::make_unique<ms::store::MailStore>(dir.path() + "/", mstest::openOrCreate);
  auto addMessages = [&](const std::string& name, int count) {
    auto conf = current->conferenceFor(name, 1, 1);
    ms::store::MessageFile* file = current->messages(conf->number);
    // All adds of one call go into a single transaction.
    ASSERT_TRUE(file->begin());
    for (int i = 0; i < count; ++i)
      ASSERT_EQ(file->add(message(2026, 1, 1, 0, i % 60, "walrus " + std::to_string(i)), false),
                ms::store::MessageFile::AddResult::Added);
    ASSERT_TRUE(file->commit());
    current->recount(conf->number);
  };
  auto pending = [&](const std::string& name) {
    // indexText(0) reports whether the file's text is fully indexed, and pending is the opposite.
    // Asking also opens the file through messages(), which the last part of the test depends on.
    return !current->messages(current->findConference(name)->number)->indexText(0);
  };
  addMessages("First", 450);
  addMessages("Second", 3);
  {
    // The hold lasts to the end of the block. While it lives a step returns false although both
    // files have text waiting, which the line after the block confirms.
    const ms::store::MailStore::IndexingHold hold(*current);
    EXPECT_FALSE(current->indexText());
  }
  EXPECT_TRUE(pending("First") && pending("Second"));
  // Starts at one to count the final call, the one that returns false. Four steps therefore mean
  // at least three that reported more to do.
  int steps = 1;
  while (current->indexText()) ++steps;
  EXPECT_GE(steps, 4) << "in slices";
  EXPECT_FALSE(pending("First") || pending("Second"));

  addMessages("Second", 2);
  // The new store is built before the assignment destroys the old one, so for a moment both exist
  // on the same directory.
  current = std::make_unique<ms::store::MailStore>(dir.path() + "/", mstest::openOrCreate);
  EXPECT_FALSE(current->indexText()) << "no file is open yet";
  // This check opens the file of Second in the new store, and only then do the idle steps below
  // have something to work on.
  EXPECT_TRUE(pending("Second"));
  while (current->indexText()) {
  }
  EXPECT_FALSE(pending("Second"));
  ms::store::SearchQuery query;
  query.words = "walrus";
  // Above the 455 expected hits (450 + 3 + 2), so the limit cannot hide a missing one.
  query.limit = 1000;
  EXPECT_EQ(current->search(query).hits.size(), 455u);
}

}  // namespace
