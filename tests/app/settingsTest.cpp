// The Settings screen from the main menu: it shows the settings kept, Ok
// keeps what was changed and nothing else, Esc and Cancel keep nothing.
#include "app/app.h"
#include "platform/text/text.h"
#include "store/mailStore.h"
#include "tests/app/appHarness.h"
#include "tests/support/storeOpener.h"

namespace {

using namespace ms::app;

using apptest::AppTest;

// The tests start from a stored record that differs from the defaults, with a copy in before.
// Those that change or leave settings read the record back through stored() and compare it whole,
// so a setting altered by accident fails too.
class SettingsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ms::store::MailStore store(dir.path() + "/", mstest::openOrCreate);
    ms::store::Settings s = store.settings();
    s.allConferences = false;
    s.conferenceName = "FIDONEWS";
    s.unzipProgram = "unzip";
    s.unzipParameters = "-qo";
    // 73 characters against the 58 the screen shows: a form that kept only the visible part would
    // be caught by the comparison with before.
    s.replyFolder = "/home/caller/" + std::string(60, 'r');  // wider than its field
    s.packetFolder = "/home/caller/in";
    s.lastConference = 4;
    store.saveSettings(s);
    before = s;
  }
  ms::store::Settings stored() {
    ms::store::MailStore store(dir.path() + "/", mstest::openOrCreate);
    return store.settings();
  }
  // The first recorded screen holding the text, null if there is none. The pointer goes into
  // term->waits, so it is good only until waits is cleared or grows.
  const ms::Grid* screen(const std::string& text) const {
    for (const ms::Grid& g : term->waits)
      if (ms::dumpText(g).find(text) != std::string::npos) return &g;
    return nullptr;
  }
  static std::string cells(const ms::Grid& g, int row, int col, int count) {
    return g.rowText(row).substr(static_cast<size_t>(col - 1), static_cast<size_t>(count));
  }
  ms::store::Settings before;
};

TEST_F(SettingsTest, TheMenuOpensItOnTheSettingsKept) {
  // F1 opens the help over the form; the first Esc closes it, the second leaves the form, and 'x'
  // ends the menu.
  term->keys({'t', ms::KeyF1, ms::KeyEsc, ms::KeyEsc, 'x'});
  mainScreen();
  EXPECT_TRUE(term->script.empty());
  EXPECT_NE(term->waits.at(0).rowText(1).find(" Settings "), std::string::npos);
  const ms::Grid* g = screen("Ok keeps the settings");
  ASSERT_TRUE(g);
  EXPECT_EQ(cells(*g, 4, 10, 33), "[ ] Only Ok marks a message read ");
  EXPECT_EQ(cells(*g, 8, 10, 27), "[ ] Import All conferences ");
  EXPECT_EQ(ms::text::clip(cells(*g, 9, 46, 30)), "FIDONEWS");
  EXPECT_EQ(ms::text::clip(cells(*g, 11, 30, 48)), "unzip");
  EXPECT_EQ(ms::text::clip(cells(*g, 12, 30, 20)), "-qo");
  EXPECT_EQ(cells(*g, 15, 20, 58), before.replyFolder.substr(0, 58));
  EXPECT_EQ(cells(*g, 23, 25, 11), "    Ok     ");
  const ms::Grid* help = screen("Settings keys");
  ASSERT_TRUE(help);
  EXPECT_NE(ms::dumpText(*help).find("Alt+R        only Ok marks a message read"), std::string::npos);
}

TEST_F(SettingsTest, OkKeepsWhatWasChangedAndNothingElse) {
  // The read-mark box ticked, the parameters retyped, the reply folder
  // visited and left as it was; Ok.
  term->keys({'t', ms::altKey('R'), ms::altKey('P')});
  // Three deletes for the three characters of "-qo".
  for (int i = 0; i < 3; ++i) term->keys({ms::KeyDel});
  term->type("-o").keys({ms::altKey('F'), ms::KeyTab, ms::altKey('O'), 'x'});
  mainScreen();
  EXPECT_TRUE(term->script.empty());
  ms::store::Settings expected = before;
  expected.onlyOkMarksRead = true;
  expected.unzipParameters = "-o";
  EXPECT_TRUE(stored() == expected);
}

TEST_F(SettingsTest, EscAndCancelKeepNothing) {
  for (int leave : {static_cast<int>(ms::KeyEsc), ms::altKey('C')}) {
    // The changes are made before leaving, so that a form that kept them would show in the
    // comparison. As nothing is kept, the second pass starts from the same record.
    term->keys({'t', ms::altKey('R'), ms::altKey('A'), ms::altKey('I')});
    term->type("OTHER").keys({leave, 'x'});
    mainScreen();
    EXPECT_TRUE(term->script.empty()) << leave;
    EXPECT_TRUE(stored() == before) << leave;
  }
}

}  // namespace

namespace {

TEST_F(SettingsTest, PrintAndTaglineSettingsAreKeptWithTheRest) {
  using T = ms::store::Settings::Taglines;
  term->keys({'t', ms::altKey('N')});
  term->type("/home/caller/printed").keys({ms::altKey('B'), ms::altKey('T'), ms::altKey('L'), ms::altKey('O'), 'x'});
  mainScreen();
  EXPECT_TRUE(term->script.empty());
  ms::store::Settings expected = before;
  expected.printFolder = "/home/caller/printed";
  expected.printCp437 = true;
  expected.taglines = T::Picked;
  EXPECT_EQ(stored(), expected);

  // Shown as kept; without "pick" a random one, without a tagline none.
  for (auto [key, taglines] : {std::pair{ms::altKey('L'), T::Random}, {ms::altKey('T'), T::Off}}) {
    // Each pass works on what the last one kept: unticking "pick" turns Picked into Random, then
    // unticking the tagline turns Random into Off. Clearing waits leaves only the screens of the
    // last pass for screen().
    term->waits.clear();
    term->keys({'t', key, ms::altKey('O'), 'x'});
    mainScreen();
    expected.taglines = taglines;
    EXPECT_EQ(stored(), expected);
  }
  // The form found is the one drawn before Alt+T was handled, so it still shows Random: the
  // tagline box at column 10 ticked, "pick" at column 50 not.
  const ms::Grid* g = screen("Print and taglines");
  ASSERT_TRUE(g);
  EXPECT_EQ(ms::text::clip(cells(*g, 18, 20, 58)), "/home/caller/printed");
  EXPECT_EQ(cells(*g, 19, 10, 4), "[X] ");
  EXPECT_EQ(cells(*g, 20, 10, 4), "[X] ");
  EXPECT_EQ(cells(*g, 20, 50, 4), "[ ] ");
}

}  // namespace
