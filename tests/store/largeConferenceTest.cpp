// A conference of more messages than a 16-bit count holds: stored, counted
// and listed with its true total.
#include <gtest/gtest.h>

#include "platform/screen/keys.h"
#include "reading/reading.h"
#include "store/mailStore.h"
#include "tests/support/recordingTerminal.h"
#include "tests/support/storeOpener.h"
#include "tests/support/tempDir.h"

namespace {

// Stores 33,000 messages, a count past the 32,767 a signed 16-bit number can hold, in one
// conference, and follows the total from the file through recount() to the conference list on the
// screen. The adds share one begin() and commit(), and the list is drawn only after recount() has
// returned the totals.
constexpr long Many = 33000;

TEST(LargeConference, CountsPastThirtyTwoThousandAreShownWhole) {
  mstest::TempDir dir;
  ms::store::MailStore store(dir.path() + "/", mstest::openOrCreate);
  const auto board = store.boardFor("BIG", "Big Board", "Reader");
  ASSERT_TRUE(board);
  const auto conference = store.conferenceFor("Crowded", board->number, 1);
  ASSERT_TRUE(conference);
  ms::store::MessageFile* file = store.messages(conference->number);
  ASSERT_TRUE(file && file->begin());
  ms::store::Message m;
  m.board = board->number;
  m.conference = 1;
  m.year = 2026, m.month = 1, m.day = 16;
  m.subject = "Crowd";
  m.text = std::string(76, 'x');
  for (long n = 1; n <= Many; ++n) {
    m.number = n;
    m.time = n;
    ASSERT_EQ(file->add(m, false), ms::store::MessageFile::AddResult::Added) << n;
  }
  ASSERT_TRUE(file->commit());
  const auto counted = store.recount(conference->number);
  ASSERT_TRUE(counted);
  EXPECT_EQ(counted->total, Many);
  EXPECT_EQ(counted->unread, Many);

  mstest::RecordingTerminal& term = mstest::installRecordingTerminal();
  // Esc is queued before the list opens, so conferenceList() finds a key to leave on, and the
  // first recorded wait holds the drawn list.
  term.keys({ms::KeyEsc});
  ms::reading::conferenceList(store);
  ASSERT_FALSE(term.waits.empty());
  const std::string row = term.waits.front().rowText(6);
  EXPECT_NE(row.find("Crowded"), std::string::npos) << row;
  // Each number stands right-aligned in nine columns: four blanks and five digits.
  EXPECT_NE(row.find("    33000    33000"), std::string::npos) << row;
}

}  // namespace
