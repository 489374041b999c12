// The row list over rows kept in memory: highlighting a row by its number,
// reading the page again after rows came and went, read failures, and the
// options a window-driven list draws and clicks by.
#include <string>
#include <vector>

#include "platform/text/text.h"
#include "platform/window/rowList.h"
#include "tests/platform/window/windowFixture.h"

using namespace ms;

namespace mstest {
namespace {

class RowListTest : public WindowTest {
 protected:
  void fill(size_t n) {
    lines.clear();
    for (size_t i = 1; i <= n; ++i) lines.push_back("row " + std::to_string(i));
  }
  // The page as the numbers of its rows, the highlighted one in brackets.
  static std::string page(const RowList& list) {
    std::string out;
    for (const std::string& l : list.lines()) {
      const std::string n = l.substr(4);
      out += (out.empty() ? "" : " ") + (l == list.highlightedLine() ? "[" + n + "]" : n);
    }
    return out;
  }

  std::vector<std::string> lines;
  IndexedList list{[this] { return lines.size(); }, [this](size_t n) { return lines[n - 1]; }};
  FieldDecl decl = list.field(2, 2, 10, 5, {0x70, 0x1F, 0x78, 0x3F, 0x3F});
};

TEST_F(RowListTest, AHighlightedRowOffThePageEndsThePage) {
  fill(30);
  struct Case {
    RowList::Row row;
    const char* page;
  } cases[] = {
      {12, "8 9 10 11 [12]"},
      {10, "8 9 [10] 11 12"},  // on the page: the page stays
      {2, "1 [2] 3 4 5"},      // too few before it: filled up after it
      {99, "26 27 28 29 [30]"},  // gone: the last row
  };
  list.firstPage();
  for (const Case& c : cases) {
    list.highlight(c.row);
    EXPECT_EQ(page(list), c.page) << c.row;
  }
  lines.clear();
  list.highlight(1);
  EXPECT_FALSE(list.highlighted());
}

TEST_F(RowListTest, RereadingKeepsTheFirstRowAndFillsThePage) {
  fill(30);
  list.highlight(12);
  lines[8] = "row 9 changed";
  list.reread();
  EXPECT_EQ(list.lines()[1], "row 9 changed");
  EXPECT_EQ(*list.highlighted(), 12);
  fill(9);  // the rows after the ninth went
  list.reread();
  EXPECT_EQ(page(list), "5 6 7 8 [9]");
  fill(3);  // the first row shown went too
  list.reread();
  EXPECT_EQ(page(list), "1 2 [3]");
  fill(0);
  list.reread();
  EXPECT_FALSE(list.highlighted());
  fill(2);  // rows come to an empty list
  list.reread();
  EXPECT_EQ(page(list), "[1] 2");
}

// Rows that can't be read after the fourth.
class BrokenRows : public IndexedRows {
 public:
  using IndexedRows::IndexedRows;
  Step next() override { return row() >= 4 ? Step::Failed : IndexedRows::next(); }
};

TEST_F(RowListTest, ANewFieldSizeRefitsThePageAroundItsHighlight) {
  fill(30);
  auto resized = [this](int height) {
    decl.height = height;
    list.shape(decl);
    return page(list);
  };
  list.firstPage();
  list.highlight(12);
  list.highlight(10);
  EXPECT_EQ(resized(7), "8 9 [10] 11 12 13 14");  // filled after its last row
  EXPECT_EQ(resized(3), "8 9 [10]");               // rows after the highlight go first
  list.lastPage();
  EXPECT_EQ(resized(2), "29 [30]");                // the last page keeps its end
  EXPECT_EQ(resized(4), "27 28 29 [30]");          // and fills from before its first
}

TEST_F(RowListTest, AFailedReadIsReportedOnceAndKeepsWhatWasRead) {
  fill(30);
  BrokenRows broken([this] { return lines.size(); }, [this](size_t n) { return lines[n - 1]; });
  list.setSource(broken);
  list.firstPage();
  EXPECT_TRUE(list.failed());
  EXPECT_FALSE(list.failed());
  EXPECT_EQ(page(list), "[1] 2 3 4");
  list.move(KeyEnd);  // the last page reads backwards, past the damage
  EXPECT_FALSE(list.failed());
  EXPECT_EQ(page(list), "26 27 28 29 [30]");
}

// The boxes' lists dim their highlight while another field has the focus;
// the Replies list keeps it lit.
TEST_F(RowListTest, TheHighlightDimsWithoutTheFocusWhereTheListSaysSo) {
  fill(3);
  for (bool dim : {true, false}) {
    list.setOptions({RowList::Paging::ByRows, false, dim});
    WindowDecl d;
    d.row = d.col = 1;
    d.fields = {decl, button(10, 2, "&Ok")};
    Window w(d);
    w.open();
    term->keys({KeyDown, KeyTab, KeyEnter});
    w.accept();
    EXPECT_EQ(w.field(), 2);
    EXPECT_EQ(attrs(3, 4, "n=70 s=1F h=3F").substr(1, 10), dim ? "hhhhhhhhhh" : "ssssssssss") << dim;
  }
}

// A list with scroll bars that the window drives: a click on a bar stands
// for the key it shows.
TEST_F(RowListTest, ScrollBarClicksOfAWindowDrivenListMoveIt) {
  fill(30);
  list.setOptions({RowList::Paging::ByRows, true, false});
  WindowDecl d;
  d.row = d.col = 1;
  d.fields = {decl};
  Window w(d);
  w.open();
  struct Case {
    int row, col;
    size_t highlighted;
  } cases[] = {
      {6, 11, 2},  // the down arrow
      {5, 11, 6},  // the lower half of the bar: a page
      {2, 11, 5},  // the up arrow
      {3, 4, 4},   // a row: highlights it
  };
  for (const Case& c : cases) {
    term->click(KeyMouseLeft, c.row, c.col);
    term->keys({KeyEnter});
    w.accept();
    EXPECT_EQ(w.listRow(1), c.highlighted) << c.row << "," << c.col;
  }
}

}  // namespace
}  // namespace mstest
