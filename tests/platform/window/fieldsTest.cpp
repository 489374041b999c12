// Entry and check fields, focus order, disabled fields, the completion pass.
#include "platform/text/text.h"
#include "tests/platform/window/windowFixture.h"

using namespace ms;

namespace mstest {
namespace {

// changed() compares the text at the end with the text at the start, not whether keys were
// pressed: an X typed and rubbed out again reports false.
TEST_F(WindowTest, EntryEditingWritesTheVariableAndTellsWhetherItChanged) {
  struct Case {
    const char* name;
    // Ins is a toggle, so the cases that press it press it again at the end; the next case then
    // starts out inserting even if the mode outlives the window. In a full field an insert is
    // dropped, while overwriting stays on column 10: after HELLOabcde the f replaces the e.
    std::vector<int> keys;
    const char* result;
    bool changed;
  } cases[] = {
      {"typing inserts", {KeyHome, 'J'}, "JHELLO    ", true},
      {"Ins overwrites", {KeyIns, 'J', 'A', KeyIns}, "JALLO     ", true},
      {"End then Backspace", {KeyEnd, KeyBackspace}, "HELL      ", true},
      {"Del at the cursor", {KeyRight, KeyDel}, "HLLO      ", true},
      {"Backspace at the start", {KeyBackspace}, "HELLO     ", false},
      {"a full field takes no insert", {KeyEnd, 'a', 'b', 'c', 'd', 'e', 'f', KeyHome, 'g'}, "HELLOabcde", true},
      {"overwrite goes on at the last column", {KeyIns, KeyEnd, 'a', 'b', 'c', 'd', 'e', 'f', KeyIns}, "HELLOabcdf", true},
      {"an edit undone", {KeyEnd, 'X', KeyBackspace}, "HELLO     ", false},
      {"nothing typed", {}, "HELLO     ", false},
  };
  for (const Case& c : cases) {
    char name[10];
    text::assign(name, "HELLO");
    char other[4];
    text::blank(other);
    WindowDecl d;
    d.fields = {entry(2, 2, "s10", var(name)), entry(3, 2, "s4", var(other))};
    Window w(d);
    w.open();
    // One key per call, in order; the closing Enter below is what completes the entry and lets
    // accept return.
    for (int k : c.keys) term->keys({k});
    term->keys({KeyEnter});
    w.accept();
    EXPECT_EQ(w.field(), 1) << c.name;
    EXPECT_EQ(ui::keyCode(), KeyEnter) << c.name;
    EXPECT_EQ(text::view(name), c.result) << c.name;
    EXPECT_EQ(w.changed(), c.changed) << c.name;
    EXPECT_EQ(w.focus(), 2) << c.name;  // Enter moves on
  }
}

TEST_F(WindowTest, EntryShowsItsCursorAndNumbersGoThroughThePicture) {
  int16_t number = 42;
  std::string mask = "*.q??";
  WindowDecl d;
  d.row = d.col = 1;
  d.fields = {entry(2, 10, "n4", var(number)), entry(4, 10, "s12", var(mask))};
  Window w(d);
  w.open();
  EXPECT_EQ(text(2, 2), "           42\n");
  // The field holds "  42" with the number at its right. Home and two Dels remove the leading
  // blanks, the 7 goes in before the 42, and the picture reads "742 " back as 742.
  term->keys({KeyHome, KeyDel, KeyDel, '7', KeyTab});
  w.accept();
  EXPECT_EQ(number, 742);
  EXPECT_EQ(ui::keyCode(), KeyTab);
  EXPECT_EQ(term->shown.cursorRow, 2);
  // The entry starts in column 10 and one character has been typed since Home and the Dels, so the
  // cursor stands in column 11.
  EXPECT_EQ(term->shown.cursorCol, 11);  // after the typed 7
  EXPECT_TRUE(term->shown.insertCursor);
  // A std::string keeps no trailing blanks.
  term->keys({KeyEnd, KeyBackspace, KeyBackspace, '*', KeyEnter});
  w.accept();
  EXPECT_EQ(w.field(), 2);
  EXPECT_EQ(mask, "*.q*");
  EXPECT_TRUE(w.changed());
}

TEST_F(WindowTest, EntryIsWrittenWhenTheFocusLeavesForAButton) {
  char name[6];
  text::assign(name, "ab");
  WindowDecl d;
  d.fields = {entry(2, 2, "s6", var(name)), button(4, 2, "&Ok", KeyEnter)};
  Window w(d);
  w.open();
  // Alt+O completes the button, and accept reports only that field; the entry's text has to be in
  // the variable by then although the entry itself was never reported.
  term->keys({KeyEnd, 'c', altKey('O')});
  w.accept();
  EXPECT_EQ(w.field(), 2);
  EXPECT_EQ(text::view(name), "abc   ");
}

TEST_F(WindowTest, CheckBoxTogglesWithSpaceAndItsHotLetter) {
  uint8_t all = 0, skip = 1;
  WindowDecl d;
  // At 1,1 the window's coordinates are also the screen's, so the rows and columns below can be
  // compared directly.
  d.row = d.col = 1;
  d.fields = {check(9, 10, "Import &All conferences", var(all)), check(12, 10, "Do not import &messages", var(skip))};
  Window w(d);
  w.open();
  EXPECT_EQ(text(9, 12), "         [ ] Import All conferences\n\n\n         [X] Do not import messages\n");
  // Space both toggles the box and completes the field, so each toggle ends one accept.
  term->keys({' '});
  w.accept();
  EXPECT_EQ(w.field(), 1);
  EXPECT_EQ(ui::keyCode(), ' ');
  EXPECT_EQ(all, 1);
  term->keys({'m'});  // no entry has the focus: the plain letter is a hot key
  w.accept();
  EXPECT_EQ(w.field(), 2);
  EXPECT_EQ(skip, 0);
  EXPECT_EQ(w.focus(), 2);
  term->keys({KeyEnter});  // Enter completes without toggling
  w.accept();
  EXPECT_EQ(w.field(), 2);
  EXPECT_EQ(skip, 0);
  EXPECT_EQ(text(9, 12), "         [X] Import All conferences\n\n\n         [ ] Do not import messages\n");
}

TEST_F(WindowTest, EnterOnACheckBoxPressesTheButtonBoundToEnter) {
  uint8_t all = 0;
  WindowDecl d;
  d.fields = {check(2, 2, "Import &All conferences", var(all)), button(4, 2, "&Ok", KeyEnter),
              button(4, 10, "&Cancel", KeyEsc)};
  Window w(d);
  w.open();
  // Two accepts are needed: the first ends with the toggle, the second takes Enter. With a button
  // bound to Enter that button is reported, not the check box holding the focus.
  term->keys({' ', KeyEnter});
  w.accept();
  w.accept();
  EXPECT_EQ(w.field(), 2);
  EXPECT_EQ(ui::keyCode(), KeyEnter);
  EXPECT_EQ(all, 1);
}

TEST_F(WindowTest, PlainLettersGoToTheEntryAltLettersAreHotKeys) {
  char name[4];
  text::blank(name);
  WindowDecl d;
  d.fields = {entry(2, 2, "s4", var(name)), button(4, 2, "&Ok")};
  Window w(d);
  w.open();
  // The same letter twice: the plain o is text because an entry has the focus, and only with Alt
  // does it press the button.
  term->type("o").keys({altKey('O')});
  w.accept();
  EXPECT_EQ(w.field(), 2);
  EXPECT_EQ(text::view(name), "o   ");
}

TEST_F(WindowTest, PromptHotLetterMovesTheFocusToItsField) {
  char conf[13], param[20];
  text::blank(conf);
  text::blank(param);
  WindowDecl d;
  // The fifth value is the number of the field that the prompt's hot letter leads to, the sixth
  // the colour of that letter.
  d.paint.push_back({10, 18, "The only conference to &import:", 0x70, 2, 0x7F});
  d.paint.push_back({15, 7, "Decompress &parameters:", 0x70, 3, 0x7F});
  uint8_t all = 0;
  d.fields = {check(9, 10, "Import &All", var(all)), entry(10, 49, "s13", var(conf)), entry(15, 30, "s20", var(param))};
  d.row = d.col = 1;
  Window w(d);
  w.open();
  // The prompt is drawn without its '&', the hot letter in its own colour.
  EXPECT_EQ(ui::screen().rowText(10).substr(17, 31), "The only conference to import: ");
  // The text starts in column 18 and 23 characters come before the i, which puts the hot letter in
  // column 41.
  EXPECT_EQ(ui::screen().at(10, 41).attr, 0x7F);
  term->keys({altKey('P')}).type("-o").keys({KeyEnter});
  w.accept();
  EXPECT_EQ(w.field(), 3);
  EXPECT_EQ(text::view(param), "-o                  ");
}

TEST_F(WindowTest, DisabledFieldsAreDrawnDisabledAndSkipped) {
  uint8_t flag = 0;
  WindowDecl d;
  d.row = d.col = 1;
  d.fields = {button(2, 2, "&One"), check(3, 2, "&Two", var(flag)), button(4, 2, "T&hree"), button(5, 2, "&Four")};
  // Colours of its own for the check box: the third, 0x78, is the disabled one and must win over
  // the window's default.
  d.fields[1].colors = {0x70, 0x07, 0x78, 0x7F, 0x0F};
  Window w(d);
  w.open();
  // A range: fields 1 to 3 inclusive.
  w.disable(1, 3);
  // The runs are as long as the drawn text without its '&': 3 for One, 7 for "[ ] Two", 5 for
  // Three. Attributes outside the legend come out as '?'.
  EXPECT_EQ(attrs(2, 4, "d=18 c=78"), std::string(80, '?').replace(1, 3, "ddd") + "\n" +
                                          std::string(80, '?').replace(1, 7, "ccccccc") + "\n" +
                                          std::string(80, '?').replace(1, 5, "ddddd") + "\n");
  // Hot letters of disabled fields do nothing; the focus starts on the
  // first enabled field.
  term->keys({'o', 't', 'h', KeyEnter});
  w.accept();
  EXPECT_EQ(w.field(), 4);
  EXPECT_EQ(flag, 0);
  w.enable(3);
  term->keys({KeyTab, KeyTab, KeyEnter});  // 4 -> 3 -> 4: 1 and 2 stay skipped
  w.accept();
  EXPECT_EQ(w.field(), 4);
  term->keys({KeyShiftTab, ' '});
  w.accept();
  EXPECT_EQ(w.field(), 3);
  EXPECT_EQ(ui::screen().at(4, 2).attr, 0x47);  // drawn enabled, with the focus
  w.select(1);  // a disabled field can't take the focus
  // The refused select leaves the focus on field 3, so Enter presses that one.
  term->keys({KeyEnter});
  w.accept();
  EXPECT_EQ(w.field(), 3);
}

TEST_F(WindowTest, SelectGivesTheFocusAtTheNextAccept) {
  WindowDecl d;
  d.fields = {button(2, 2, "&A"), button(3, 2, "&B"), button(4, 2, "&C", KeyEsc)};
  Window w(d);
  w.open();
  w.select(2);
  // nextField() already names the selected field before accept has run.
  EXPECT_EQ(w.nextField(), 2);
  term->keys({KeyEnter});
  w.accept();
  EXPECT_EQ(w.field(), 2);
  EXPECT_EQ(w.focus(), 2);
}

// A form's Ok: select the first field, ask for the completion pass, and
// let the accept cycles run through without keys.
TEST_F(WindowTest, CompletionPassCompletesEveryEnabledFieldButNoButton) {
  char name[6];
  text::assign(name, "old");
  uint8_t flag = 0;
  int16_t count = 0;
  WindowDecl d;
  d.fields = {check(2, 2, "&Flag", var(flag)), entry(3, 2, "s6", var(name)), display(4, 2, "n4", var(count)),
              entry(5, 2, "s6", var(name)), button(7, 2, "&Ok", KeyEnter), button(7, 12, "&Cancel", KeyEsc)};
  Window w(d);
  w.open();
  w.disable(4);
  // Tab leaves the check box for the entry, where the x is inserted at the start: "old" becomes
  // "xold".
  term->keys({KeyTab}).type("x");
  term->keys({altKey('O')});
  w.accept();
  ASSERT_EQ(w.field(), 5);
  w.select(1);
  w.completion();
  // Cleared so that the check after the loop can show that the pass reported no key of its own.
  ui::setKeyCode(0);
  std::vector<int> completed;
  // nextField() drops to 0 when the pass is through, which ends the loop. The display field counts
  // as completed like the others; field 4 is left out for being disabled, 5 and 6 for being
  // buttons.
  while (w.nextField() != 0) {
    w.accept();
    completed.push_back(w.field());
  }
  EXPECT_EQ(completed, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(flag, 0);  // completing a check box doesn't toggle it
  EXPECT_EQ(text::view(name), "xold  ");
  EXPECT_EQ(ui::keyCode(), 0);
  EXPECT_TRUE(term->script.empty());
  w.accept();  // through: no field
  EXPECT_EQ(w.field(), 0);
  EXPECT_EQ(w.nextField(), 0);
  // Selecting a field ends the pass; keys are read again.
  w.select(6);
  EXPECT_EQ(w.nextField(), 6);
  term->keys({KeyEnter});
  w.accept();
  EXPECT_EQ(w.field(), 6);
  // Enter on a focused button reports the key bound to the button, not the key pressed.
  EXPECT_EQ(ui::keyCode(), KeyEsc);
}

TEST_F(WindowTest, MouseClickFocusesAFieldAndPressesAButton) {
  char name[6];
  text::blank(name);
  WindowDecl d;
  d.row = d.col = 1;
  // Without its '&' the button text is 6 characters wide and covers columns 10 to 15, so the
  // double click in column 15 still hits its last one. With no key bound, the button reports
  // Enter.
  d.fields = {entry(2, 2, "s6", var(name)), entry(3, 2, "s6", var(name)), button(5, 10, "  &Ok  ", 0)};
  Window w(d);
  w.open();
  // Column 4 is the third character of an entry that starts in column 2; the click puts the cursor
  // there, so the z lands after two blanks.
  term->click(KeyMouseLeft, 3, 4).type("z").click(KeyMouseLeft, 5, 12);
  w.accept();
  EXPECT_EQ(w.field(), 3);
  EXPECT_EQ(ui::keyCode(), KeyEnter);
  EXPECT_EQ(text::view(name), "  z   ");
  // A double click on a button presses it too; clicks beside fields do nothing.
  term->click(KeyMouseLeft, 20, 70).click(KeyMouseSelect, 5, 15);
  w.accept();
  EXPECT_EQ(w.field(), 3);
}

}  // namespace
}  // namespace mstest
