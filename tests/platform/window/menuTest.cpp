// The menu bar on row 1 and how accept() reports its items.
#include "platform/text/text.h"
#include "tests/platform/window/windowFixture.h"

using namespace ms;

namespace mstest {
namespace {

MenuDecl mainMenu() {
  MenuDecl m;
  m.items = {"Read", "Import", "E&xit"};
  m.bar = {0x31, 0x07, 0x38, 0x3E, 0x0E};
  return m;
}

WindowDecl background() {
  WindowDecl d;
  d.row = d.col = 1;
  d.attr = 0x70;
  d.paint = {{4, 8, "Mailsift version 1.0", 0x70}};
  return d;
}

TEST_F(WindowTest, MenuBarIsDrawnOverRowOneAndRestoredWhenClosed) {
  Window w(background());
  w.open();
  const std::string before = attrs(1, 1, "g=70");
  ui::openMenu(mainMenu());
  EXPECT_TRUE(ui::menuOpen());
  EXPECT_EQ(text(1, 1), "  Read  Import  Exit\n");
  // The first item is highlighted; hot letters stand out.
  EXPECT_EQ(attrs(1, 1, "b=31 s=07 S=0E h=3E"),
            "bsSssssbhbbbbbbbbh" + std::string(62, 'b') + "\n");
  ui::selectMenuItem(-3);
  EXPECT_EQ(attrs(1, 1, "b=31 s=07 S=0E h=3E").substr(0, 22), "bbhbbbbbhbbbbbbssSsssb");
  ui::closeMenu();
  EXPECT_FALSE(ui::menuOpen());
  EXPECT_EQ(text(1, 1), "\n");
  EXPECT_EQ(attrs(1, 1, "g=70"), before);
}

TEST_F(WindowTest, MenuItemsAreChosenByHotLetterArrowsOrMouse) {
  struct Case {
    std::vector<MemoryTerminal::Step> steps;
    int field;
  } cases[] = {
      {{{'x', 0}}, -3},
      {{{'X', 0}}, -3},
      {{{'i', 0}}, -2},  // no '&': the first letter
      {{{altKey('R'), 0}}, -1},
      {{{KeyRight, 0}, {KeyEnter, 0}}, -2},
      {{{KeyLeft, 0}, {KeyEnter, 0}}, -3},  // round from the first
      {{{'q', 0}, {KeyEnter, 0}}, -1},      // an unknown letter is ignored
      {{{KeyMouseLeft, 0, 1, 10}}, -2},
      {{{KeyMouseLeft, 0, 5, 10}, {KeyMouseLeft, 0, 1, 17}}, -3},
  };
  for (const Case& c : cases) {
    Window w(background());
    w.open();
    ui::openMenu(mainMenu());
    for (const auto& s : c.steps) term->script.push_back(s);
    w.accept();
    EXPECT_EQ(w.field(), c.field) << c.steps[0].key;
    EXPECT_TRUE(term->script.empty());
    ui::closeMenu();
  }
}

// The main menu's loop: Esc is answered with an "x" in the type-ahead, and
// the item chosen last is highlighted again.
TEST_F(WindowTest, EscOnTheMenuReportsEscAndTheTypeAheadChoosesExit) {
  Window w(background());
  w.open();
  ui::openMenu(mainMenu());
  term->keys({KeyEsc});
  w.accept();
  EXPECT_EQ(w.field(), 0);
  EXPECT_EQ(ui::keyCode(), KeyEsc);
  ui::pressKey('x');
  w.accept();
  EXPECT_EQ(w.field(), -3);
  ui::selectMenuItem(-2);
  term->keys({KeyEnter});
  w.accept();
  EXPECT_EQ(w.field(), -2);
}

TEST_F(WindowTest, WithAFormOpenTheEntryGetsPlainLettersAndAltChoosesTheMenu) {
  Window back(background());
  back.open();
  ui::openMenu(mainMenu());
  char name[6];
  text::blank(name);
  WindowDecl d;
  d.rows = 10;
  d.cols = 40;
  d.fields = {entry(2, 2, "s6", var(name)), button(4, 2, "&Read on")};
  Window form(d);
  form.open();
  EXPECT_EQ(text(1, 1), "  Read  Import  Exit\n");  // still there
  term->type("xi").keys({altKey('X')});
  form.accept();
  EXPECT_EQ(form.field(), -3);
  EXPECT_EQ(text::view(name), "xi    ");
  // The window's own hot letter comes before the menu's.
  term->keys({altKey('R')});
  form.accept();
  EXPECT_EQ(form.field(), 2);
  // F10 hands the arrows and Enter to the bar; Esc gives them back.
  const int F10 = KeyF1 + 9;
  form.select(1);
  term->keys({F10, KeyEsc, KeyEnd}).type("ab").keys({F10, KeyLeft, KeyEnter});  // from Exit, chosen last
  form.accept();
  EXPECT_EQ(form.field(), -2);
  EXPECT_EQ(text::view(name), "xiab  ");
  form.close();
  EXPECT_EQ(text(1, 1), "  Read  Import  Exit\n");
}

}  // namespace
}  // namespace mstest
