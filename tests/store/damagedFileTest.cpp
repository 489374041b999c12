// A message file with a damaged page in the middle: the date browse shows
// what it can, and says so when it reaches the damage.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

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

std::string sqlite(const std::string& db, const std::string& sql) { return mstest::sqliteShell(db, sql); }

void fill(store::MailStore& store) {
  const auto board = store.boardFor("DMG", "Damage Board", "Reader");
  const auto conference = store.conferenceFor("Damaged", board->number, 1);
  store::MessageFile* file = store.messages(conference->number);
  ASSERT_TRUE(file && file->begin());
  store::Message m;
  m.board = board->number;
  m.year = 2026, m.month = 1, m.day = 16;
  m.text = std::string(76, 'x');
  for (long n = 1; n <= Messages; ++n) {
    m.number = n;
    m.time = n;
    m.subject = "Message " + std::to_string(n);
    ASSERT_EQ(file->add(m, false), store::MessageFile::AddResult::Added);
  }
  ASSERT_TRUE(file->commit());
}

// Overwrites the middle leaf page of the messages' table.
void damageTheMiddle(const std::string& db) {
  const std::string pages = sqlite(db, "select pageno from dbstat where name = 'qwk' and pagetype = 'leaf'");
  std::vector<long> leaves;
  for (size_t at = 0; at < pages.size();) {
    const size_t end = pages.find('\n', at);
    leaves.push_back(std::stol(pages.substr(at, end - at)));
    at = end + 1;
  }
  ASSERT_GT(leaves.size(), 10u);
  const long pageSize = std::stol(sqlite(db, "pragma page_size"));
  std::fstream f(db, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp((leaves[leaves.size() / 2] - 1) * pageSize);
  const std::string garbage(size_t(pageSize), '\xFF');
  f.write(garbage.data(), pageSize);
}

TEST(DamagedMessageFile, TheBrowseSaysSoWhenItReachesTheDamage) {
  mstest::TempDir dir;
  {
    store::MailStore store(dir.path() + "/", mstest::openOrCreate);
    fill(store);
  }
  damageTheMiddle(dir / "qwk4001.db");
  if (::testing::Test::HasFatalFailure()) return;

  store::MailStore store(dir.path() + "/", mstest::openOrCreate);
  store::MessageFile* file = store.messages(1);
  ASSERT_TRUE(file);
  reading::Session session{store, *file, *store.conference(1), "Damaged", int32_t(file->count())};
  mstest::RecordingTerminal& term = mstest::installRecordingTerminal();
  // The browse opens on the newest; Page Up goes back through the file.
  for (long i = 0; i < Messages / 10; ++i) term.keys({ms::KeyPgUp});
  for (int i = 0; i < 20; ++i) term.keys({ms::KeyEsc});
  try {
    reading::dateBrowse(session);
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

}  // namespace
