// The packet selection dialog: walking directories, tagging and untagging,
// the no-match line, Ok and Cancel.
#include <filesystem>

#include "import/import.h"
#include "platform/host/host.h"
#include "platform/screen/keys.h"
#include "platform/text/text.h"
#include "tests/import/importHarness.h"

namespace importtest {
namespace {

namespace fs = std::filesystem;

constexpr int AltN = ms::altKey('N');
constexpr int AltO = ms::altKey('O');
constexpr int AltM = ms::altKey('M');
constexpr int AltD = ms::altKey('D');

// mail/ holds packets and other files, mail/sub/ one more packet.
class TagFilesTest : public ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    mail = dir / "mail";
    fs::create_directories(mail + "/sub");
    fs::create_directories(mail + "/Zeta");
    for (const char* f : {"a.qwk", "B.QW1", "c.txt", "d.q"}) mstest::writeFile(mail + "/" + f, "x");
    mstest::writeFile(mail + "/sub/x.qwk", "x");
    in.reset();
    in.emplace(mail);
  }
  // A list's rows as shown at wait `n`: rows 9-21 from `col`, `width` wide.
  std::vector<std::string> list(size_t n, int col, int width) {
    std::vector<std::string> rows;
    for (int r = 9; r <= 21; ++r) {
      std::string s = ms::text::clip(term->waits.at(n).rowText(r).substr(col - 1, width));
      if (!s.empty()) rows.push_back(s);
    }
    return rows;
  }
  // The tagged paths after `keys`, the dialog opening in `start`; the
  // folder it names as the packets' goes to `folder`.
  std::vector<std::string> result(const std::vector<int>& keys, const std::string& start = "") {
    for (int k : keys) term->keys({k});
    ms::Queue<std::string> q;
    q.append("left from before");
    folder = tagPackets(q, start);
    std::vector<std::string> out;
    for (size_t i = 1; i <= q.count(); ++i) out.push_back(q[i]);
    return out;
  }
  std::string directoryRow(size_t n) const { return ms::text::clip(term->waits.at(n).rowText(6).substr(14, 64)); }
  std::string mail, folder;
};

TEST_F(TagFilesTest, ListsSubDirectoriesAndMatchingFiles) {
  EXPECT_TRUE(result({ms::KeyEsc}).empty());  // Cancel empties the result
  EXPECT_EQ(list(0, 4, 14), (std::vector<std::string>{"../", "Zeta", "sub"}));
  EXPECT_EQ(list(0, 20, 14), (std::vector<std::string>{"B.QW1", "a.qwk", "d.q"}));
  const std::string top = term->waits.at(0).rowText(1);
  EXPECT_EQ(ms::text::trim(top.substr(8, 64)), "Tag Files for Processing");
  EXPECT_EQ(term->waits.at(0).rowText(6).substr(14, 30), (mail + "/").substr(0, 30));
  EXPECT_EQ(ms::host::currentDirectory(), mail);
}

TEST_F(TagFilesTest, OnAWiderTerminalTaggedPathsShowWhole) {
  term->screenSize = {40, 120};
  const auto tagged = result({ms::KeyGreyPlus, AltO});
  ASSERT_EQ(tagged, std::vector<std::string>{mail + "/B.QW1"});
  // The tagged list gets half the extra columns: 47 wide.
  const std::string path = mail + "/B.QW1";
  ASSERT_LE(path.size(), 46u);
  EXPECT_EQ(ms::text::clip(term->waits.at(1).rowText(9).substr(70, 46)), path);
  // The files list, a quarter wider, moved right by the directories' gain;
  // the tagged packet has left it.
  EXPECT_EQ(ms::text::clip(term->waits.at(1).rowText(9).substr(29, 24)), "a.qwk");
}

