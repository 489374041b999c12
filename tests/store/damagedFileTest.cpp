// A message file with a damaged page in the middle: the date browse shows
// what it can, and says so when it reaches the damage; a search names the
// file and lists what the other files hold.
#include <gtest/gtest.h>

#include "platform/screen/keys.h"
#include "platform/text/text.h"
#include "reading/reading.h"
#include "store/mailStore.h"
#include "tests/support/recordingTerminal.h"
#include "tests/support/sqliteShell.h"
#include "tests/support/storeOpener.h"
#include "tests/support/tempDir.h"

namespace {

constexpr long Messages = 2000;

// `count` messages "Message 1" and on in the conference `name`.
void fill(ms::store::MailStore& store, const std::string& name = "Damaged", long count = Messages) {
  const auto board = store.boardFor("DMG", "Damage Board", "Reader");
  const auto conference = store.conferenceFor(name, board->number, 1);
  ms::store::MessageFile* file = store.messages(conference->number);
  ASSERT_TRUE(file && file->begin());
  ms::store::Message m;
  m.board = board->number;
  m.year = 2026, m.month = 1, m.day = 16;
  m.text = std::string(76, 'x');
  for (long n = 1; n <= count; ++n) {
    m.number = n;
    m.time = n;
    m.subject = "Message " + std::to_string(n);
    ASSERT_EQ(file->add(m, false), ms::store::MessageFile::AddResult::Added);
  }
  ASSERT_TRUE(file->commit());
}

TEST(DamagedMessageFile, TheBrowseSaysSoWhenItReachesTheDamage) {
  mstest::TempDir dir;
  {
    ms::store::MailStore store(dir.path() + "/", mstest::openOrCreate);
    fill(store);
  }
  ASSERT_TRUE(mstest::damageTheMiddle(dir / "qwk4001.db"));

  ms::store::MailStore store(dir.path() + "/", mstest::openOrCreate);
  ms::store::MessageFile* file = store.messages(1);
  ASSERT_TRUE(file);
  ms::reading::Session session{store, *file, *store.conference(1), "Damaged", int32_t(file->count())};
  mstest::RecordingTerminal& term = mstest::installRecordingTerminal();
  // The browse opens on the newest; Page Up goes back through the file.
  for (long i = 0; i < Messages / 10; ++i) term.keys({ms::KeyPgUp});
  for (int i = 0; i < 20; ++i) term.keys({ms::KeyEsc});
  try {
    ms::reading::dateBrowse(session);
  } catch (const ms::ScriptExhausted&) {
  }
  ASSERT_FALSE(term.waits.empty());
  EXPECT_NE(term.waits.front().rowText(19).find("Message 2000"), std::string::npos) << "the newest show";
  int damageNotices = 0;
  for (const ms::Grid& g : term.waits) {
    std::string screen;
    for (int r = 1; r <= g.rows(); ++r) screen += g.rowText(r) + "\n";
    if (screen.find("qwk4001.db is damaged") != std::string::npos ||
        screen.find("qwk4001 is damaged") != std::string::npos) {
      ++damageNotices;
      EXPECT_NE(screen.find("the rest can't be read"), std::string::npos);
      EXPECT_NE(screen.find("database disk image is malformed"), std::string::npos);
    }
  }
  EXPECT_GE(damageNotices, 1);
}

// Damaged (qwk4001, its text not yet indexed, so the search's catch-up
// meets the damage) and Healthy (qwk4002, three messages).
void damagedAndHealthy(const mstest::TempDir& dir) {
  {
    ms::store::MailStore store(dir.path() + "/", mstest::openOrCreate);
    fill(store);
    fill(store, "Healthy", 3);
  }
  ASSERT_TRUE(mstest::damageTheMiddle(dir / "qwk4001.db"));
}

TEST(DamagedMessageFile, ASearchNamesItAndKeepsTheOtherFilesHits) {
  mstest::TempDir dir;
  damagedAndHealthy(dir);
  if (::testing::Test::HasFatalFailure()) return;
  ms::store::MailStore store(dir.path() + "/", mstest::openOrCreate);
  ms::store::SearchQuery query;
  query.words = "message";
  const ms::store::SearchResult all = store.search(query);
  EXPECT_EQ(all.unreadable, std::vector<long>{1});
  ASSERT_EQ(all.hits.size(), 3u);
  for (const ms::store::SearchHit& h : all.hits) EXPECT_EQ(h.conference, 2);
  // The one conference alone: nothing found, and it is named.
  query.conference = 1;
  const ms::store::SearchResult one = store.search(query);
  EXPECT_TRUE(one.hits.empty());
  EXPECT_EQ(one.unreadable, std::vector<long>{1});
  query.conference = 2;
  EXPECT_TRUE(store.search(query).unreadable.empty());
}

TEST(DamagedMessageFile, TheSearchScreenSaysWhichFileIsMissingAndListsTheOthers) {
  mstest::TempDir dir;
  damagedAndHealthy(dir);
  if (::testing::Test::HasFatalFailure()) return;
  ms::store::MailStore store(dir.path() + "/", mstest::openOrCreate);
  mstest::RecordingTerminal& term = mstest::installRecordingTerminal();
  // The words, Enter: the notice; Enter closes it; Esc leaves.
  term.type("message").keys({ms::KeyEnter, ms::KeyEnter, ms::KeyEsc});
  ms::reading::searchMail(store, 0);
  ASSERT_GE(term.waits.size(), 2u);
  const ms::Grid& notice = term.waits[term.waits.size() - 2];
  std::string box;
  for (int r = 1; r <= notice.rows(); ++r) box += ms::text::trim(notice.rowText(r)) + "\n";
  EXPECT_NE(box.find("qwk4001 (Damaged) is damaged:"), std::string::npos) << box;
  EXPECT_NE(box.find("its messages are missing from the results;"), std::string::npos) << box;
  EXPECT_NE(box.find("docs/records.md tells how to recover it"), std::string::npos) << box;
  const ms::Grid& results = term.waits.back();
  EXPECT_NE(results.rowText(8).find("3 messages found in the other files, best match first."), std::string::npos)
      << results.rowText(8);
  for (int row = 10; row <= 14; row += 2) {
    EXPECT_NE(results.rowText(row).find("Healthy"), std::string::npos) << row;
    EXPECT_NE(results.rowText(row).find("Message "), std::string::npos) << row;
  }
  EXPECT_EQ(ms::text::trim(results.rowText(16).substr(4, 70)), "");
}

}  // namespace
