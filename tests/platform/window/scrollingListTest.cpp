// The scrolling list over a small record file as its row source: paging,
// scrolling across records of equal key, the incremental search, the
// locator, the re-read after the caller's work, the mouse and the drawing.
#include <cstring>
#include <memory>
#include <sstream>

#include "platform/records/fileError.h"
#include "platform/records/recordFile.h"
#include "platform/text/text.h"
#include "platform/window/scrollingList.h"
#include "tests/platform/window/windowFixture.h"
#include "tests/support/tempDir.h"

using namespace ms;

namespace mstest {
namespace {

#pragma pack(push, 1)
struct Item {
  char name[8];
  int16_t seq;
};
#pragma pack(pop)

FileDecl itemDecl() {
  return {"ITEM", sizeof(Item),
          {{"name", FieldType::String, 0, 8}, {"seq", FieldType::Short, 8, 2}},
          {{"byname", {0}, true}},
          0, true, true};
}

// The rows of a record file in the order of its key, each shown as name.seq.
class FileRows : public RowSource {
 public:
  FileRows(RecordFile& file, Item& rec) : file_(file), rec_(rec) {}
  void toStart() override { file_.set(1); }
  void toEnd() override { file_.set(1); }
  bool seek(Row row) override {
    file_.get(row);
    return errorCode() == ErrNone;
  }
  void seekValue(const std::string& value) override {
    values.push_back(value);
    text::assign(rec_.name, value);
    file_.setAtValue(1);
  }
  Step next() override { return stepped(&RecordFile::next); }
  Step previous() override { return stepped(&RecordFile::previous); }
  Row row() const override { return file_.pointer(); }
  std::string line() override {
    ++lines;
    return text::clip(text::view(rec_.name)) + "." + std::to_string(rec_.seq);
  }

  std::vector<std::string> values;  // the values sought
  int lines = 0;                    // lines built

 private:
  Step stepped(void (RecordFile::*step)()) {
    (file_.*step)();
    if (errorCode() == ErrNone) return Step::Found;
    return errorCode() == ErrRecordNotAvailable ? Step::End : Step::Failed;
  }
  RecordFile& file_;
  Item& rec_;
};

enum { Locator = 1, List = 2 };
constexpr int ListRow = 3;  // heading on row 3, messages from row 4

// Ten names, three records each: N00 0, N00 1, N00 2, N01 0, ... in key
// order (records of equal key keep the order they were added in).
class ScrollingListTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    std::strcpy(nameVar, (dir / "items").c_str());
    text::blank(rec.name);
  }
  void TearDown() override { file.close(); }

  void fill(int names, int each = 3) {
    file.create();
    file.open(ReadWriteDenyWrite);
    ASSERT_EQ(errorCode(), ErrNone);
    for (int n = 0; n < names; ++n)
      for (int i = 0; i < each; ++i) {
        text::assign(rec.name, "N" + std::string(n < 10 ? "0" : "") + std::to_string(n));
        rec.seq = static_cast<int16_t>(i);
        file.add();
      }
  }

  void open(ScrollingList::Options options = {false, true}) {
    WindowDecl d;
    d.row = d.col = 1;
    d.rows = 12;
    d.cols = 30;
    FieldDecl locator = entry(1, 2, "s8", var(locatorText));
    d.fields = {locator, list.listField(ListRow, 2, 21, 6, {0x70, 0x1F, 0x78, 0x7F, 0x1F})};
    window = std::make_unique<Window>(d);
    window->open();
    window->select(List);
    display.append("Name");
    list.start(*window, List, Locator, options);
  }

  // A fresh list over the same file, with no keys waiting.
  void reopen() {
    list.end();
    display.free();
    open();
    term->script.clear();
    requests.clear();
    source.values.clear();
  }

  // Steps, answering as a caller does, until one of `stops` is requested.
  int until(std::initializer_list<int> stops) {
    for (;;) {
      int r = list.step(display, source);
      requests.push_back(r);
      for (int s : stops)
        if (r == s) return r;
    }
  }
  int keysThen(std::initializer_list<int> keys) {
    term->keys(keys).keys({KeyEnter});
    return until({ScrollingList::FieldCompleted, ScrollingList::NothingToShow});
  }

