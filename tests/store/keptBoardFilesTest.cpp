// Board files kept per board: a new screen replaces its kind's, a bulletin
// the one of its name, and the rest stays, over a restart.
#include <gtest/gtest.h>

#include "store/mailStore.h"
#include "tests/support/storeOpener.h"
#include "tests/support/tempDir.h"

namespace {

using Kind = ms::store::BoardFile::Kind;

// Each file as "kind name text", with the kind as its number. The expected strings therefore
// depend on the enum's values: Welcome 1, Bulletin 4, NewFiles 5.
std::vector<std::string> shown(ms::store::MailStore& s, long board) {
  std::vector<std::string> all;
  for (const ms::store::BoardFile& f : s.boardFiles().list(board))
    all.push_back(std::to_string(int(f.kind)) + " " + f.name + " " + f.text);
  return all;
}

TEST(KeptBoardFiles, ANewImportReplacesByKindOrBulletinName) {
  mstest::TempDir dir;
  {
    ms::store::MailStore s(dir.path() + "/", mstest::openOrCreate);
    ASSERT_TRUE(s.boardFiles().keep(1, {{Kind::Welcome, "HELLO", "old hello"},
                                        {Kind::Bulletin, "BLT-0.1", "old one"},
                                        {Kind::Bulletin, "BLT-0.2", "two"},
                                        {Kind::NewFiles, "NEWFILES.DAT", "old list"}}));
    // The same bulletin name on another board, to show that the replacement on board 1 doesn't
    // reach it.
    ASSERT_TRUE(s.boardFiles().keep(2, {{Kind::Bulletin, "BLT-0.1", "other board"}}));
    // HELLO.ANS takes the place of HELLO although the names differ, because both are Welcome. The
    // bulletin blt-0.1 replaces BLT-0.1, as case is ignored in the match, and the new spelling is
    // kept. BLT-0.2 and the NewFiles entry are not in this call and stay.
    ASSERT_TRUE(s.boardFiles().keep(1, {{Kind::Welcome, "HELLO.ANS", "new hello"},
                                        {Kind::Bulletin, "blt-0.1", "new one"}}));
  }
  // The first store was destroyed at the end of its block, so what is listed now was read back
  // from disk.
  ms::store::MailStore s(dir.path() + "/", mstest::openOrCreate);
  EXPECT_EQ(shown(s, 1), (std::vector<std::string>{"1 HELLO.ANS new hello", "4 blt-0.1 new one", "4 BLT-0.2 two",
                                                   "5 NEWFILES.DAT old list"}));
  EXPECT_EQ(shown(s, 2), std::vector<std::string>{"4 BLT-0.1 other board"});
  // A board for which nothing was kept gives an empty list.
  EXPECT_TRUE(shown(s, 3).empty());
}

}  // namespace
