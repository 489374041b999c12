// Read marks as the form sets them: opening a message reads it, Alt+K keeps
// it new, the setting that only Ok reads; the conference's counts follow at
// once, in the file too.
#include "platform/screen/keys.h"
#include "reading/reading.h"
#include "tests/reading/readingHarness.h"
#include "tests/support/storeOpener.h"

using namespace ms;

namespace readingtest {
namespace {

class ReadMarksTest : public ReadingTest {};

TEST_F(ReadMarksTest, TheMarkAndTheUnreadCountAfterTheForm) {
  struct Case {
    const char* name;
    bool onlyOk;
    std::vector<int> keys;
    bool stillNew;
  } cases[] = {
      {"opened, Esc", false, {KeyEsc}, false},
      {"opened, Alt+K, Esc", false, {ms::altKey('K'), KeyEsc}, true},
      {"opened, Alt+K, Ok", false, {ms::altKey('K'), ms::altKey('O')}, true},
      {"only Ok reads: Esc", true, {KeyEsc}, true},
      {"only Ok reads: Ok", true, {ms::altKey('O')}, false},
  };
  for (const Case& c : cases) {
    restart();
    ms::store::Settings s = store->settings();
    s.onlyOkMarksRead = c.onlyOk;
    store->saveSettings(s);
    add({"940101", "One", "ANN", "ALL", "*"});
    add({"940102", "Two", "BEN", "ALL", "*"});
    ASSERT_EQ(store->conference(conference.number)->unread, 2);
    for (int k : c.keys) term->keys({k});
    view(read("940102"));
    const long unread = c.stillNew ? 2 : 1;
    EXPECT_TRUE(read("940101").isNew) << c.name;
    EXPECT_EQ(store->conference(conference.number)->unread, unread) << c.name;
    // The store opened again reads it from the files.
    session_.reset();
    store.reset();
    store = std::make_unique<ms::store::MailStore>(dir->path() + "/", mstest::openOrCreate);
    ASSERT_TRUE(store->conference(conference.number)) << c.name;
    EXPECT_EQ(store->conference(conference.number)->unread, unread) << c.name;
    EXPECT_EQ(read("940102").isNew, c.stillNew) << c.name;
  }
}

TEST_F(ReadMarksTest, TheBrowseLineLosesItsMarkWhenTheFormIsLeftWithEsc) {
  add({"940101", "One", "ANN", "ALL", "*"});
  term->keys({KeyEnter, KeyEsc, KeyEsc});
  ms::reading::dateBrowse(session());
  EXPECT_EQ(cells(term->waits.front(), 6, 4, 12), "* 940101 One");
  EXPECT_EQ(cells(term->waits.back(), 6, 4, 12), "  940101 One");
}

}  // namespace
}  // namespace readingtest
