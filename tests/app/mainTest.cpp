// Main's directories, the configuration loaded at start, the menu loop.
#include <cstring>
#include <filesystem>

#include "app/app.h"
#include "platform/records/fileError.h"
#include "platform/text/text.h"
#include "tests/app/appHarness.h"

namespace {

using apptest::AppTest;
using ms::text::assign;
using ms::text::view;

std::string cwd() { return std::filesystem::current_path().string(); }

// A menu item shown highlighted on row 1: its hot (first) letter in 0Eh,
// the rest in 07h.
bool itemLit(const ms::Grid& g, const std::string& item) {
  const size_t at = g.rowText(1).find(item);
  if (at == std::string::npos) return false;
  const int col = static_cast<int>(at) + 1;
  for (size_t i = 0; i < item.size(); ++i)
    if (g.at(1, col + static_cast<int>(i)).attr != (i == 0 ? 0x0E : 0x07)) return false;
  return true;
}

TEST(StartDirectories, RootKeepsItsSlashOthersGainOne) {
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    SetStartDirectories(c.current);
    EXPECT_EQ(StartDir, c.startDir);
    EXPECT_EQ(StartDirSlash, c.startDirSlash);
    EXPECT_EQ(WorkDir, std::string(c.startDirSlash) + "WORK$DIR");
  }
}

TEST_F(AppTest, FirstStartCreatesTheSettingsFileWithItsDefaultRecord) {
  LoadConfig();

  EXPECT_TRUE(term->waits.empty()) << "no notice on a first start";
  EXPECT_EQ(CurConfNum, 1);
  EXPECT_EQ(std::string(view(ConfName)), "CLARION      ");
  EXPECT_EQ(OptAllConf, 0);
  EXPECT_EQ(OptSkipDup, 0);
  EXPECT_EQ(ms::text::clip(view(OptUnzipPgm)), "PKUNZIP");
  EXPECT_EQ(ms::text::clip(view(OptUnzipParam)), "-o");

  // Read the file back from disk.
  CFGFile.close();
  std::memset(&CFG, 0xAA, sizeof CFG);
  CFGFile.open();
  ASSERT_EQ(ms::errorCode(), 0) << ms::errorText();
  EXPECT_EQ(CFGFile.records(), 1);
  CFGFile.set(CFG_KEY);
  CFGFile.next();
  ASSERT_EQ(ms::errorCode(), 0) << ms::errorText();
  EXPECT_EQ(CFG.SYSID, 1);
  EXPECT_EQ(CFG.ALLCONF, 0);
  EXPECT_EQ(std::string(view(CFG.CONFNAME)), "CLARION      ");
  EXPECT_EQ(CFG.CONFNUM, 1);
  EXPECT_EQ(CFG.DISPLAYSEQUENCE, 0);
  EXPECT_EQ(CFG.SKIPDUP, 0);
  EXPECT_EQ(std::string(view(CFG.UNZIPPGM)), "PKUNZIP" + std::string(41, ' '));
  EXPECT_EQ(std::string(view(CFG.UNZIPPARAM)), "-o" + std::string(18, ' '));
}

TEST_F(AppTest, StoredSettingsBecomeTheWorkingConfigurationAndNameTheMessageFile) {
  CFGFile.create();
  CFGFile.open();
  ASSERT_EQ(ms::errorCode(), 0) << ms::errorText();
  CFG.SYSID = 1;
  CFG.ALLCONF = 1;
  assign(CFG.CONFNAME, "FIDONEWS");
  CFG.CONFNUM = 7;
  CFG.DISPLAYSEQUENCE = 0;
  CFG.SKIPDUP = 1;
  assign(CFG.UNZIPPGM, "unzip");
  assign(CFG.UNZIPPARAM, "-qo");
  CFGFile.add();
  ASSERT_EQ(ms::errorCode(), 0) << ms::errorText();
  CFGFile.close();
  assign(HeadingText, "      KEEPME");
  MessageCount = 42;

  term->keys({ms::KeyEsc});
  Main();

  EXPECT_EQ(CurConfNum, 7);
  EXPECT_EQ(ms::text::clip(view(ConfName)), "FIDONEWS");
  EXPECT_EQ(OptAllConf, 1);
  EXPECT_EQ(OptSkipDup, 1);
  EXPECT_EQ(ms::text::clip(view(OptUnzipPgm)), "unzip");
  EXPECT_EQ(ms::text::clip(view(OptUnzipParam)), "-qo");
  EXPECT_EQ(ms::text::clip(view(HeadingText)), "      KEEPME");
  EXPECT_EQ(MessageCount, 42);
  EXPECT_EQ(std::string(QWKFileName), cwd() + "/qwk4007");
  EXPECT_EQ(StartDir, cwd());
  EXPECT_EQ(WorkDir, cwd() + "/WORK$DIR");
  EXPECT_EQ(CFGFile.records(), 1);
}

TEST_F(AppTest, MainShowsTheBackgroundAndTheMenuBar) {
  term->keys({ms::KeyEsc});
  Main();

  ASSERT_FALSE(term->waits.empty());
  const ms::Grid& g = term->waits[0];
  EXPECT_EQ(g.rowText(4).substr(7, 20), "Mailsift version 1.0");
  EXPECT_EQ(g.rowText(6).substr(7, 66), "This program imports messages in QWK format into Clarion database.");
  int notBackground = 0;
  for (int r = 2; r <= ms::ScreenRows; ++r)
    for (int c = 1; c <= ms::ScreenColumns; ++c) notBackground += g.at(r, c).attr != 0x70;
  EXPECT_EQ(notBackground, 0);
  const std::string bar = g.rowText(1);
  EXPECT_LT(bar.find("Read"), bar.find("Import"));
  EXPECT_LT(bar.find("Import"), bar.find("Exit"));
  EXPECT_EQ(std::string(QWKFileName), cwd() + "/qwk4001");
}

TEST_F(AppTest, EscInTheMenuEndsMainAsExitDoes) {
  for (int key : {static_cast<int>(ms::KeyEsc), static_cast<int>('x'), ms::KeyAltA + ('X' - 'A')}) {
    SCOPED_TRACE(key);
    term->script.clear();
    ms::ui::clearScreen(0x07);
    term->keys({key});
    Main();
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
  Main();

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
