// The viewer field over rows of cells, and the help box that F1 opens.
#include <cstring>

#include "platform/text/text.h"
#include "platform/window/rowList.h"
#include "tests/platform/window/windowFixture.h"
#include "tests/support/recordingTerminal.h"

using namespace ms;

namespace mstest {
namespace {

constexpr int Height = 10;

class ViewerTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    for (int i = 1; i <= 30; ++i) lines.push_back("Line " + std::to_string(i));
    rows = renderAnsi(lines, 76, 0x07);
  }
  // A viewer at rows 3-12 and a Close button on row 20.
  WindowDecl decl(int closeKey = KeyEsc) {
    WindowDecl d;
    d.row = d.col = 1;
    d.attr = 0x07;
    FieldDecl v = field(FieldKind::Viewer, 3, 3);
    v.width = 76;
    v.height = Height;
    v.cells = &rows;
    v.colors = {0x07, 0x07, 0x08};
    d.fields = {v, button(20, 30, " &Close ", closeKey)};
    return d;
  }
  std::string firstShown() const { return text::trim(term->shown.rowText(3)); }

  std::vector<std::string> lines;
  CellRows rows;
};

TEST_F(ViewerTest, AnsiMessageShowsInItsColoursOnTheScreen) {
  rows = renderAnsi({"\x1b[1;33mFrom:\x1b[0m Sysop", "\x1b[44;37mBlue\tbar\x1b[0m", "\x1b[5;31mHot\x1b[m end"}, 76,
                    0x07);
  Window w(decl());
  w.open();
  term->keys({KeyEsc});
  w.accept();
  EXPECT_EQ(shownText(3, 6),
            "  From: Sysop\n"
            "  Blue    bar\n"
            "  Hot end\n"
            "\n");
  const std::string legend = "n=07 y=0E b=17 r=84";
  EXPECT_EQ(shownAttrs(3, 5, legend),
            "nnyyyyy" + std::string(73, 'n') + "\n" +
            "nnbbbbbbbbbbb" + std::string(67, 'n') + "\n" +
            "nnrrr" + std::string(75, 'n') + "\n");
}

TEST_F(ViewerTest, KeysScrollWithinTheRows) {
  const struct {
    std::vector<int> keys;
    size_t top;
  } cases[] = {
      {{KeyDown, KeyDown}, 3},
      {{KeyUp}, 1},
      {{KeyPgDn}, 11},
      {{KeyPgDn, KeyPgDn, KeyPgDn}, 21},  // the last page stays full
      {{KeyEnd}, 21},
      {{KeyEnd, KeyPgUp}, 11},
      {{KeyCtrlEnd, KeyHome}, 1},
      {{KeyCtrlPgDn, KeyUp}, 20},
      {{KeyEnd, KeyCtrlHome}, 1},
      {{KeyEnd, KeyCtrlPgUp}, 1},
  };
  for (const auto& c : cases) {
    Window w(decl());
    w.open();
    for (int k : c.keys) term->keys({k});
    term->keys({KeyTab, 'q', KeyEnter});
    w.accept();
    // Tab and a letter that is nobody's hot key end nothing; Enter presses
    // the button that now has the focus.
    EXPECT_EQ(w.field(), 2);
    EXPECT_EQ(w.viewerTop(1), c.top) << c.keys.size() << " keys ending " << c.keys.back();
    EXPECT_EQ(firstShown(), "Line " + std::to_string(c.top));
  }
}

TEST_F(ViewerTest, TheWheelScrollsTheViewerUnderThePointerOrTheFocusedOne) {
  Window w(decl());
  w.open();
  w.select(2);
  // Over the viewer it scrolls three rows; the focus stays on the button.
  term->click(KeyWheelDown, 5, 10).click(KeyWheelDown, 5, 10).click(KeyWheelUp, 12, 78);
  // Away from the viewer, with the button focused, nothing moves.
  term->click(KeyWheelDown, 20, 31).keys({KeyEnter});
  w.accept();
  EXPECT_EQ(w.field(), 2);
  EXPECT_EQ(w.viewerTop(1), 4u);
  EXPECT_EQ(firstShown(), "Line 4");

  // With the viewer focused the wheel anywhere scrolls it.
  w.select(1);
  term->click(KeyWheelDown, 22, 1).keys({KeyEsc});
  w.accept();
  EXPECT_EQ(w.viewerTop(1), 7u);
}

TEST_F(ViewerTest, FitsTheAcceptCycleLikeTheOtherFields) {
  Window w(decl(0));
  w.open();
  // Enter with no button bound to it completes the viewer itself.
  term->keys({KeyDown, KeyEnter});
  w.accept();
  EXPECT_EQ(w.field(), 1);
  EXPECT_EQ(ui::keyCode(), KeyEnter);
  // A plain letter is a hot letter while the viewer has the focus.
  term->keys({'c'});
  w.accept();
  EXPECT_EQ(w.field(), 2);
  // A click on the viewer gives it the focus; Esc then ends the cycle there.
  term->click(KeyMouseLeft, 4, 10).keys({KeyEsc});
  w.accept();
  EXPECT_EQ(w.field(), 1);
  EXPECT_EQ(w.focus(), 1);
  // The completion pass completes the viewer but presses no button.
  w.completion();
  w.accept();
  EXPECT_EQ(w.field(), 1);
  w.accept();
  EXPECT_EQ(w.nextField(), 0);
  EXPECT_EQ(w.viewerTop(1), 2u);
}

