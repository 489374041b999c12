// The reading screens on a terminal larger than 80x25: more rows, wider
// columns, the message text as wide as the window; and back at 80x25.
#include "platform/screen/keys.h"
#include "platform/text/text.h"
#include "reading/reading.h"
#include "tests/reading/readingHarness.h"

using namespace ms;

namespace readingtest {
namespace {

const std::string LongName = "A conference whose name runs to sixty characters, all of it!";

class WholeTerminalTest : public ReadingTest {
 protected:
  // The last screen waited on at `rows` rows.
  const Grid& lastAt(int rows) const {
    for (auto g = term->waits.rbegin(); g != term->waits.rend(); ++g)
      if (g->rows() == rows) return *g;
    ADD_FAILURE() << "no screen of " << rows << " rows";
    return term->waits.at(0);
  }
};

TEST_F(WholeTerminalTest, TheConferenceListShowsLongNamesWholeAndMoreRows) {
  ASSERT_EQ(LongName.size(), 60u);
  store->conferenceFor(LongName, store->boardFor("HOME", "Home Board", "ME")->number, 1);
  for (int n = 10; n < 40; ++n) addConference("Conference " + std::to_string(n));
  term->screenSize = {40, 120};
  term->keys({KeyEsc});
  ms::reading::conferenceList(*store);
  const Grid& g = term->waits.at(0);
  ASSERT_EQ(g.size(), (ScreenSize{40, 120}));
  // The name column took what the longest name wants, then the rest of the
  // width the board names don't want: the board and the counts at its end.
  EXPECT_EQ(text::clip(cells(g, 6, 4, 113)), " " + LongName + std::string(17, ' ') + "Home Board" +
                                                   std::string(6, ' ') + text::format(0, "n9") + " " +
                                                   text::format(0, "n8"));
  EXPECT_EQ(cells(g, 4, 4, 12), " Conference ");
  // A page of 29 conferences, 15 more than at 80x25, over the scroll bar;
  // the frame at the far corner.
  EXPECT_EQ(text::clip(cells(g, 34, 4, 20)), " Conference 37");
  EXPECT_EQ(cells(g, 35, 4, 2), "\x11\xB1");
  EXPECT_EQ(cells(g, 40, 120, 1), "\xDB");
  EXPECT_EQ(text::clip(cells(g, 3, 91, 23)), "Conferences:         32");
}

TEST_F(WholeTerminalTest, TheFormShowsALineThatFitsOnOneRow) {
  const std::string line(100, 'w');
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"text field", line + "\nsecond"},
      {"viewer", line + "\n\tsecond"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    add({"940325", "Wide", "ANN", "ALL", " ", c.text});
    term->screenSize = {40, 120};
    term->keys({KeyEsc});
    view(read("940325"));
    const Grid& g = term->waits.at(0);
    ASSERT_EQ(g.size(), (ScreenSize{40, 120}));
    EXPECT_EQ(cells(g, 6, 3, 101), line + " ");
    EXPECT_NE(cells(g, 7, 3, 20).find("second"), std::string::npos);
    // The key bar and the buttons under the taller text area.
    EXPECT_EQ(cells(g, 36, 3, 4), "Alt+");
    EXPECT_NE(g.rowText(38).find("Cancel"), std::string::npos);
  }
}

TEST_F(WholeTerminalTest, TheFormWrapsAgainAtEachSizeAndArtKeepsItsCanvas) {
  // A line of 100 columns wraps at 80x25 and is whole at 120x40; art drawn
  // for 80 columns stays 80 wide.
  const std::string line = std::string(50, 'a') + " " + std::string(49, 'b');
  add({"940325", "Wide", "ANN", "ALL", " ", line});
  add({"940326", "Art", "ANN", "ALL", " ", "\x1b[1;31m" + std::string(90, 'x') + "\x1b[0m"});
  term->keys({KeyDown}).resize(40, 120).keys({KeyDown}).resize(25, 80).keys({KeyEsc});
  view(read("940325"));
  const Grid& narrow = term->waits.at(0);
  EXPECT_EQ(text::clip(cells(narrow, 6, 3, 76)), std::string(50, 'a'));
  EXPECT_EQ(cells(lastAt(40), 6, 3, 101), line + " ");
  EXPECT_EQ(dumpText(term->waits.back()), dumpText(narrow));

  term->waits.clear();
  term->screenSize = {40, 120};
  term->keys({KeyEsc});
  view(read("940326"));
  const Grid& art = term->waits.at(0);
  EXPECT_EQ(cells(art, 6, 3, 81), std::string(80, 'x') + " ");
}

TEST_F(WholeTerminalTest, SearchResultsShowTheConferenceWhole) {
  const std::string name = "Thirty characters of a name!!!";
  ASSERT_EQ(name.size(), 30u);
  add({"940325", "Zebra crossing", "ANN", "ALL", " ", "about a zebra"}, addConference(name));
  term->screenSize = {40, 120};
  term->type("zebra").keys({KeyEnter, KeyEsc});
  ms::reading::searchMail(*store, 0);
  const Grid& g = term->waits.back();
  // The subject grew first, then the conference to its longest name.
  EXPECT_EQ(cells(g, 9, 4, 15), "  Conference   ");
  EXPECT_EQ(text::clip(cells(g, 10, 4, 50)), " " + name + " 03-25-94 ANN");
  EXPECT_NE(cells(g, 10, 4, 116).find("Zebra crossing"), std::string::npos);
  EXPECT_EQ(cells(g, 40, 120, 1), "\xDB");
}

}  // namespace
}  // namespace readingtest
