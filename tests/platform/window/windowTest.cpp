// Windows declared as data: placement, drawing, buttons, Esc and hot keys,
// what lies beneath.
#include <cstring>

#include "platform/text/text.h"
#include "platform/window/windowImpl.h"
#include "tests/platform/window/windowFixture.h"

using namespace ms;

namespace mstest {
namespace {

struct Lines {
  char line[3][45];
};

// A box like the program's notices: a block frame, three message lines and
// one or two buttons.
WindowDecl noticeBox(Lines& l, std::vector<FieldDecl> buttons) {
  WindowDecl d;
  d.rows = 9;
  d.cols = 53;
  d.attr = 0x70;
  d.paint.push_back({1, 1, "\xDB" + std::string(51, '\xDF') + "\xDB", 0x74});
  for (int r = 2; r <= 8; ++r) {
    d.paint.push_back({r, 1, "\xDB", 0x74});
    d.paint.push_back({r, 53, "\xDB", 0x74});
  }
  d.paint.push_back({9, 1, "\xDB" + std::string(51, '\xDC') + "\xDB", 0x74});
  for (int i = 0; i < 3; ++i) {
    FieldDecl f = display(3 + i, 5, "s45", var(l.line[i]));
    f.colors = {0x70, 0x70, 0x70};
    d.fields.push_back(f);
  }
  for (FieldDecl& b : buttons) d.fields.push_back(b);
  return d;
}

TEST_F(WindowTest, NoticeBoxIsCentredFramedAndItsButtonDrawnInItsColours) {
  Lines l;
  for (auto& line : l.line) text::blank(line);
  text::assign(l.line[0], "File not found");
  Window w(noticeBox(l, {button(7, 24, "  &Ok  |", 0, 8)}));
  w.open();
  term->keys({KeyEnter});
  w.accept();
  EXPECT_EQ(w.field(), 4);
  EXPECT_EQ(ui::keyCode(), KeyEnter);
  // What the user saw while the box waited.
  EXPECT_EQ(shownText(9, 17),
            "             █▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█\n"
            "             █                                                   █\n"
            "             █   File not found                                  █\n"
            "             █                                                   █\n"
            "             █                                                   █\n"
            "             █                                                   █\n"
            "             █                         Ok                        █\n"
            "             █                                                   █\n"
            "             █▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█\n");
  const std::string legend = "a=07 r=74 g=70 s=47 h=4F b=17 H=1F";
  EXPECT_EQ(shownAttrs(9, 9, legend),
            "aaaaaaaaaaaaarrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrrraaaaaaaaaaaaaa\n");
  EXPECT_EQ(shownAttrs(15, 15, legend),
            "aaaaaaaaaaaaarggggggggggggggggggggggssshssssgggggggggggggggggggggraaaaaaaaaaaaaa\n");
  EXPECT_EQ(term->shown.cursorRow, 0);  // no cursor on a button
}

// The question dialogs: the first button reports Enter, the second (bound
// to Esc) reports Esc.
TEST_F(WindowTest, TwoButtonDialogReportsTheButtonAndItsKey) {
  struct Case {
    std::vector<int> keys;
    int field, key;
  } cases[] = {
      {{KeyEnter}, 4, KeyEnter},         {{KeyEsc}, 5, KeyEsc},
      {{'y'}, 4, KeyEnter},              {{'N'}, 5, KeyEsc},
      {{altKey('Y')}, 4, KeyEnter}, {{KeyTab, KeyEnter}, 5, KeyEsc},
      {{KeyRight, KeyTab, KeyTab, ' '}, 4, KeyEnter},  // Right means nothing; Tab wraps round
      {{'q', KeyDown, ' '}, 5, KeyEsc},  // a letter that is no hot key is ignored
  };
  for (const Case& c : cases) {
    Lines l{};
    Window w(noticeBox(l, {button(7, 15, "   &Yes   ", KeyEnter, 10), button(7, 30, "    &No   ", KeyEsc, 10)}));
    w.open();
    for (int k : c.keys) term->keys({k});
    w.accept();
    EXPECT_EQ(w.field(), c.field) << c.keys[0];
    EXPECT_EQ(ui::keyCode(), c.key) << c.keys[0];
    EXPECT_TRUE(term->script.empty());
  }
}

TEST_F(WindowTest, EscWithoutAnEscButtonEndsOnTheFocusedField) {
  Lines l{};
  Window w(noticeBox(l, {button(7, 15, " &Proceed ", KeyEnter, 10), button(7, 30, "  &Abort  ", 0, 10)}));
  w.open();
  term->keys({KeyTab, KeyEsc});
  w.accept();
  EXPECT_EQ(w.field(), 5);
  EXPECT_EQ(ui::keyCode(), KeyEsc);
  // The procedure then selects a button and feeds it Enter.
  w.select(5);
  ui::pressKey(KeyEnter);
  w.accept();
  EXPECT_EQ(w.field(), 5);
  EXPECT_EQ(ui::keyCode(), KeyEnter);
}

TEST_F(WindowTest, ClosingRestoresWhatLayBeneathNestedWindows) {
  for (int r = 1; r <= MinScreenRows; ++r)
    for (int c = 1; c <= MinScreenColumns; ++c)
      ui::screen().put(r, c, static_cast<uint8_t>('a' + (r + c) % 26), static_cast<uint8_t>(r));
  const Grid before = ui::screen();
  Lines l{};
  text::assign(l.line[1], "inner");
  WindowDecl full;
  full.row = full.col = 1;
  full.attr = 0x1E;
  full.paint.push_back({4, 8, "Backdrop", 0x1F});
  Window outer(full);
  Window inner(noticeBox(l, {button(7, 24, "  &Ok  |", 0, 8)}));
  outer.open();
  EXPECT_EQ(text(4, 4), "       Backdrop\n");
  const Grid withOuter = ui::screen();
  inner.open();
  EXPECT_NE(ui::screen().at(12, 40), withOuter.at(12, 40));
  inner.close();
  EXPECT_TRUE(ui::screen().rowText(12) == withOuter.rowText(12));
  for (int r = 1; r <= MinScreenRows; ++r)
    for (int c = 1; c <= MinScreenColumns; ++c) ASSERT_EQ(ui::screen().at(r, c), withOuter.at(r, c));
  outer.close();
  for (int r = 1; r <= MinScreenRows; ++r)
    for (int c = 1; c <= MinScreenColumns; ++c) ASSERT_EQ(ui::screen().at(r, c), before.at(r, c));
  // A window opens again after closing, and the destructor closes it.
  {
    Window again(full);
    again.open();
    EXPECT_TRUE(again.isOpen());
  }
  EXPECT_EQ(ui::screen().at(4, 8), before.at(4, 8));
}

TEST_F(WindowTest, DisplayShowsVariablesThroughPictures) {
  int16_t count = 3, zero = 0;
  int32_t total = 1234;
  char name[13];
  text::assign(name, "MAIN");
  char path[65] = "/home/u/a.qwk";  // a terminated string
  WindowDecl d;
  d.row = d.col = 1;
  d.fields = {display(1, 1, "n4", var(count)), display(1, 6, "n6b", var(zero)),
              display(1, 13, "n6", var(total)), display(1, 20, "s13", var(name)),
              display(2, 1, "s20", var(path))};
  Window w(d);
  w.open();
  EXPECT_EQ(text(1, 2), "   3          1234 MAIN\n/home/u/a.qwk\n");
  count = 12;
  text::assign(name, "OTHER");
  w.display(1, 1);  // only the range asked for
  EXPECT_EQ(text(1, 1), "  12          1234 MAIN\n");
  w.display();
  EXPECT_EQ(text(1, 1), "  12          1234 OTHER\n");
  // Disabled, a display field shows its disabled colour, the text unchanged.
  w.disable(1, 2);
  EXPECT_EQ(attrs(1, 1, "n=70 d=78").substr(0, 13), "ddddnddddddnn");
  w.enable(2);
  EXPECT_EQ(attrs(1, 1, "n=70 d=78").substr(0, 13), "ddddnnnnnnnnn");
  EXPECT_EQ(text(1, 1), "  12          1234 OTHER\n");
}

TEST_F(WindowTest, TypeAheadIsReadFirstInTheOrderPressed) {
  char field[6];
  text::blank(field);
  WindowDecl d;
  d.fields = {entry(2, 2, "s6", var(field))};
  Window w(d);
  w.open();
  ui::pressKey('a');
  ui::pressKey('b');
  term->type("c").keys({KeyEnter});
  w.accept();
  EXPECT_EQ(text::view(field), "abc   ");
  ui::pressKey('x');
  ui::clearTypeAhead();
  term->keys({KeyEnter});
  w.accept();
  EXPECT_EQ(text::view(field), "abc   ");
}

// Idle work runs in steps while no key has come, stops when it says it is
// done, never before a key already there, and not again from inside itself.
TEST_F(WindowTest, IdleWorkRunsWhileTheProgramWaitsForAKey) {
  int steps = 0;
  ui::setIdleWork([&] { return ++steps < 3; });
  term->pause(5).keys({'a'});
  EXPECT_EQ(ui::detail::nextKey(), 'a');
  EXPECT_EQ(steps, 3);
  term->keys({'b'});
  steps = 0;
  EXPECT_EQ(ui::detail::nextKey(), 'b');
  EXPECT_EQ(steps, 0) << "a key waiting is read first";
  int inner = 0;
  ui::setIdleWork([&] {
    ++steps;
    inner = ui::detail::nextKey();  // as a notice shown by the work would
    return true;
  });
  term->pause(5).keys({'c', 'd'});
  EXPECT_EQ(ui::detail::nextKey(), 'd');
  EXPECT_EQ(inner, 'c');
  EXPECT_EQ(steps, 1);
  ui::setIdleWork({});
}

TEST_F(WindowTest, ColourTranslationAppliesWhenOnAndCanBeSwitchedOffAndRestored) {
  ui::ColorTranslation t = ui::colorTranslation();
  EXPECT_FALSE(t.on);
  t.map[0x70] = 0x1E;
  t.on = true;
  ui::setColorTranslation(t);
  WindowDecl d;
  d.rows = 3;
  d.cols = 10;
  d.row = d.col = 1;
  d.attr = 0x70;
  {
    Window w(d);
    w.open();
    EXPECT_EQ(ui::screen().at(1, 1).attr, 0x1E);
  }
  ui::ColorTranslation saved = ui::colorTranslation();
  ui::colorTranslationOff();
  {
    Window w(d);
    w.open();
    EXPECT_EQ(ui::screen().at(1, 1).attr, 0x70);
  }
  ui::setColorTranslation(saved);
  EXPECT_TRUE(ui::colorTranslation().on);
  Window w(d);
  w.open();
  EXPECT_EQ(ui::screen().at(2, 5).attr, 0x1E);
}

// During long work the screen is shown at most every 4 hundredths of a
// second of the terminal's clock; a forced refresh always shows it.
TEST_F(WindowTest, RefreshIsPacedByTheTerminalClockUnlessForced) {
  term->now = 1000;
  ui::refresh(true);
  EXPECT_EQ(term->presents, 1);
  ui::screen().put(1, 1, 'a', 0x07);
  ui::refresh();
  term->now += 3;
  ui::refresh();
  EXPECT_EQ(term->presents, 1);
  EXPECT_EQ(term->shown.at(1, 1).ch, ' ');
  term->now += 1;
  ui::refresh();
  EXPECT_EQ(term->presents, 2);
  EXPECT_EQ(term->shown.at(1, 1).ch, 'a');
  ui::refresh(true);
  EXPECT_EQ(term->presents, 3);
}

TEST_F(WindowTest, ToneRingsTheTerminalBell) {
  ui::tone(800, 16);
  ASSERT_EQ(term->bells.size(), 1u);
  EXPECT_EQ(term->bells[0].frequency, 800);
  EXPECT_EQ(term->bells[0].hundredths, 16);
}

TEST_F(WindowTest, StopWindowShowsTheReportLinesAndWaitsForOneKey) {
  term->click(KeyWheelDown, 12, 40).keys({'z', KeyEnter});
  ui::stopWindow("Cause: qwk4cfg File could not be opened\n\rFile : qwk4cfg\n\rError: 5 - Access Denied\n\r");
  EXPECT_EQ(term->script.size(), 1u);  // the wheel passed over, one key taken
  EXPECT_EQ(ui::keyCode(), 'z');
  std::string shown = shownText(1, 25);
  for (const char* line : {"Cause: qwk4cfg File could not be opened", "File : qwk4cfg",
                           "Error: 5 - Access Denied", "Press any key to end the program"})
    EXPECT_NE(shown.find(line), std::string::npos) << line;
  // Each report line is a row of its own, in order.
  EXPECT_LT(shown.find("Cause:"), shown.find("File :"));
  EXPECT_LT(shown.find("File :"), shown.find("Error:"));
  EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 25);
  // A line wider than the box is wrapped, not cut.
  const std::string path = "/home/user/mail/" + std::string(70, 'd') + "/qwk4cfg";
  term->keys({KeyEnter});
  ui::stopWindow("Cause: " + path + " File could not be opened\n\r");
  std::string all;
  for (int r = 1; r <= MinScreenRows; ++r) {
    std::string row = term->shown.rowText(r);
    size_t from = row.find('\xBA'), to = row.rfind('\xBA');
    if (from != std::string::npos && to > from) all += text::trim(row.substr(from + 1, to - from - 1));
  }
  EXPECT_NE(all.find(path), std::string::npos) << all;
}

}  // namespace
}  // namespace mstest