TEST_F(TagFilesTest, TagsAcrossDirectoriesSortedWithoutDuplicates) {
  // Tag B.QW1; into sub/ (Shift+Tab to the Directories list, down, Enter);
  // tag x.qwk; back up, where B.QW1 is listed again; tag it again; Ok.
  const auto tagged = result({ms::KeyGreyPlus, ms::KeyShiftTab, ms::KeyDown, ms::KeyDown, ms::KeyEnter,
                              ms::KeyGreyPlus, ms::KeyShiftTab, ms::KeyEnter, ms::KeyGreyPlus, AltO});
  EXPECT_EQ(tagged, (std::vector<std::string>{mail + "/B.QW1", mail + "/sub/x.qwk"}));
  // In sub/ the list had only x.qwk; back in mail/ B.QW1 is listed again.
  EXPECT_EQ(list(5, 20, 14), std::vector<std::string>{"x.qwk"});
  EXPECT_EQ(list(8, 20, 14), (std::vector<std::string>{"B.QW1", "a.qwk", "d.q"}));
  EXPECT_EQ(ms::host::currentDirectory(), mail);
}

TEST_F(TagFilesTest, SpaceOrADoubleClickTagsAndEnterMovesToTag) {
  struct Case {
    std::vector<int> keys;
    std::vector<std::string> tagged;
  };
  const Case cases[] = {
      {{' ', AltO}, {"B.QW1"}},
      {{ms::KeyDown, ms::KeyEnter, ms::KeyEnter, AltO}, {"a.qwk"}},  // Enter on Tag tags
      {{ms::KeyEnter, ms::KeyEsc}, {}},                             // Enter alone does not
  };
  for (const Case& c : cases) {
    std::vector<std::string> expected;
    for (const auto& name : c.tagged) expected.push_back(mail + "/" + name);
    EXPECT_EQ(result(c.keys), expected);
  }
  // A double click on the second line of the Files list.
  term->click(ms::KeyMouseSelect, 10, 21);
  EXPECT_EQ(result({AltO}), std::vector<std::string>{mail + "/a.qwk"});
}

TEST_F(TagFilesTest, UntagPutsBackOnlyFilesOfTheDirectoryShown) {
  // Tag x.qwk in sub/, back to mail/, Tag All, Untag All, Ok (nothing
  // tagged: the dialog stays), Cancel.
  const auto tagged = result({ms::KeyShiftTab, ms::KeyDown, ms::KeyDown, ms::KeyEnter, ms::KeyGreyPlus,
                              ms::KeyShiftTab, ms::KeyEnter, ms::KeyAltA, AltN, AltO, ms::KeyEsc});
  EXPECT_TRUE(tagged.empty());
  EXPECT_EQ(list(8, 51, 27).size(), 4u);  // after Tag All
  EXPECT_TRUE(list(8, 20, 14).empty());
  EXPECT_EQ(list(9, 20, 14), (std::vector<std::string>{"B.QW1", "a.qwk", "d.q"}));  // x.qwk not
  EXPECT_TRUE(list(9, 51, 27).empty());
  EXPECT_EQ(term->waits.size(), 11u);  // Ok with nothing tagged waited for the Esc
}

// Keys that replace a field's text (after its hot key) and complete it.
std::vector<int> typeInto(int hotKey, int width, const std::string& text, std::vector<int> then) {
  std::vector<int> keys = {hotKey};
  for (int i = 0; i < width; ++i) keys.push_back(ms::KeyDel);
  for (char c : text) keys.push_back(c);
  keys.push_back(ms::KeyEnter);
  keys.insert(keys.end(), then.begin(), then.end());
  return keys;
}

std::vector<int> typeMask(const std::string& mask, std::vector<int> then) { return typeInto(AltM, 12, mask, then); }

TEST_F(TagFilesTest, NoMatchLineAndABeepOnAnEmptyTaggedList) {
  // Tag on the no-match line moves to the Directories list; Untag beeps.
  const auto keys = typeMask("*.zzz", {ms::KeyGreyPlus, ms::KeyGreyMinus, ms::KeyEsc});
  EXPECT_TRUE(result(keys).empty());
  const size_t refreshed = keys.size() - 3;
  EXPECT_EQ(term->waits.at(refreshed).rowText(9).substr(19, 12), "  NO MATCH  ");
  ASSERT_EQ(term->bells.size(), 1u);
  EXPECT_EQ(term->bells[0].frequency, 150);
  EXPECT_EQ(term->bells[0].hundredths, 16);
}

