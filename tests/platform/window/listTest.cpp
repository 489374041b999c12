// Lists over a queue that the window drives: the highlight, scrolling, and
// the keys that complete the field.
#include "platform/text/queue.h"
#include "platform/text/text.h"
#include "platform/window/rowList.h"
#include "tests/platform/window/windowFixture.h"

using namespace ms;

namespace mstest {
namespace {

struct Name {
  char text[13];
};

class ListTest : public WindowTest {
 protected:
  void fill(size_t n) {
    names.free();
    for (size_t i = 1; i <= n; ++i) {
      Name e;
      text::assign(e.text, "FILE" + std::to_string(i) + ".QWK");
      names.append(e);
    }
  }
  WindowDecl decl() {
    WindowDecl d;
    d.row = d.col = 1;
    FieldDecl list = field(FieldKind::List, 9, 20);
    list.width = 14;
    list.height = 5;
    list.colors = {0x70, 0x1F, 0x78, 0x3F, 0x3F};
    list.rows = &rows;
    d.fields = {list, button(10, 37, "&Tag\x10", KeyGreyPlus), button(23, 45, " &Cancel |", KeyEsc)};
    return d;
  }
  Queue<Name> names;
  IndexedList rows{[this] { return names.count(); }, [this](size_t n) { return std::string(text::view(names[n].text)); }};
};

TEST_F(ListTest, MovingTheBarScrollsTheList) {
  fill(30);
  Window w(decl());
  w.open();
  struct Case {
    std::vector<int> keys;
    size_t row;
    const char* firstShown;
  } cases[] = {
      {{KeyDown, KeyDown}, 3, "FILE1.QWK"},
      {{KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown}, 7, "FILE3.QWK"},
      {{KeyPgDn}, 6, "FILE2.QWK"},
      {{KeyPgDn, KeyPgDn, KeyPgUp}, 6, "FILE6.QWK"},
      {{KeyEnd}, 30, "FILE26.QWK"},
      {{KeyEnd, KeyUp, KeyHome}, 1, "FILE1.QWK"},
      {{KeyCtrlPgDn, KeyCtrlPgUp, KeyUp}, 1, "FILE1.QWK"},
      {{KeyEnd, KeyDown, KeyPgDn}, 30, "FILE26.QWK"},
  };
  for (const Case& c : cases) {
    w.setListRow(1, 1);
    for (int k : c.keys) term->keys({k});
    term->keys({KeyEnter});
    w.accept();
    EXPECT_EQ(w.field(), 1);
    EXPECT_EQ(ui::keyCode(), KeyEnter);
    EXPECT_EQ(w.listRow(1), c.row);
    EXPECT_EQ(text::clip(ui::screen().rowText(9).substr(19, 14)), c.firstShown);
  }
  // The bar is on the highlighted row, in the focus colour while waiting.
  term->keys({KeyDown, KeyDown, KeyEnter});
  w.setListRow(1, 1);
  w.accept();
  EXPECT_EQ(shownAttrs(9, 13, "n=70 s=1F").substr(19 + 81 * 2, 14), "ssssssssssssss");
  EXPECT_EQ(shownText(11, 11), "                   FILE3.QWK\n");
}

TEST_F(ListTest, KeysTheListDoesNotUseCompleteItWithTheirCode) {
  fill(3);
  struct Case {
    std::vector<ms::MemoryTerminal::Step> steps;
    int field, key;
    size_t row;
  } cases[] = {
      {{{' ', 0}}, 1, ' ', 1},
      {{{KeyDown, 0}, {'g', 0}}, 1, 'g', 2},                        // letters go to the list
      {{{KeyMouseSelect, 0, 11, 22}}, 1, KeyMouseSelect, 3},       // double click on the third row
      {{{KeyMouseLeft, 0, 10, 22}, {KeyEnter, 0}}, 1, KeyEnter, 2}, // a click moves the bar
      {{{KeyGreyPlus, 0}}, 2, KeyGreyPlus, 1},                      // a button's bound key
      {{{KeyTab, 0}, {KeyEnter, 0}}, 2, KeyGreyPlus, 1},            // Tab moves on without completing
      {{{altKey('T'), 0}}, 2, KeyGreyPlus, 1},
      {{{KeyEsc, 0}}, 3, KeyEsc, 1},
  };
  for (const Case& c : cases) {
    Window w(decl());
    w.open();
    for (const auto& s : c.steps) term->script.push_back(s);
    w.accept();
    EXPECT_EQ(w.field(), c.field) << c.steps[0].key;
    EXPECT_EQ(ui::keyCode(), c.key) << c.steps[0].key;
    EXPECT_EQ(w.listRow(1), c.row) << c.steps[0].key;
    EXPECT_TRUE(term->script.empty());
  }
}

TEST_F(ListTest, RowFollowsTheQueueAsItShrinksAndEmpties) {
  fill(8);
  Window w(decl());
  w.open();
  w.setListRow(1, 8);
  EXPECT_EQ(w.listRow(1), 8u);
  names.remove(8);
  names.remove(7);
  w.display();
  EXPECT_EQ(w.listRow(1), 6u);
  EXPECT_EQ(text::clip(ui::screen().rowText(13).substr(19, 14)), "FILE6.QWK");
  names.free();
  w.display();
  EXPECT_EQ(w.listRow(1), 0u);
  EXPECT_EQ(text(9, 13), "\n                                    Tag►\n\n\n\n");
  w.setListRow(1, 5);  // out of range on an empty list
  EXPECT_EQ(w.listRow(1), 0u);
  fill(2);
  w.setListRow(1, 9);
  EXPECT_EQ(w.listRow(1), 2u);
}

// Tagged paths are longer than their list: the end, with the file name,
// is what shows.
TEST_F(ListTest, LongLinesShowTheirEnd) {
  fill(1);
  std::vector<std::string> paths = {"/home/user/mail/packets/incoming/FILE1.QWK", "/tmp/A.QWK"};
  WindowDecl d = decl();
  IndexedList pathRows{[&] { return paths.size(); }, [&](size_t n) { return paths[n - 1]; }};
  d.fields[0].rows = &pathRows;
  Window w(d);
  w.open();
  EXPECT_EQ(text(9, 9), std::string(19, ' ') + "«ing/FILE1.QWK\n");
  EXPECT_EQ(ui::screen().rowText(10).substr(19, 14), "/tmp/A.QWK    ");
}

// A list that its owner drives (the scrolling list): the window reads no
// rows into it and moves no highlight.
TEST_F(ListTest, PassKeysListIsCompletedByEveryKeyAndLeftToItsOwner) {
  fill(3);
  WindowDecl d = decl();
  d.fields[0].passKeys = true;
  Window w(d);
  w.open();
  EXPECT_EQ(text(9, 9), "\n");
  rows.highlight(2);  // what its owner reads
  w.display();
  EXPECT_EQ(text(9, 9), "                   FILE1.QWK\n");
  EXPECT_EQ(ui::screen().rowText(10).substr(19, 14), "FILE2.QWK     ");
  for (int key : {int(KeyDown), int(KeyPgDn), int(KeyCtrlPgDn), int('a'), int(KeyBackspace), int(KeyEnter)}) {
    term->keys({key});
    w.accept();
    EXPECT_EQ(w.field(), 1);
    EXPECT_EQ(ui::keyCode(), key);
  }
  EXPECT_EQ(w.listRow(1), 2u);
  EXPECT_EQ(attrs(10, 10, "n=70 s=1F").substr(19, 14), "ssssssssssssss");
  term->click(KeyMouseSelect, 9, 25);
  w.accept();
  EXPECT_EQ(ui::keyCode(), KeyMouseSelect);
  EXPECT_EQ(w.listRow(1), 2u);
  term->keys({KeyGreyPlus});
  w.accept();
  EXPECT_EQ(w.field(), 2);
}

}  // namespace
}  // namespace mstest
