// The main screen: its folders, the configuration loaded at start, the menu loop.
#include <cstring>
#include <filesystem>

#include "app/app.h"
#include "platform/text/text.h"
#include "store/mailStore.h"
#include "tests/app/appHarness.h"
#include "tests/support/storeOpener.h"

namespace {

using namespace ms::app;

using apptest::AppTest;

// A menu item shown highlighted on row 1: its hot (first) letter in 0Eh,
// the rest in 07h.
bool itemLit(const ms::Grid& g, const std::string& item) {
  // rowText gives one byte per cell, so an offset in it is a column less one: an item found at
  // offset 4 starts in column 5.
  const size_t at = g.rowText(1).find(item);
  if (at == std::string::npos) return false;
  const int col = static_cast<int>(at) + 1;
  for (size_t i = 0; i < item.size(); ++i)
    if (g.at(1, col + static_cast<int>(i)).attr != (i == 0 ? 0x0E : 0x07)) return false;
  return true;
}

TEST(StartFolders, RootKeepsItsSlashOthersGainOne) {
  struct Case {
    const char* current;
    const char* startDir;
    const char* startDirSlash;
  };
  const Case cases[] = {
      {"/", "/", "/"},
      {"/home/user/mail", "/home/user/mail", "/home/user/mail/"},
      {"/home/user/mail/", "/home/user/mail", "/home/user/mail/"},
      {"/a", "/a", "/a/"},
      {"", "", ""},  // no path known: the work folder relative
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    const StartFolders f = startFolders(c.current);
    EXPECT_EQ(f.dir, c.startDir);
    EXPECT_EQ(f.dirSlash, c.startDirSlash);
    // The work folder hangs on the form with the slash: "/a" gives "/a/WORK$DIR", and the empty
    // path gives plain "WORK$DIR", relative to the current directory.
    EXPECT_EQ(f.workDir, std::string(c.startDirSlash) + "WORK$DIR");
  }
}

// The settings as a fresh store over the directory reads them.
ms::store::Settings storedSettings(const std::string& folder) {
  ms::store::MailStore store(folder + "/", mstest::openOrCreate);
  return store.settings();
}

TEST_F(AppTest, FirstStartCreatesTheSettingsFileWithItsDefaultRecord) {
  // The keys have to be queued before mainScreen is called, since it returns only after a key has
  // ended the menu.
  term->keys({ms::KeyEsc});
  mainScreen();

  EXPECT_EQ(term->waits.size(), 1u) << "no notice on a first start, the menu only";
  // Checked before storedSettings, which opens the store through openOrCreate and would make a
  // missing file itself.
  ASSERT_TRUE(std::filesystem::exists(dir / "qwk4cfg.db"));
  const ms::store::Settings s = storedSettings(dir.path());
  EXPECT_TRUE(s.allConferences);
  EXPECT_EQ(s.conferenceName, "MAILSIFT");
  EXPECT_EQ(s.packetFolder, "");
  EXPECT_EQ(s.lastConference, 0);
  EXPECT_FALSE(s.skipDuplicates);
  EXPECT_EQ(s.unzipProgram, "PKUNZIP");
  EXPECT_EQ(s.unzipParameters, "-o");
}

TEST_F(AppTest, StoredSettingsAreKeptAndTheDirectoriesSet) {
  {
    // This store lives in a block of its own so that it is destroyed before mainScreen opens the
    // same files.
    ms::store::MailStore store(dir.path() + "/", mstest::openOrCreate);
    ms::store::Settings s;
    s.allConferences = false;
    s.conferenceName = "FIDONEWS";
    s.lastConference = 7;
    s.skipDuplicates = true;
    s.unzipProgram = "unzip";
    s.unzipParameters = "-qo";
    ASSERT_TRUE(store.saveSettings(s));
  }

  term->keys({ms::KeyEsc});
  mainScreen();

  // The six values all differ from the defaults of a first start, 7 against 0 or "-qo" against
  // "-o", so a start that rewrote the record would fail here.
  const ms::store::Settings s = storedSettings(dir.path());
  EXPECT_FALSE(s.allConferences);
  EXPECT_EQ(s.conferenceName, "FIDONEWS");
  EXPECT_EQ(s.lastConference, 7);
  EXPECT_TRUE(s.skipDuplicates);
  EXPECT_EQ(s.unzipProgram, "unzip");
  EXPECT_EQ(s.unzipParameters, "-qo");
}

TEST_F(AppTest, TheMainScreenShowsTheBackgroundAndTheMenuBar) {
  term->keys({ms::KeyEsc});
  mainScreen();

  ASSERT_FALSE(term->waits.empty());
  const ms::Grid& g = term->waits[0];
  EXPECT_EQ(g.rowText(4).substr(7, 20), "Mailsift version 1.0");
  EXPECT_EQ(g.rowText(6).substr(7, 64), "This program imports messages in QWK packets into its own store.");
  // Row 1 holds the menu bar and is left out. Counting the cells that differ gives one failure
  // with a total instead of one for each cell.
  int notBackground = 0;
  for (int r = 2; r <= g.rows(); ++r)
    for (int c = 1; c <= g.columns(); ++c) notBackground += g.at(r, c).attr != 0x70;
  EXPECT_EQ(notBackground, 0);
  const std::string bar = g.rowText(1);
  EXPECT_LT(bar.find("Read"), bar.find("Import"));
  EXPECT_LT(bar.find("Import"), bar.find("Exit"));
}

TEST_F(AppTest, EscInTheMenuEndsTheMainScreenAsExitDoes) {
  // The casts make all three elements int; a braced list in a range for needs one element type.
  for (int key : {static_cast<int>(ms::KeyEsc), static_cast<int>('x'), ms::altKey('X')}) {
    SCOPED_TRACE(key);
    term->script.clear();
    // Blanks in 07h give the cells beneath a known look. Row 4, column 8 is checked afterwards
    // because the title's first letter stood there.
    ms::ui::clearScreen(0x07);
    term->keys({key});
    mainScreen();
    EXPECT_TRUE(term->script.empty());
    EXPECT_FALSE(ms::ui::menuOpen());
    // The background is closed: what lay beneath shows again.
    EXPECT_EQ(ms::ui::screen().at(4, 8).attr, 0x07);
    EXPECT_EQ(ms::ui::screen().at(4, 8).ch, ' ');
  }
}

TEST_F(AppTest, TheItemChosenLastIsHighlightedWhenTheMenuComesBack) {
  // Import, then Esc leaves the packet selection (if it shows), then Esc
  // in the menu ends the program.
  term->keys({'i', ms::KeyEsc, ms::KeyEsc});
  mainScreen();

  // At least two waits, not exactly two: the menu waits before and after Import, and the packet
  // selection adds its own if it shows. Only the first and the last are looked at.
  ASSERT_GE(term->waits.size(), 2u);
  const ms::Grid& first = term->waits.front();
  const ms::Grid& back = term->waits.back();
  EXPECT_TRUE(itemLit(first, "Read"));
  EXPECT_FALSE(itemLit(first, "Import"));
  EXPECT_TRUE(itemLit(back, "Import")) << ms::dumpText(back, 1, 1);
  EXPECT_FALSE(itemLit(back, "Read"));
  EXPECT_EQ(back.rowText(4).substr(7, 20), "Mailsift version 1.0");
}

}  // namespace