TEST_F(TagFilesTest, StarDotStarListsEveryPlainFileAndTagOnAnEmptyListBeeps) {
  const auto keys = typeMask("*.*", {ms::KeyAltA, ms::KeyGreyPlus, AltO});
  EXPECT_EQ(result(keys), (std::vector<std::string>{mail + "/B.QW1", mail + "/a.qwk", mail + "/c.txt",
                                                    mail + "/d.q"}));
  EXPECT_EQ(term->bells.size(), 1u);
}

TEST_F(TagFilesTest, TheRootHasNoParentEntry) {
  in.reset();
  in.emplace("/");
  EXPECT_TRUE(result({ms::KeyEsc}).empty());
  ASSERT_FALSE(list(0, 4, 14).empty());
  EXPECT_NE(list(0, 4, 14)[0], "../");
  EXPECT_EQ(ms::host::currentDirectory(), "/");
}

// A folder typed into the Directory field opens (relative to the one shown,
// "~" the home folder); one that can't be opened says why and the
// directory shown stays.
TEST_F(TagFilesTest, TypedFolderOpensOrSaysWhyNot) {
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", mail.c_str(), 1);
  struct Case {
    std::string typed;
    std::string shown;        // the directory shown afterwards
    std::vector<std::string> files;
    std::string why;          // the notice's cause; "" for none
  };
  const Case cases[] = {
      {"sub", mail + "/sub/", {"x.qwk"}, ""},
      {"  " + mail + "/ZETA  ", mail + "/Zeta/", {"  NO MATCH"}, ""},
      {"~/sub", mail + "/sub/", {"x.qwk"}, ""},
      {"nowhere", mail + "/", {"B.QW1", "a.qwk", "d.q"}, "There is no such folder"},
      {"c.txt", mail + "/", {"B.QW1", "a.qwk", "d.q"}, "It is a file, not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    term = &mstest::installRecordingTerminal();
    // Enter answers the notice; Esc leaves.
    const auto keys = typeInto(AltD, 64, c.typed, c.why.empty() ? std::vector<int>{ms::KeyEsc}
                                                                : std::vector<int>{ms::KeyEnter, ms::KeyEsc});
    EXPECT_TRUE(result(keys).empty());
    const size_t after = term->waits.size() - 1;  // the wait for the Esc
    EXPECT_EQ(directoryRow(after), c.why.empty() ? c.shown : ms::text::trim(c.typed));
    EXPECT_EQ(list(after, 20, 14), c.files);
    const std::vector<Notice> shown = notices();
    if (c.why.empty()) EXPECT_TRUE(shown.empty());
    else EXPECT_EQ(shown, (std::vector<Notice>{{"Cannot open the folder", c.typed, c.why}}));
    EXPECT_EQ(ms::host::currentDirectory(), mail);
  }
  setenv("HOME", home.c_str(), 1);
}

// The dialog opens where it is told to, when that can be listed, and names
// the folder the tagged packets came from: the directory shown when one of
// them lies there, else the first one's.
TEST_F(TagFilesTest, OpensInTheStartFolderAndNamesThePacketsFolder) {
  struct Case {
    std::string start;
    std::vector<int> keys;
    std::vector<std::string> tagged;
    std::string folder;
  };
  const Case cases[] = {
      {mail + "/sub", {ms::KeyGreyPlus, AltO}, {mail + "/sub/x.qwk"}, mail + "/sub"},
      {dir / "gone", {ms::KeyGreyPlus, AltO}, {mail + "/B.QW1"}, mail},
      // x.qwk tagged in sub/, Ok back in mail/ with nothing of it tagged.
      {mail + "/sub", {ms::KeyGreyPlus, ms::KeyShiftTab, ms::KeyEnter, AltO}, {mail + "/sub/x.qwk"}, mail + "/sub"},
      {mail + "/sub", {ms::KeyEsc}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    term = &mstest::installRecordingTerminal();
    EXPECT_EQ(result(c.keys, c.start), c.tagged);
    EXPECT_EQ(folder, c.folder);
    EXPECT_TRUE(notices().empty());
    EXPECT_EQ(ms::host::currentDirectory(), mail);
  }
}

}  // namespace
}  // namespace importtest