  std::string first() const { return display.count() > 1 ? display[2] : ""; }
  std::string lit() const { return list.highlightedLine(); }
  // The highlighted record, read.
  std::string highlighted() {
    auto row = list.highlighted();
    return row && source.seek(*row) ? text::clip(text::view(rec.name)) + "." + std::to_string(rec.seq) : "";
  }
  // Dump rows without their trailing blanks, or cut to `width` characters.
  static std::string rows(const std::string& dump, size_t width = 0) {
    std::string out, row;
    std::istringstream in(dump);
    while (std::getline(in, row)) out += (width ? row.substr(0, width) : text::clip(row)) + "\n";
    return out;
  }

  TempDir dir;
  char nameVar[4096]{};
  Item rec{};
  RecordFile file{itemDecl(), &rec, nullptr, nameVar};
  std::string locatorText;
  FileRows source{file, rec};
  ScrollingList list;
  Queue<std::string> display;
  std::unique_ptr<Window> window;
  std::vector<int> requests;
};

TEST_F(ScrollingListTest, KeysMoveTheHighlightAndPageThroughEqualKeys) {
  using Keys = std::vector<int>;
  struct Case {
    Keys keys;
    const char* top;
    const char* highlighted;
  } cases[] = {
      {{}, "N00.0", "N00.0"},
      {{KeyDown}, "N00.0", "N00.1"},
      {{KeyDown, KeyDown, KeyDown, KeyDown}, "N00.1", "N01.1"},
      {{KeyPgDn}, "N00.0", "N01.0"},
      {{KeyPgDn, KeyPgDn}, "N01.1", "N02.1"},
      {{KeyCtrlPgDn}, "N08.2", "N09.2"},
      {{KeyCtrlPgDn, KeyDown, KeyPgDn}, "N08.2", "N09.2"},
      {{KeyCtrlPgDn, KeyUp, KeyUp, KeyUp, KeyUp}, "N08.1", "N08.1"},
      {{KeyCtrlPgDn, KeyPgUp, KeyPgUp}, "N07.1", "N07.1"},
      {{KeyCtrlPgDn, KeyPgUp, KeyPgUp, KeyPgUp}, "N06.0", "N06.0"},
      {{KeyCtrlPgDn, KeyCtrlPgUp}, "N00.0", "N00.0"},
      {{KeyPgDn, KeyPgDn, KeyPgUp, KeyPgUp}, "N00.0", "N00.0"},
      {{KeyUp, KeyPgUp}, "N00.0", "N00.0"},
      {{KeyEnd}, "N00.0", "N01.0"},
      {{KeyEnd, KeyHome}, "N00.0", "N00.0"},
  };
  fill(10);
  for (const Case& c : cases) {
    reopen();
    for (int k : c.keys) term->keys({k});
    ASSERT_EQ(keysThen({}), ScrollingList::FieldCompleted);
    EXPECT_EQ(first(), c.top) << testing::PrintToString(c.keys);
    EXPECT_EQ(lit(), c.highlighted) << testing::PrintToString(c.keys);
    EXPECT_EQ(display.count(), 5u) << testing::PrintToString(c.keys);
    // The caller gets the highlighted row.
    EXPECT_EQ(highlighted(), c.highlighted);
    EXPECT_EQ(ui::keyCode(), KeyEnter);
  }
}

TEST_F(ScrollingListTest, HomeEndLeftAndRightReadNoRecords) {
  fill(10);
  open();
  term->keys({KeyPgDn});
  keysThen({});
  source.lines = 0;
  keysThen({KeyHome, KeyEnd, KeyLeft, KeyRight, KeyHome});
  // Only the highlighted line is built again, after the completion.
  EXPECT_EQ(source.lines, 1);
  EXPECT_EQ(lit(), "N00.0");
}

