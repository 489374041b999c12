// Moving through mail in the message form: next and previous in the
// browse's order, the next new message and on to the next conference,
// keeping a message new, replying; a long text; coloured text.
#include <algorithm>

#include "platform/screen/keys.h"
#include "platform/text/text.h"
#include "reading/reading.h"
#include "tests/reading/readingHarness.h"

using namespace ms;

namespace readingtest {
namespace {

const Message A{"931231", "Alpha", "ANN", "ALL", "*", "Text of alpha"};
const Message B{"940101", "Bravo", "BEN", "ALL", " ", "Text of bravo"};
const Message C{"940215", "Charlie", "CID", "ALL", "*", "Text of charlie"};
const Message D{"940301", "Delta", "DEE", "ALL", " ", "Text of delta"};

class MovingTest : public ReadingTest {
 protected:
  void SetUp() override {
    ReadingTest::SetUp();
    for (const Message& m : {A, B, C, D}) add(m);
  }
  // The subjects of the forms waited on, in order, each once in a row.
  std::vector<std::string> formSubjects() const {
    std::vector<std::string> out;
    for (const Grid& g : term->waits) {
      if (cells(g, 1, 43, 7) != "Message") continue;
      std::string s = text::clip(cells(g, 4, 15, 20));
      if (out.empty() || out.back() != s) out.push_back(s);
    }
    return out;
  }
  std::string marks() {
    std::string out;
    for (const ms::store::Message& m : inOrder()) out += m.isNew ? '*' : ' ';
    return out;
  }
};

TEST_F(MovingTest, NextAndBackFollowTheBrowseOrderAndTheBrowseReturnsOnTheLastShown) {
  // The date browse opens on Delta; Ctrl+PgUp goes to Alpha.
  term->keys({KeyCtrlPgUp, KeyEnter, ms::altKey('N'), ms::altKey('N'), ms::altKey('B'), KeyEsc});
  term->keys({KeyEsc});
  ms::reading::readConference(*store, conference);
  EXPECT_EQ(formSubjects(), (std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Bravo"}));
  // Leaving a message marks it read; the one left with Esc is unchanged.
  EXPECT_EQ(marks(), "    ");
  // The browse came back with Bravo highlighted.
  const Grid& last = term->waits.back();
  EXPECT_EQ(cells(last, 1, 34, 16), "Messages by Date");
  int highlighted = 0;
  for (int r = 6; r <= 19; ++r)
    if (last.at(r, 5).attr == 0x1F) highlighted = r;
  ASSERT_NE(highlighted, 0);
  EXPECT_EQ(cells(last, highlighted, 4, 16), "  940101 Bravo  ");
}

TEST_F(MovingTest, TheSubjectOrderIsTheOrderMovedIn) {
  // Subjects: Alpha, Bravo, Charlie, Delta; from Charlie on.
  term->keys({ms::altKey('J'), KeyCtrlPgUp, KeyDown, KeyDown, KeyEnter, ms::altKey('N'), ms::altKey('N'), KeyEsc, KeyEsc});
  ms::reading::readConference(*store, conference);
  EXPECT_EQ(formSubjects(), (std::vector<std::string>{"Charlie", "Delta"}));
  EXPECT_TRUE(shown("This is the last message"));
}

TEST_F(MovingTest, BackAtTheFirstMessageSaysSo) {
  term->keys({KeyCtrlPgUp, KeyEnter, ms::altKey('B'), KeyEsc, KeyEsc});
  ms::reading::dateBrowse(session());
  EXPECT_EQ(formSubjects(), (std::vector<std::string>{"Alpha"}));
  EXPECT_TRUE(shown("This is the first message"));
}

TEST_F(MovingTest, NextNewSkipsReadMessagesThenOffersTheNextConferenceWithNewMail) {
  addConference("DOGS");  // next by name, no mail
  const long other = addConference("ZEBRAS");
  add({"940101", "Stripes", "ZED", "ALL", "*", "Z"}, other);
  // Alpha, Alt+F: Charlie; Alt+F: the offer, taken with Enter; ZEBRAS'
  // browse opens; Esc leaves it.
  term->keys({KeyCtrlPgUp, KeyEnter, ms::altKey('F'), ms::altKey('F'), KeyEnter, KeyEsc});
  ms::reading::readConferences(*store, conference.number);
  EXPECT_EQ(formSubjects(), (std::vector<std::string>{"Alpha", "Charlie"}));
  const Grid* offer = screenWith("No more new messages in GENERAL.");
  ASSERT_TRUE(offer);
  EXPECT_NE(dumpText(*offer).find("Read ZEBRAS next (1 new)?"), std::string::npos);
  const Grid& last = term->waits.back();
  EXPECT_EQ(cells(last, 1, 2, 7), "ZEBRAS ");
  EXPECT_EQ(cells(last, 6, 4, 15), "* 940101 Stripe");
  EXPECT_EQ(store->settings().lastConference, other);
  EXPECT_TRUE(term->script.empty());
}

TEST_F(MovingTest, PastTheLastNewOneNextNewGoesBackToTheFirstLeftThenOffersTheNextConference) {
  add({"940101", "Stripes", "ZED", "ALL", "*", "Z"}, addConference("ZEBRAS"));
  // On Charlie, the last new message: Alt+F goes back to Alpha; Alt+F
  // again offers ZEBRAS, declined.
  term->keys({ms::altKey('F'), ms::altKey('F'), KeyEsc, KeyEsc, KeyEsc});
  view(read(C.date));
  EXPECT_EQ(formSubjects(), (std::vector<std::string>{"Charlie", "Alpha"}));
  EXPECT_TRUE(shown("Back to the first new message"));
  EXPECT_EQ(session().nextConference, 0);
  EXPECT_TRUE(shown("Read ZEBRAS next (1 new)?"));
  EXPECT_EQ(text::clip(cells(term->waits.back(), 4, 15, 20)), "Alpha");
  EXPECT_EQ(marks(), "    ");
}

TEST_F(MovingTest, InAThreadViewsOrderNextNewAlsoGoesBackToTheFirstLeft) {
  // Alpha last in the view's order: past it, Charlie is the first new one.
  for (const Message& m : {C, B, D, A}) session().readingOrder.push_back(read(m.date).pointer);
  term->keys({ms::altKey('F'), KeyEsc});
  view(read(A.date));
  EXPECT_EQ(formSubjects(), (std::vector<std::string>{"Alpha", "Charlie"}));
  EXPECT_TRUE(shown("Back to the first new message"));
}

TEST_F(MovingTest, NextNewNeverLandsOnTheMessageKeptNew) {
  ASSERT_TRUE(file().markNew(read(A.date).pointer, false));
  // Charlie, the one new message left, kept new: Alt+F finds no other.
  term->keys({ms::altKey('K'), ms::altKey('F'), KeyEsc});
  view(read(C.date));
  EXPECT_EQ(formSubjects(), (std::vector<std::string>{"Charlie"}));
  EXPECT_TRUE(shown("No more new messages"));
  EXPECT_EQ(marks(), "  * ");
}

TEST_F(MovingTest, WithoutNewMailAnywhereNextNewSaysSo) {
  ASSERT_TRUE(file().markNew(read(A.date).pointer, false));
  term->keys({ms::altKey('F'), KeyEsc});
  view(read(C.date));
  EXPECT_TRUE(shown("No more new messages"));
  EXPECT_FALSE(shown("Yes or No"));
}

TEST_F(MovingTest, KeepNewLeavesTheMessageNewThroughOkAndMoves) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    const char* marks;
  } cases[] = {
      {"Ok", {ms::altKey('K'), ms::altKey('O')}, "*   "},
      {"a move", {ms::altKey('K'), ms::altKey('N'), KeyEsc}, "*   "},
      {"Cancel", {ms::altKey('K'), KeyEsc}, "*   "},
  };
  for (const Case& c : cases) {
    restart();
    for (const Message& m : {A, B, C, D}) add(m);
    ms::store::Message a = read(A.date);
    a.isNew = false;  // as if read before
    for (int k : c.keys) term->keys({k});
    view(a);
    EXPECT_EQ(marks(), std::string(c.marks).substr(0, 1) + " * ") << c.name;
    EXPECT_TRUE(shown("Kept as a new message")) << c.name;
  }
}

TEST_F(MovingTest, ReplyAndNewMessageOpenTheEditorWithTheirDrafts) {
  term->keys({ms::altKey('R'), KeyEsc, ms::altKey('E'), KeyEsc, KeyEsc});
  view(read(A.date));
  const Grid* reply = screenWith("Re: Alpha");
  ASSERT_TRUE(reply);
  EXPECT_EQ(text::clip(cells(*reply, 3, 14, 40)), "ANN");
  EXPECT_TRUE(std::any_of(term->waits.begin(), term->waits.end(), [](const Grid& g) {
    return cells(g, 1, 44, 7) == " Write " && text::clip(cells(g, 3, 14, 40)) == "ALL";
  }));
  EXPECT_EQ(cells(term->waits.back(), 1, 43, 7), "Message");
}

TEST_F(MovingTest, FormNamesItsKeysAndF1ShowsThem) {
  term->keys({KeyF1, KeyEsc, KeyEsc});
  view(read(A.date));
  EXPECT_EQ(text::clip(cells(term->waits[0], 21, 3, 76)),
            "Alt+ N next  B back  F next new  K keep new  R reply  E new message  D raw");
  EXPECT_TRUE(shown("Alt+N, Alt+B          the next or the previous message"));
  EXPECT_TRUE(shown("Alt+F                 the next new message; after the"));
}

TEST_F(MovingTest, DeleteRequestRefusesMoves) {
  term->keys({ms::altKey('N'), ms::altKey('F'), KeyEsc});
  ms::reading::messageForm(session(), read(A.date), ms::reading::FormRequest::Delete);
  EXPECT_FALSE(session().moved);
  EXPECT_EQ(formSubjects(), (std::vector<std::string>{"Alpha"}));
  EXPECT_EQ(inOrder().size(), 4u);
}

class LongTextTest : public ReadingTest {};

TEST_F(LongTextTest, AMessageOf450LinesIsOneRowAndReadsToItsEnd) {
  Message m{"940101", "Long", "ANN", "ALL"};
  m.text.clear();
  for (int i = 1; i <= 450; ++i) m.text += "Line " + std::to_string(i) + (i < 450 ? "\n" : "");
  add(m);
  EXPECT_EQ(file().count(), 1);
  // Ctrl+End to the last line; then from the top, PgDn 30 times.
  term->keys({KeyEnter, KeyCtrlEnd, KeyCtrlHome});
  for (int i = 0; i < 30; ++i) term->keys({KeyPgDn});
  term->keys({KeyEsc, KeyEsc});
  ms::reading::dateBrowse(session());
  EXPECT_EQ(cells(term->waits[0], 3, 49, 30), "Number of messages:          1");
  // Ctrl+End and the 29th and 30th PgDn show the last page whole.
  auto lastPage = [](const Grid& g) {
    return text::clip(cells(g, 6, 3, 76)) == "Line 436" && text::clip(cells(g, 20, 3, 76)) == "Line 450";
  };
  EXPECT_EQ(std::count_if(term->waits.begin(), term->waits.end(), lastPage), 3);
}

class AnsiTest : public ReadingTest {};

TEST_F(AnsiTest, ColoursShowTabsExpandOtherSequencesGoAndRawShowsTheBytes) {
  Message m{"940101", "Colours", "ANN", "ALL"};
  m.text = "\x1B[1;31mRed\x1B[0m plain\x1B]0;title\a\x1B[3Cgap\na\tb\x1B[44mblue";
  add(m);
  term->keys({ms::altKey('D'), KeyEsc});
  view(read(m.date));
  const Grid& g = term->waits.at(0);
  EXPECT_EQ(cells(g, 6, 3, 18), "Red plain   gap   ");
  EXPECT_EQ(g.at(6, 3).attr, 0x0C);   // bold red on black
  EXPECT_EQ(g.at(6, 7).attr, 0x07);   // reset
  EXPECT_EQ(g.at(6, 13).attr, 0x07);  // the forward move's blanks
  EXPECT_EQ(cells(g, 7, 3, 14), "a       bblue ");
  EXPECT_EQ(g.at(7, 12).attr, 0x17);  // blue background
  // Alt+D: the text as stored, in the text field's colours.
  const Grid& raw = term->waits.at(1);
  EXPECT_EQ(cells(raw, 6, 3, 8), "\x1B[1;31mR");
  EXPECT_EQ(raw.at(6, 12).attr, 0x07);  // the focused text field
  EXPECT_EQ(text::clip(read(m.date).text), text::clip(m.text));
}

TEST_F(AnsiTest, AnEditInTheRawTextIsSavedAsTyped) {
  Message m{"940101", "Colours", "ANN", "ALL", " "};
  m.text = "\x1B[31mRed";
  add(m);
  term->keys({ms::altKey('D'), KeyCtrlEnd, '!', ms::altKey('O'), KeyEnter});
  view(read(m.date));
  EXPECT_EQ(text::clip(read(m.date).text), "\x1B[31mRed!");
}

}  // namespace
}  // namespace readingtest
