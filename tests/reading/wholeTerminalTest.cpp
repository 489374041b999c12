// The reading screens on a terminal larger than 80x25: more rows, wider
// columns, the message text as wide as the window; and back at 80x25.
#include <functional>

#include "platform/screen/keys.h"
#include "platform/text/text.h"
#include "reading/reading.h"
#include "store/keptBoardFiles.h"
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

// The thread view, the Tagged list and the offered conferences on a
// terminal of 132x43: the list has 18 more rows and wider columns, and the
// buttons and the frame moved to the screen's edges.
TEST_F(WholeTerminalTest, TheThreadTaggedAndOfferedScreensFillTheTerminal) {
  const std::string longSubject = "A subject of sixty characters that the wide list shows whole";
  ASSERT_EQ(longSubject.size(), 60u);
  std::string offered = "0 GENERAL\n";
  for (int n = 1; n <= 40; ++n) {
    const std::string day = (n % 28 + 1 < 10 ? "0" : "") + std::to_string(n % 28 + 1);
    add({"94" + std::string(n <= 28 ? "01" : "02") + day, n == 40 ? longSubject : "Subject " + std::to_string(n),
         "A SENDER WHOSE NAME IS LONG", "ALL"});
    offered += std::to_string(n) + " " + (n == 40 ? longSubject : "Conference " + std::to_string(n)) + "\n";
  }
  for (const ms::store::Message& m : inOrder()) ASSERT_TRUE(file().markTagged(m.pointer, true));
  ASSERT_TRUE(store->boardFiles().keep(1, {{ms::store::BoardFile::Kind::Offered, "CONTROL.DAT", offered}}));

  const std::string from = "A SENDER WHOSE NAME IS LONG";
  struct Case {
    const char* name;
    std::function<void()> open;
    std::string last;  // the list's last row (37, 18 below where it is at 80x25) from column 4
    std::string wide;  // its heading or first row (4), whose columns grew
  };
  const Case cases[] = {
      {"thread view", [&] { ms::reading::threadView(session()); },
       "* " + text::pad(longSubject, 72) + "    1    1 " + text::pad(from, 33) + " 940213",
       "  " + text::pad("Subject", 72) + " Msgs  New " + text::pad("From", 33) + " Date"},
      {"tagged", [&] { ms::reading::taggedList(*store); },
       " " + text::pad("GENERAL", 18) + " 02-06-94 " + from.substr(0, 24) + " Subject 33",
       " " + text::pad("Conference", 18) + " Date     " + text::pad("From", 24) + " Subject"},
      {"offered", [&] { ms::reading::offeredConferences(*store, 1); }, "            33  Conference 33",
       "             0  " + text::pad("GENERAL", 60) + " stored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    term->waits.clear();
    term->screenSize = {43, 132};
    term->keys({KeyEsc});
    c.open();
    ASSERT_FALSE(term->waits.empty());
    const Grid& g = term->waits.at(0);
    ASSERT_EQ(g.size(), (ScreenSize{43, 132}));
    EXPECT_EQ(cells(g, 37, 4, static_cast<int>(c.last.size())), c.last) << dumpText(g);
    EXPECT_EQ(cells(g, 4, 4, static_cast<int>(c.wide.size())), c.wide) << dumpText(g);
    EXPECT_EQ(cells(g, 41, 123, 4), "Exit");
    EXPECT_EQ(cells(g, 43, 130, 3), "\xDC\xDC\xDB");
  }
}

// The Tagged list open while the terminal grows and shrinks again: it
// fills the larger screen with the highlight kept, and is as it was at
// 80x25 once back.
TEST_F(WholeTerminalTest, TheTaggedListFollowsAResize) {
  for (int n = 1; n <= 30; ++n)
    add({"9401" + std::string(n < 10 ? "0" : "") + std::to_string(n), "Subject " + std::to_string(n), "ANN", "ALL"});
  for (const ms::store::Message& m : inOrder()) ASSERT_TRUE(file().markTagged(m.pointer, true));
  term->keys({KeyCtrlPgDn, KeyUp}).resize(43, 132).resize(25, 80).keys({KeyEsc});
  ms::reading::taggedList(*store);
  ASSERT_GE(term->waits.size(), 5u);
  const Grid& narrow = term->waits.at(2);
  EXPECT_EQ(text::clip(cells(narrow, 18, 4, 73)), " GENERAL            01-29-94 ANN                Subject 29");
  EXPECT_NE(narrow.at(18, 10).attr, narrow.at(17, 10).attr) << "Subject 29 highlighted";
  const Grid& wide = lastAt(43);
  EXPECT_EQ(text::clip(cells(wide, 5, 4, 125)), " GENERAL            01-01-94 ANN                      Subject 1");
  EXPECT_EQ(text::clip(cells(wide, 34, 4, 125)), " GENERAL            01-30-94 ANN                      Subject 30");
  EXPECT_EQ(cells(wide, 43, 132, 1), "\xDB");
  EXPECT_NE(wide.at(33, 10).attr, wide.at(32, 10).attr) << "Subject 29 highlighted";
  EXPECT_EQ(wide.at(34, 10).attr, wide.at(32, 10).attr);
  EXPECT_EQ(term->waits.back(), narrow);
}

}  // namespace
}  // namespace readingtest