TEST_F(ScrollingListTest, TypingSearchesAfterHalfASecondPause) {
  struct Case {
    const char* name;
    std::function<void(MemoryTerminal&)> script;
    const char* top;
    const char* highlighted;
    const char* search;
    const char* kept = nullptr;  // the search text left; nullptr: `search`
  } cases[] = {
      {"letters in quick succession",
       [](MemoryTerminal& t) { t.type("N0").pause(30).type("5").pause(49).keys({KeyBackspace}).type("6"); },
       "N06.0", "N06.0", "N06"},
      {"a key after the pause searches on with the same text",
       [](MemoryTerminal& t) { t.type("N0").pause(60).type("4"); }, "N04.0", "N04.0", "N04"},
      {"text beyond the locator's width is ignored",
       [](MemoryTerminal& t) { t.type("N05ZZZZZZZZ"); }, "N06.0", "N06.0", "N05ZZZZZ"},
      {"Enter in the pause ends it and acts on the row found",
       [](MemoryTerminal& t) { t.type("N05").keys({KeyEnter}); }, "N05.0", "N05.0", "N05"},
      {"a list key in the pause moves on from the row found",
       [](MemoryTerminal& t) { t.type("N05").keys({KeyDown}); }, "N05.0", "N05.1", "N05", ""},
      {"past the last key: the last page", [](MemoryTerminal& t) { t.type("Z"); }, "N08.2", "N09.2", "Z"},
  };
  fill(10);
  for (const Case& c : cases) {
    reopen();
    c.script(*term);
    term->pause(50).keys({KeyEnter});
    ASSERT_EQ(until({ScrollingList::FieldCompleted}), ScrollingList::FieldCompleted) << c.name;
    ASSERT_FALSE(source.values.empty()) << c.name;
    EXPECT_EQ(source.values.back(), c.search) << c.name;
    EXPECT_EQ(first(), c.top) << c.name;
    EXPECT_EQ(lit(), c.highlighted) << c.name;
    EXPECT_EQ(list.searchText(), c.kept ? c.kept : c.search) << c.name;
  }
  // The text is shown in the locator as it grows and stays after the search.
  reopen();
  term->type("N0").pause(20);
  term->pause(100).keys({KeyEnter});
  until({ScrollingList::FieldCompleted});
  EXPECT_EQ(source.values, std::vector<std::string>{"N0"});
  EXPECT_EQ(list.searchText(), "N0");
  EXPECT_EQ(rows(text(1, 1)), " N0\n");
  // A list key moves the highlight and clears the text and the locator.
  keysThen({KeyDown});
  EXPECT_EQ(rows(text(1, 1)), "\n");
  EXPECT_EQ(list.searchText(), "");
  EXPECT_EQ(lit(), "N00.1");
}

TEST_F(ScrollingListTest, BlankSearchOnlyReportsTheRequest) {
  fill(3);
  open();
  term->keys({KeyPgDn}).type(" ").pause(60).keys({KeyEnter});
  until({ScrollingList::FieldCompleted});
  EXPECT_TRUE(source.values.empty());
  EXPECT_EQ(lit(), "N01.0");  // where PgDn left it
}

TEST_F(ScrollingListTest, CompletedLocatorPositionsAtTheFirstKeyAtOrAfterIt) {
  fill(10);
  open();
  // Tab into the locator, type, complete it: the list has the focus again.
  term->keys({KeyTab, KeyHome});
  for (int i = 0; i < 8; ++i) term->keys({KeyDel});
  term->type("N07").keys({KeyEnter});
  ASSERT_EQ(until({ScrollingList::FieldCompleted}), ScrollingList::FieldCompleted);
  EXPECT_EQ(window->field(), Locator);
  EXPECT_EQ(first(), "N07.0");
  EXPECT_EQ(lit(), "N07.0");
  ASSERT_EQ(keysThen({KeyDown}), ScrollingList::FieldCompleted);
  EXPECT_EQ(window->field(), List);
  EXPECT_EQ(lit(), "N07.1");
}