TEST_F(ViewerTest, OwnerSetsTheTopAndChangesTheRows) {
  Window w(decl());
  w.open();
  w.setViewerTop(1, 100);
  EXPECT_EQ(w.viewerTop(1), 21u);
  EXPECT_EQ(text::trim(ui::screen().rowText(3)), "Line 21");
  EXPECT_EQ(w.viewerTop(2), 0u);  // not a viewer
  // Fewer rows than the field: the top goes back, rows past the end blank.
  rows.resize(4);
  w.display(1, 1);
  EXPECT_EQ(w.viewerTop(1), 1u);
  EXPECT_EQ(text(3, 8), "  Line 1\n  Line 2\n  Line 3\n  Line 4\n\n\n");
  // A disabled viewer shows in its disabled colour and takes no keys.
  w.disable(1);
  term->click(KeyWheelDown, 5, 10).keys({KeyEsc});
  w.accept();
  EXPECT_EQ(w.field(), 2);
  EXPECT_EQ(attrs(3, 3, "d=08 n=07").substr(0, 10), "nndddddddd");
}

class HelpTest : public RecordingWindowTest {
 protected:
  // The screen as it stood at the n-th wait for a key (1-based).
  std::string waited(size_t n, int first, int last) const {
    return n <= recording->waits.size() ? dumpText(recording->waits[n - 1], first, last) : "";
  }
};

TEST_F(HelpTest, F1OnAnyFieldShowsTheHelpBoxAndTheCycleGoesOn) {
  char name[8];
  memset(name, ' ', sizeof name);
  WindowDecl d;
  d.row = d.col = 1;
  d.paint.push_back({2, 2, "Name:", 0x07});
  d.fields = {entry(2, 8, "s8", var(name)), button(10, 10, " &Ok ", KeyEnter)};
  d.helpTitle = "Keys of this screen";
  d.help = {"Enter  \x1b[1mkeep\x1b[0m the name", "Esc    leave"};
  Window w(d);
  w.open();
  const Grid before = ui::screen();
  term->type("ab").keys({KeyF1, 'x', KeyDown, KeyEsc}).type("c").keys({KeyEnter});
  w.accept();
  // The entry completes with the letters typed around the box, not the one
  // typed into it.
  EXPECT_EQ(w.field(), 1);
  EXPECT_EQ(std::string(name, 8), "abc     ");

  // At the fourth wait the box was up: centred, its title in the top edge.
  EXPECT_EQ(waited(4, 11, 14),
            "                           ╔═ Keys of this screen ═╗\n"
            "                           ║ Enter  keep the name  ║\n"
            "                           ║ Esc    leave          ║\n"
            "                           ╚═════ Esc closes ══════╝\n");
  EXPECT_EQ(dumpAttributes(recording->waits[3], 11, 12, "f=3F t=3E x=30 b=38"),
            std::string(27, '?') + "ff" + std::string(21, 't') + "ff" + std::string(28, '?') + "\n" +
            std::string(27, '?') + "fxxxxxxxxbbbbxxxxxxxxxxxf" + std::string(28, '?') + "\n");
  // Closing it brings back what lay beneath.
  for (int r = 3; r <= MinScreenRows; ++r) EXPECT_EQ(ui::screen().rowText(r), before.rowText(r)) << r;
}

TEST_F(HelpTest, LongHelpScrollsAndEnterClosesIt) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 40; ++i) lines.push_back("Key " + std::to_string(i));
  term->keys({KeyPgDn, KeyEnter});
  ui::showHelp("Help", lines);
  ASSERT_EQ(recording->waits.size(), 2u);
  const std::string first = waited(1, 1, 25), paged = waited(2, 1, 25);
  // Twenty-one lines at a time between the edges, in a box of 23 rows.
  EXPECT_EQ(text::trim(dumpText(recording->waits[0], 2, 2)).substr(0, 3), "╔");
  EXPECT_NE(first.find("Key 21 "), std::string::npos);
  EXPECT_EQ(first.find("Key 22"), std::string::npos);
  EXPECT_NE(first.find("PgUp PgDn scroll, Esc closes"), std::string::npos);
  EXPECT_NE(paged.find("Key 22 "), std::string::npos);
  EXPECT_NE(paged.find("Key 40"), std::string::npos);
  EXPECT_EQ(paged.find("Key 19 "), std::string::npos);
  // The box is gone again.
  EXPECT_EQ(dumpText(ui::screen()), std::string(25, '\n'));
}

TEST_F(HelpTest, WithoutHelpLinesF1IsAnOrdinaryKey) {
  WindowDecl d;
  d.row = d.col = 1;
  FieldDecl list = field(FieldKind::List, 2, 2);
  list.width = 20;
  list.height = 5;
  IndexedList items{[] { return size_t{3}; }, [](size_t n) { return "item " + std::to_string(n); }};
  list.rows = &items;
  d.fields = {list};
  Window w(d);
  term->keys({KeyF1});
  w.accept();
  EXPECT_EQ(w.field(), 1);
  EXPECT_EQ(ui::keyCode(), KeyF1);
  // With help lines the list never sees it, even one that takes every key.
  d.fields[0].passKeys = true;
  d.help = {"Space  tag"};
  Window helped(d);
  term->keys({KeyF1, KeyEsc, KeyDown});
  helped.accept();
  EXPECT_EQ(helped.field(), 1);
  EXPECT_EQ(ui::keyCode(), KeyDown);
}

}  // namespace
}  // namespace mstest
