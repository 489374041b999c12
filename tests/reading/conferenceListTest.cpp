// The list of every conference: its lines and order, finding by typing,
// reading a conference and coming back, the conference remembered, help.
#include <algorithm>

#include "platform/screen/keys.h"
#include "platform/text/text.h"
#include "reading/reading.h"
#include "tests/reading/readingHarness.h"

using namespace ms;

namespace readingtest {
namespace {

class ConferenceListTest : public ReadingTest {
 protected:
  void SetUp() override {
    ReadingTest::SetUp();
    const long home = store->boardFor("HOME", "Home Board", "ME")->number;
    const long far = store->boardFor("FAR", "Far Away BBS", "ME")->number;
    alpha = store->conferenceFor("Alpha Centauri Discussion", far, 3)->number;
    zebras = store->conferenceFor("zebras", home, 7)->number;
    general = store->conferenceFor("GENERAL", home, 0)->number;
    add({"940101", "One", "ANN", "ALL", "*"}, zebras);
    add({"940102", "Two", "BEN", "ALL", "*"}, zebras);
    add({"940103", "Three", "CID", "ALL", "*"}, alpha);
  }
  static std::string line(const std::string& name, const std::string& board, long total, long unread) {
    return text::pad(" " + text::pad(name, 36) + " " + text::pad(board, 16) + text::format(total, "n9") + " " +
                         text::format(unread, "n8"),
                     73);
  }
  static int highlightRow(const Grid& g) {
    for (int r = 6; r <= 19; ++r)
      if (g.at(r, 5).attr == 0x1F) return r;
    return 0;
  }
  long alpha = 0, zebras = 0, general = 0;
};

TEST_F(ConferenceListTest, EveryConferenceByNameWithItsBoardAndCounts) {
  term->keys({KeyEsc});
  ms::reading::conferenceList(*store);
  const Grid& g = term->waits.at(0);
  EXPECT_EQ(cells(g, 1, 30, 13), " Conferences ");
  // Each heading over its column: the counts right-aligned as their numbers.
  EXPECT_EQ(cells(g, 4, 4, 73),
            text::pad(" Conference                           Board               Total   Unread", 73));
  EXPECT_EQ(cells(g, 6, 4, 73), line("Alpha Centauri Discussion", "Far Away BBS", 1, 1));
  EXPECT_EQ(cells(g, 7, 4, 73), line("GENERAL", "Home Board", 0, 0));
  EXPECT_EQ(cells(g, 8, 4, 73), line("zebras", "Home Board", 2, 2));
  EXPECT_EQ(cells(g, 9, 4, 73), std::string(73, ' '));
  EXPECT_EQ(text::clip(cells(g, 3, 51, 23)), "Conferences:          3");
  EXPECT_EQ(highlightRow(g), 6);
}

TEST_F(ConferenceListTest, EnterReadsTheConferenceEscComesBackOnItAndItIsRemembered) {
  // Down to GENERAL, Enter: its (empty) browse says so and leaves; Down
  // to zebras, Enter: its date browse; Esc back to the list, Esc out.
  term->keys({KeyDown, KeyEnter, KeyEnter, KeyDown, KeyEnter, KeyEsc, KeyEsc});
  ms::reading::conferenceList(*store);
  EXPECT_TRUE(term->script.empty());
  auto browse = std::find_if(term->waits.begin(), term->waits.end(), [](const Grid& g) {
    return cells(g, 1, 1, 53) == "\xDB" + text::pad("zebras", 31) + " " + text::pad("Messages by Date", 20);
  });
  ASSERT_NE(browse, term->waits.end());
  EXPECT_EQ(cells(*browse, 6, 4, 12), "* 940101 One");
  EXPECT_EQ(cells(*browse, 7, 4, 12), "* 940102 Two");
  // Back on the list, the page starts at the conference read, highlighted
  // (as a page found by typing does).
  const Grid& back = term->waits.back();
  EXPECT_EQ(cells(back, 1, 30, 13), " Conferences ");
  EXPECT_EQ(highlightRow(back), 6);
  EXPECT_EQ(cells(back, 6, 4, 73), line("zebras", "Home Board", 2, 2));
  EXPECT_EQ(store->settings().lastConference, zebras);

  // A new session opens on it.
  term->waits.clear();
  term->keys({KeyEsc});
  ms::reading::conferenceList(*store);
  EXPECT_EQ(cells(term->waits.at(0), 6, 4, 73), line("zebras", "Home Board", 2, 2));
  EXPECT_EQ(highlightRow(term->waits.at(0)), 6);
}

TEST_F(ConferenceListTest, CountsAreKeptAfterReading) {
  // zebras: delete its newest message, leave; the list shows one message.
  term->keys({KeyEnd, KeyEnter, KeyDel, KeyEnter, KeyEsc, KeyEsc});
  ms::store::Settings s = store->settings();
  s.lastConference = zebras;
  store->saveSettings(s);
  term->keys({});
  ms::reading::conferenceList(*store);
  EXPECT_EQ(cells(term->waits.back(), 6, 4, 73), line("zebras", "Home Board", 1, 1));
  EXPECT_EQ(store->conference(zebras)->total, 1);
}

TEST_F(ConferenceListTest, TypingANameMovesThere) {
  term->type("ze").pause(50).keys({KeyEsc});
  ms::reading::conferenceList(*store);
  const Grid& g = term->waits.back();
  EXPECT_EQ(cells(g, 6, 4, 73), line("zebras", "Home Board", 2, 2));
  EXPECT_EQ(highlightRow(g), 6);
}

TEST_F(ConferenceListTest, TypingFindsByTheWholeNamePastTheFieldsWidth) {
  // Two names alike in their first 33 characters.
  store->conferenceFor("Amateur Radio Emergency Services North", 1, 8);
  store->conferenceFor("Amateur Radio Emergency Services South", 1, 9);
  term->type("amateur radio emergency services s").pause(50).keys({KeyEsc});
  ms::reading::conferenceList(*store);
  const Grid& g = term->waits.back();
  EXPECT_EQ(cells(g, 6, 5, 36), "Amateur Radio Emergency Services Sou");
  EXPECT_EQ(highlightRow(g), 6);
  // The field shows the first 30 characters typed.
  EXPECT_EQ(cells(g, 3, 6, 30), "amateur radio emergency servic");
}

TEST_F(ConferenceListTest, EnterTypedInTheSearchPauseReadsTheConferenceFound) {
  // No pause between the letters and Enter: zebras' list opens.
  term->type("ze").keys({KeyEnter, KeyEsc, KeyEsc});
  ms::reading::conferenceList(*store);
  EXPECT_TRUE(term->script.empty());
  EXPECT_TRUE(std::any_of(term->waits.begin(), term->waits.end(), [](const Grid& g) {
    return cells(g, 1, 1, 53) == "\xDB" + text::pad("zebras", 31) + " " + text::pad("Messages by Date", 20);
  }));
  EXPECT_EQ(store->settings().lastConference, zebras);
}

TEST_F(ConferenceListTest, SearchButtonOpensTheSearchScreen) {
  term->keys({ms::altKey('S'), KeyEsc, KeyEsc});
  ms::reading::conferenceList(*store);
  EXPECT_TRUE(shown("Search mail"));
  EXPECT_EQ(cells(term->waits.back(), 1, 30, 13), " Conferences ");
}

// Enter on any field of the form finds, as the help says.
TEST_F(ConferenceListTest, EnterOnTheSearchFormFinds) {
  const struct {
    const char* field;
    std::vector<int> keys;  // from the words to the field
  } cases[] = {{"words", {}},
               {"phrase", {KeyTab}},
               {"all conferences", {KeyTab, KeyTab}},
               {"look in", {KeyTab, KeyTab, KeyTab}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    term->waits.clear();
    term->type("three");
    for (int k : c.keys) term->keys({k});
    term->keys({KeyEnter, KeyEsc});
    ms::reading::searchMail(*store, 0);
    EXPECT_EQ(text::clip(cells(term->waits.back(), 8, 4, 50)), "1 message found, best match first.");
    EXPECT_NE(cells(term->waits.back(), 10, 4, 74).find("Three"), std::string::npos);
  }
}

TEST_F(ConferenceListTest, F1ShowsTheKeysOfEachReadingScreen) {
  struct Case {
    const char* screen;
    std::vector<int> keys;
    const char* title;
    const char* line;
  } cases[] = {
      {"list", {KeyF1, KeyEsc, KeyEsc}, "Conference keys", "Enter, Alt+R           read the highlighted conference"},
      {"browse", {KeyEnter, KeyF1, KeyEsc, KeyEsc, KeyEsc}, "List keys", "Del, Alt+D      delete it"},
      {"form", {KeyEnter, KeyEnter, KeyF1, KeyEsc, KeyEsc, KeyEsc, KeyEsc}, "Message keys", "Alt+K"},
      {"search", {ms::altKey('S'), KeyF1, KeyEsc, KeyEsc, KeyEsc}, "Search keys", "Enter on a result   read that message"},
  };
  for (const Case& c : cases) {
    term->waits.clear();
    for (int k : c.keys) term->keys({k});
    ms::reading::conferenceList(*store);
    const Grid* help = screenWith(c.title);
    ASSERT_TRUE(help) << c.screen;
    EXPECT_NE(dumpText(*help).find(c.line), std::string::npos) << c.screen << "\n" << dumpText(*help);
    EXPECT_TRUE(term->script.empty()) << c.screen;
  }
}

}  // namespace
}  // namespace readingtest