TEST_F(ScrollingListTest, AfterTheCallersWorkTheLineOrThePageIsReadAgain) {
  fill(10);
  open();
  term->keys({KeyDown});
  keysThen({});
  ASSERT_EQ(lit(), "N00.1");
  // Changed in place: only its line is built again.
  ASSERT_EQ(highlighted(), "N00.1");
  rec.seq = 7;
  file.put();
  ASSERT_EQ(errorCode(), ErrNone);
  source.lines = 0;
  keysThen({});
  EXPECT_EQ(lit(), "N00.7");
  EXPECT_EQ(source.lines, 1);

  // Deleted: the page is read again, the highlight on the record after it.
  ASSERT_EQ(highlighted(), "N00.7");
  file.del();
  ASSERT_EQ(errorCode(), ErrNone);
  keysThen({});
  EXPECT_EQ(first(), "N00.0");
  EXPECT_EQ(lit(), "N00.2");
  EXPECT_EQ(display.count(), 5u);

  // Deleting the last record of the last page keeps the page full.
  term->keys({KeyCtrlPgDn});
  keysThen({});
  ASSERT_EQ(lit(), "N09.2");
  ASSERT_EQ(highlighted(), "N09.2");
  file.del();
  keysThen({});
  EXPECT_EQ(first(), "N08.1");
  EXPECT_EQ(lit(), "N09.1");
  EXPECT_EQ(display.count(), 5u);
}

TEST_F(ScrollingListTest, KeyChangedElsewhereRereadsThePage) {
  fill(10);
  open();
  term->keys({KeyDown});
  keysThen({});
  ASSERT_EQ(highlighted(), "N00.1");
  text::assign(rec.name, "N05");
  file.put();
  keysThen({});
  EXPECT_EQ(first(), "N00.0");
  EXPECT_EQ(lit(), "N00.2");
}

TEST_F(ScrollingListTest, EmptyFileReportsNothingToShow) {
  fill(0);
  open();
  EXPECT_EQ(until({ScrollingList::NothingToShow}), ScrollingList::NothingToShow);
  EXPECT_EQ(display.count(), 1u);
}

TEST_F(ScrollingListTest, MovesAreReportedWhenAskedFor) {
  fill(10);
  open({true, true});
  term->keys({KeyDown});
  ASSERT_EQ(until({ScrollingList::Moved}), ScrollingList::Moved);  // the first page
  EXPECT_EQ(highlighted(), "N00.0");
  ASSERT_EQ(until({ScrollingList::Moved}), ScrollingList::Moved);
  EXPECT_EQ(highlighted(), "N00.1");
}

TEST_F(ScrollingListTest, TheFirstPageMayBeTheLast) {
  fill(10);
  open({false, true, true});
  ASSERT_EQ(keysThen({}), ScrollingList::FieldCompleted);
  EXPECT_EQ(first(), "N08.2");
  EXPECT_EQ(lit(), "N09.2");
}

TEST_F(ScrollingListTest, MouseSelectsRowsAndScrollBarsStandForKeys) {
  fill(10);
  open();
  // Rows 4..7 are the records; the vertical bar is column 22, the
  // horizontal one row 8.
  term->click(KeyMouseLeft, 6, 5).click(KeyMouseLeft, 8, 22).click(KeyMouseLeft, 8, 22);
  term->click(KeyMouseLeft, 3, 5).click(KeyMouseLeft, 8, 10).click(KeyMouseSelect, 5, 5);
  ASSERT_EQ(until({ScrollingList::FieldCompleted}), ScrollingList::FieldCompleted);
  EXPECT_EQ(ui::keyCode(), KeyMouseSelect);
  EXPECT_EQ(first(), "N00.1");
  EXPECT_EQ(lit(), "N00.2");
  EXPECT_EQ(highlighted(), "N00.2");
  term->click(KeyMouseLeft, 3, 22).click(KeyMouseLeft, 3, 22).keys({KeyEnter});
  until({ScrollingList::FieldCompleted});
  EXPECT_EQ(first(), "N00.0");
}

TEST_F(ScrollingListTest, DrawsHeadingRowsHighlightAndScrollBars) {
  fill(2, 1);
  open();
  term->keys({KeyDown});
  keysThen({});
  std::string bar;
  for (int i = 0; i < 18; ++i) bar += "▒";
  EXPECT_EQ(rows(text(3, 8)),
            " Name                ▲\n"
            " N00.0               ▒\n"
            " N01.0               ▒\n"
            "                     ▒\n"
            "                     ▒\n"
            " ◄" + bar + "►▼\n");
  const std::string plain(30, 'a');
  EXPECT_EQ(rows(attrs(3, 5, "a=70 h=1F"), 30),
            plain + "\n" + plain + "\n" + "a" + std::string(20, 'h') + std::string(9, 'a') + "\n");
}

}  // namespace
}  // namespace mstest
