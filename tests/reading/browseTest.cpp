// The four message browses and the list entry that switches between them.
#include <functional>

#include "platform/screen/keys.h"
#include "platform/text/text.h"
#include "reading/reading.h"
#include "reading/readingScreen.h"
#include "tests/reading/readingHarness.h"

using namespace ms;

namespace readingtest {
namespace {

// Runs the message browses against scripted keys and checks the screens recorded at each wait for
// a key. A test adds messages, queues its keys and then calls a browse, which returns only once
// the keys have led it out, so the script has to end by leaving. Afterwards term->waits holds the
// screens in order, with back() the last one seen. These three messages sort differently by date,
// subject, sender and receiver, so a browse using the wrong order cannot pass.
const Message Zebra{"940101", "Zebra crossing", "ALICE SMITH", "BOB JONES", "*"};
const Message Apple{"940215", "Apple pie", "CAROL WHITE", "ALICE SMITH", " "};
const Message Meeting{"931231", "Meeting", "BOB JONES", "CAROL WHITE", "*"};

// A message line as the user sees it: the mark and the columns, each
// space-padded to its width, one space apart.
std::string line(const std::string& mark, std::initializer_list<std::pair<std::string, size_t>> columns) {
  // The mark falls in screen column 4, a space in column 5 and the first value in column 6. With
  // widths 6, 25, 18 and 18 the text is 1 + 7 + 26 + 19 + 19 = 72 characters, padded to the 73 of
  // the list area.
  std::string s = mark;
  for (const auto& [value, width] : columns) s += " " + text::pad(value, width);
  return text::pad(s, 73);
}

class BrowseTest : public ReadingTest {
 protected:
  void addThree() {
    add(Zebra);
    add(Apple);
    add(Meeting);
  }
  // The list's text area (rows 4 to 19, columns 4 to 76) on a screen.
  static std::vector<std::string> listRows(const Grid& g) {
    // Index 0 is screen row 4, the heading, and index 1 the underline, so message i of a page is
    // at index 2 + i.
    std::vector<std::string> rows;
    for (int r = 4; r <= 19; ++r) rows.push_back(cells(g, r, 4, 73));
    return rows;
  }
  // The row (4..19) of the highlight bar on a screen, 0 when none.
  static int highlightRow(const Grid& g) {
    // Starts at row 6, below the heading and underline. Column 5 is the gap after the mark, so its
    // attribute tells the bar apart whatever the message text is.
    for (int r = 6; r <= 19; ++r)
      if (g.at(r, 5).attr == 0x1F) return r;
    return 0;
  }
};

// Builds the rule under the headings with the same spacing as line(): two blanks, then runs of
// dashes one space apart, so each run starts where its column does.
std::string underline(std::initializer_list<int> runs) {
  std::string s = " ";
  for (int n : runs) s += " " + std::string(static_cast<size_t>(n), '\xC4');
  return text::pad(s, 73);
}

TEST_F(BrowseTest, EachBrowseShowsItsTitleHeadingAndLinesInItsOrder) {
  addThree();
  auto date = [](const Message& m) {
    return line(m.flag, {{m.date, 6}, {m.subject, 25}, {m.from, 18}, {m.to, 18}});
  };
  auto subject = [](const Message& m) {
    return line(m.flag, {{m.subject, 25}, {m.from, 18}, {m.to, 18}, {m.date, 6}});
  };
  auto sender = [](const Message& m) {
    return line(m.flag, {{m.from, 18}, {m.to, 18}, {m.subject, 25}, {m.date, 6}});
  };
  auto receiver = [](const Message& m) {
    return line(m.flag, {{m.to, 18}, {m.from, 18}, {m.subject, 25}, {m.date, 6}});
  };
  struct Case {
    void (*browse)(ms::reading::Session&);
    const char* title;
    const char* heading;
    std::string underline;
    std::vector<std::string> lines;
    std::vector<std::pair<int, std::string>> buttons;
  } cases[] = {
      {ms::reading::dateBrowse, "Messages by Date", "  Date   Subject                   From               To",
       underline({6, 25, 18, 18}), {date(Meeting), date(Zebra), date(Apple)},
       {{27, " by Sender"}, {40, " by Receiver"}, {55, " by Subject"}}},
      {ms::reading::subjectBrowse, "Messages by Subject",
       "  Subject                   From               To                 Date", underline({25, 18, 18, 8}),
       {subject(Apple), subject(Meeting), subject(Zebra)},
       {{27, " by Sender "}, {41, " by Receiver "}, {57, " by Date "}}},
      {ms::reading::senderBrowse, "Messages by Sender",
       "  From               To                 Subject                   Date", underline({18, 18, 25, 6}),
       {sender(Zebra), sender(Meeting), sender(Apple)},
       {{27, " by Subject"}, {41, " by Receiver "}, {57, " by Date "}}},
      {ms::reading::receiverBrowse, "Messages by Receiver",
       "  To                 From               Subject                   Date", underline({18, 18, 25, 6}),
       {receiver(Apple), receiver(Zebra), receiver(Meeting)},
       {{27, " by Subject "}, {42, " by Sender "}, {56, " by Date "}}},
  };
  for (const Case& c : cases) {
    // Drops the session so that the position and order left by the previous browse do not decide
    // where this one opens.
    session_.reset();
    term->waits.clear();
    term->keys({KeyEsc});
    c.browse(session());
    // Leaving with Esc must not ask for another browse; None tells the caller that the reading is
    // over.
    EXPECT_EQ(session().nextOrder, ms::reading::Order::None) << c.title;
    ASSERT_FALSE(term->waits.empty());
    const Grid& g = term->waits.back();
    // The bar is one block, the conference name in 31 cells, a space and the title in 20, which
    // makes 53. The title therefore starts at column 34, where other tests read it.
    EXPECT_EQ(cells(g, 1, 1, 53), "\xDB" + text::pad("GENERAL", 31) + " " + text::pad(c.title, 20)) << c.title;
    EXPECT_EQ(cells(g, 1, 54, 27), std::string(27, '\xDB')) << c.title;
    EXPECT_EQ(cells(g, 3, 49, 30), "Number of messages:          3") << c.title;
    std::vector<std::string> rows = listRows(g);
    EXPECT_EQ(rows[0], text::pad(c.heading, 73)) << c.title;
    EXPECT_EQ(rows[1], c.underline) << c.title;
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(rows[2 + i], c.lines[i]) << c.title << " " << i;
    // Index 5 is screen row 9, the first one after the three messages, and must be blank.
    EXPECT_EQ(rows[5], std::string(73, ' ')) << c.title;
    for (const auto& [col, label] : c.buttons) EXPECT_EQ(cells(g, 23, col, static_cast<int>(label.size())), label) << c.title;
    // The three labels are read separately and joined, 8 + 9 + 8 cells, because the order buttons
    // checked above lie between them.
    EXPECT_EQ(cells(g, 23, 4, 8) + cells(g, 23, 15, 9) + cells(g, 23, 69, 8), "  View    Delete   Exit  ") << c.title;
    EXPECT_EQ(utf8(g, 21, 4, 21), "* denotes new message") << c.title;
  }
}

TEST_F(BrowseTest, DateBrowseOpensOnTheLastPageWithTheNewestHighlighted) {
  for (int day = 1; day <= 20; ++day) {
    // Six digits and the terminating zero.
    char date[7];
    std::snprintf(date, sizeof date, "9401%02d", day);
    add({date, "Subject", "FROM", "TO"});
  }
  // A buffer left on an early message by another browse changes nothing.
  session().at = read("940105");
  term->keys({KeyEsc});
  ms::reading::dateBrowse(session());
  const Grid& g = term->waits.back();
  // Rows 6 to 19 hold 14 messages, so the last page of 20 starts at number 7.
  EXPECT_EQ(cells(g, 6, 4, 8), "* 940107");
  EXPECT_EQ(cells(g, 19, 4, 8), "* 940120");
  EXPECT_EQ(highlightRow(g), 19);
  ASSERT_TRUE(session().at);
  EXPECT_EQ(ms::reading::shownDate(*session().at), "940120");  // the highlighted message is the session's
  // Title bar, frame and legend in their attributes.
  std::string bar;
  for (int c = 1; c <= 80; ++c) bar += g.at(1, c).attr == 0x1F ? 'b' : g.at(1, c).attr == 0x71 ? 't' : '?';
  // Columns 1 to 32 and 50 to 80 are bar, and the 16 letters of the title fill 34 to 49. Column 33
  // is neither, hence the question mark, and its attribute is checked next.
  EXPECT_EQ(bar, std::string(32, 'b') + "?" + std::string(16, 't') + std::string(31, 'b'));
  EXPECT_EQ(g.at(1, 33).attr, 0x70);
  EXPECT_EQ(g.at(12, 1).attr, 0x71);
  EXPECT_EQ(g.at(12, 80).attr, 0x71);
  EXPECT_EQ(g.at(25, 40).attr, 0x71);
  EXPECT_EQ(g.at(21, 4).attr, 0x71);
}

TEST_F(BrowseTest, EmptyFileIsReportedAndTheBrowseLeaves) {
  term->keys({KeyEnter});
  ms::reading::dateBrowse(session());
  EXPECT_TRUE(shown("The file is empty, or there is no record"));
  EXPECT_TRUE(shown("that satisfies the selection criteria"));
  EXPECT_EQ(session().nextOrder, ms::reading::Order::None);
  // An empty script proves that Enter was taken by the notice.
  EXPECT_TRUE(term->script.empty());
}

TEST_F(BrowseTest, OrderButtonsSwitchBrowsesStartingAtTheHighlightedMessage) {
  addThree();
  // Date (last page, Apple highlighted) -> sender: from CAROL WHITE on,
  // only Apple -> subject: from Apple pie on -> date again: last page.
  term->keys({ms::altKey('S'), ms::altKey('J'), KeyDown, ms::altKey('T'), KeyEsc});
  ms::reading::readConference(*store, conference);
  std::vector<std::string> titles, firsts;
  for (const Grid& g : term->waits) {
    titles.push_back(text::clip(cells(g, 1, 34, 20)));
    firsts.push_back(cells(g, 6, 4, 20));
  }
  // Opening, two switches, Down and the last switch give five waits. This must stop the test on a
  // mismatch, since fixed indexes into the lists follow.
  ASSERT_EQ(titles.size(), 5u);
  EXPECT_EQ(titles, (std::vector<std::string>{"Messages by Date", "Messages by Sender", "Messages by Subject",
                                               "Messages by Subject", "Messages by Date"}));
  EXPECT_EQ(firsts[1], "  CAROL WHITE       ");
  // Only Apple is left from CAROL WHITE on, so the second message row is blank.
  EXPECT_EQ(cells(term->waits[1], 7, 4, 20), std::string(20, ' '));
  EXPECT_EQ(firsts[2], "  Apple pie         ");
  EXPECT_EQ(highlightRow(term->waits[3]), 7);
  // The date browse does not start at Meeting, highlighted a moment before: it opens on its last
  // page, with Apple, the newest, on row 8.
  EXPECT_EQ(highlightRow(term->waits[4]), 8);
  EXPECT_EQ(firsts[4], "* 931231 Meeting    ");
}

TEST_F(BrowseTest, TypingTheFirstLettersOfASenderMovesThePageThere) {
  for (const char* name : {"ADAM", "BOB JONES", "BOBBY", "CAROL", "DAVE", "EVE"})
    add({"940101", "Subject", name, "TO"});
  // "bo", a pause, "bb": the text grows to "bobb"; Enter opens the form on
  // the highlighted message, Esc leaves it and then the browse.
  term->keys({KeyDown}).type("bo").pause(50).type("bb").pause(50).keys({KeyEnter, KeyEsc, KeyEsc});
  ms::reading::senderBrowse(session());
  std::vector<std::string> firsts;
  // One entry for each wait, so an index found in firsts is also the index of its screen in waits.
  // Screens of the form add an entry too, which the searches below pass over.
  for (const Grid& g : term->waits) firsts.push_back(text::clip(cells(g, 6, 6, 18)));
  EXPECT_EQ(firsts[0], "ADAM");
  auto at = [&](const std::string& first) { return std::find(firsts.begin(), firsts.end(), first); };
  ASSERT_NE(at("BOB JONES"), firsts.end());
  ASSERT_NE(at("BOBBY"), firsts.end());
  // BOB JONES comes first because a space sorts before a letter; two more letters are needed to
  // reach BOBBY.
  EXPECT_LT(at("BOB JONES"), at("BOBBY"));
  const Grid& afterBo = term->waits[static_cast<size_t>(at("BOB JONES") - firsts.begin())];
  EXPECT_EQ(cells(afterBo, 3, 6, 12), "bo          ");
  // Down had moved the bar to row 7 before the typing, so row 6 shows that the search brings it to
  // the message found.
  EXPECT_EQ(highlightRow(afterBo), 6);
  ASSERT_TRUE(session().at);
  EXPECT_EQ(session().at->from, "BOBBY");
  EXPECT_TRUE(term->script.empty());
}

TEST_F(BrowseTest, SearchForAWholeValueFindsItsEarliestMessage) {
  struct Case {
    void (*browse)(ms::reading::Session&);
    // A pointer to member lets one loop fill and search whichever column the browse sorts by,
    // while the other columns hold the same text in every message.
    std::string Message::*column;
  } cases[] = {
      {ms::reading::subjectBrowse, &Message::subject},
      {ms::reading::senderBrowse, &Message::from},
      {ms::reading::receiverBrowse, &Message::to},
  };
  for (const Case& c : cases) {
    restart();
    auto message = [&](const char* date, const char* value) {
      Message m{date, "S", "F", "T"};
      m.*c.column = value;
      add(m);
    };
    // A first page of AARON's later messages, so that the buffer holds a
    // later date than ADAM's first message when the search starts: the
    // search blanks it.
    for (int i = 0; i < 14; ++i) message("940301", "AARON");
    message("931201", "ADAM");
    message("940201", "ADAM");
    message("940101", "BOB");
    term->waits.clear();
    term->type("adam").pause(50).keys({KeyEsc});
    c.browse(session());
    const Grid& g = term->waits.back();
    EXPECT_EQ(cells(g, 6, 6, 4), "ADAM") << text::clip(cells(g, 1, 34, 20));
    // Two messages carry ADAM, and the earlier date has to be on top. In these three browses the
    // date is the last column, starting at screen column 70.
    EXPECT_EQ(cells(g, 6, 70, 6), "931201") << text::clip(cells(g, 1, 34, 20));
  }
}

TEST_F(BrowseTest, TypingADateMovesThePageToThatDay) {
  for (const char* date : {"931231", "940101", "940110", "940110", "940120", "000101"})
    add({date, "Subject", "FROM", "TO"});
  struct Case {
    const char* typed;
    const char* top;
  } cases[] = {
      {"940110", "* 940110"},  // the day's first message
      {"9402", "* 000101"},    // a month: the first at or after it, 00 in this century
      {"9312", "* 931231"},
  };
  for (const Case& c : cases) {
    session_.reset();
    term->waits.clear();
    term->type(c.typed).pause(50).keys({KeyEsc});
    ms::reading::dateBrowse(session());
    const Grid& g = term->waits.back();
    EXPECT_EQ(cells(g, 6, 4, 8), c.top) << c.typed;
    // All six messages fit on one page, which would open with the bar on row 11; row 6 shows that
    // the typed date moved the page.
    EXPECT_EQ(highlightRow(g), 6) << c.typed;
  }
}

TEST_F(BrowseTest, ReceiverBrowseLocatorFollowsTheHighlight) {
  addThree();
  term->keys({KeyDown, KeyEsc});
  ms::reading::receiverBrowse(session());
  // The first wait is the opening screen and the second follows Down. Nothing is typed, so the
  // text on row 3 comes from the highlighted message's receiver.
  EXPECT_EQ(cells(term->waits[0], 3, 6, 12), "ALICE SMITH ");
  EXPECT_EQ(cells(term->waits[1], 3, 6, 12), "BOB JONES   ");
}

TEST_F(BrowseTest, DeletedMessageLeavesTheListButNotTheCount) {
  addThree();
  // Del on the highlighted (newest) message, Ok in the form, then Exit.
  term->keys({KeyUp, KeyDel, KeyEnter, KeyEsc});
  // The bar opens on row 8 and Up takes it to row 7, so Zebra, 940101, is the message deleted and
  // Apple moves up into its row.
  ms::reading::readConference(*store, conference);
  const Grid& g = term->waits.back();
  EXPECT_EQ(cells(g, 6, 4, 8), "* 931231");
  EXPECT_EQ(cells(g, 7, 4, 8), "  940215");
  EXPECT_EQ(cells(g, 8, 4, 8), "        ");
  EXPECT_EQ(highlightRow(g), 7);
  // The number shown stays at 3 although two messages remain, as the last check confirms.
  EXPECT_EQ(cells(g, 3, 49, 30), "Number of messages:          3");
  EXPECT_EQ(inOrder().size(), 2u);
}

TEST_F(BrowseTest, ListKeysAndButtonsOpenTheFormToViewOrDelete) {
  addThree();
  struct Case {
    const char* name;
    std::function<void(mstest::RecordingTerminal&)> open;
    const char* status;
  } cases[] = {
      {"Enter", [](auto& t) { t.keys({KeyEnter}); }, "Press TAB or ESCAPE to exit"},
      {"View button", [](auto& t) { t.keys({ms::altKey('V')}); }, "Press TAB or ESCAPE to exit"},
      {"double click", [](auto& t) { t.click(KeyMouseSelect, 8, 10); }, "Press TAB or ESCAPE to exit"},
      {"Del", [](auto& t) { t.keys({KeyDel}); }, "Select OK to delete"},
      {"Delete button", [](auto& t) { t.keys({ms::altKey('D')}); }, "Select OK to delete"},
  };
  for (const Case& c : cases) {
    // Screens from an earlier case would satisfy the search for the form, since several cases
    // share a status line.
    term->waits.clear();
    c.open(*term);
    term->keys({KeyEsc, KeyEsc});  // leave the form, then the browse
    ms::reading::dateBrowse(session());
    // The form on the highlighted message, with the request's status line.
    auto form = std::find_if(term->waits.begin(), term->waits.end(), [&](const Grid& g) {
      return dumpText(g).find(c.status) != std::string::npos;
    });
    ASSERT_NE(form, term->waits.end()) << c.name;
    EXPECT_EQ(cells(*form, 4, 15, 9), "Apple pie") << c.name;
    // Esc leaves the form without deleting, even when it was opened to delete, so each case starts
    // from the same three messages.
    EXPECT_EQ(inOrder().size(), 3u) << c.name;
  }
}

TEST_F(BrowseTest, ViewingANewMessageClearsItsMarkOnTheList) {
  addThree();
  // Zebra (new) opened with Enter, left with Ok.
  term->keys({KeyUp, KeyEnter, ms::altKey('O'), KeyEsc});
  ms::reading::dateBrowse(session());
  // Row 7 is Zebra, which began with an asterisk. The list is drawn again after the form closes,
  // so its last screen must show a blank there.
  EXPECT_EQ(cells(term->waits.back(), 7, 4, 8), "  940101");
  EXPECT_FALSE(inOrder()[1].isNew);
}

}  // namespace
}  // namespace readingtest
