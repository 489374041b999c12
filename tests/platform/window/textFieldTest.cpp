// The multi-line text field over a memo of 200 lines of 76 characters.
#include <cstring>

#include "platform/text/text.h"
#include "tests/platform/window/windowFixture.h"

using namespace ms;

namespace mstest {
namespace {

constexpr int Width = 76, Lines = 200;

class TextFieldTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    memset(memo, ' ', sizeof memo);
    for (int i = 1; i <= 60; ++i) put(i, "Line " + std::to_string(i));
  }
  void put(int line, const std::string& s) { memcpy(memo + (line - 1) * Width, s.data(), s.size()); }
  std::string line(int n) const { return text::clip(std::string_view(memo + (n - 1) * Width, Width)); }
  WindowDecl decl() {
    WindowDecl d;
    d.row = d.col = 1;
    FieldDecl t = field(FieldKind::Text, 6, 3);
    t.width = Width;
    t.height = 16;
    t.memo = memo;
    t.memoSize = sizeof memo;
    t.colors = {0x7E, 0x07, 0x78};
    d.fields = {t, button(23, 6, "    &Ok    |", KeyEnter), button(23, 64, "  &Cancel  ", KeyEsc)};
    return d;
  }
  // Runs keys on the field from the start of the memo, then leaves it
  // with Tab.
  void edit(Window& w, std::vector<int> keys) {
    term->keys({KeyCtrlHome});
    for (int k : keys) term->keys({k});
    term->keys({KeyTab});
    w.accept();
    ASSERT_EQ(w.field(), 1);
    ASSERT_EQ(ui::keyCode(), KeyTab);
    w.select(1);
  }
  char memo[Width * Lines];
};

TEST_F(TextFieldTest, EditingChangesTheMemoBytesInPlace) {
  Window w(decl());
  w.open();
  edit(w, {'H', 'i'});
  EXPECT_EQ(line(1), "HiLine 1");  // insert is the default
  edit(w, {KeyDown, KeyIns, 'X', 'Y', KeyIns});
  EXPECT_EQ(line(2), "XYne 2");
  edit(w, {KeyDown, KeyDown, KeyEnd, KeyBackspace, KeyHome, KeyDel});
  EXPECT_EQ(line(3), "ine");
  // Enter starts the next line without splitting or completing anything.
  edit(w, {KeyDown, KeyDown, KeyDown, KeyRight, KeyEnter, '#'});
  EXPECT_EQ(line(4), "Line 4");
  EXPECT_EQ(line(5), "#Line 5");
  // Backspace at the start of a line goes to the end of the previous one.
  edit(w, {KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyBackspace, '!'});
  EXPECT_EQ(line(5), "#Line 5!");
  EXPECT_EQ(line(6), "Line 6");
  EXPECT_EQ(text(6, 10).substr(0, 14), "  HiLine 1\n  X");
}

TEST_F(TextFieldTest, TypingPastTheLastColumnGoesOnAtTheNextLine) {
  put(7, std::string(Width - 1, '='));
  Window w(decl());
  w.open();
  std::vector<int> keys(6, KeyDown);
  keys.insert(keys.end(), {KeyEnd, KeyIns, '>', 'n', KeyIns});
  edit(w, keys);
  EXPECT_EQ(line(7), std::string(Width - 1, '=') + ">");
  EXPECT_EQ(line(8), "nine 8");
  // A full line takes no inserted character: nothing is pushed off its end.
  keys.assign(6, KeyDown);
  keys.push_back('Q');
  edit(w, keys);
  EXPECT_EQ(line(7), std::string(Width - 1, '=') + ">");
}

TEST_F(TextFieldTest, ScrollsAcrossAllTwoHundredLines) {
  put(200, "Last line");
  Window w(decl());
  w.open();
  struct Case {
    std::vector<int> keys;
    const char* firstShown;
    int cursorRow;
  } cases[] = {
      {{}, "Line 1", 6},
      {std::vector<int>(20, KeyDown), "Line 6", 21},
      {{KeyPgDn}, "Line 17", 6},
      {{KeyPgDn, KeyPgDn, KeyPgUp}, "Line 17", 6},
      {std::vector<int>(20, KeyPgDn), "", 21},  // stops at line 200
      {{KeyCtrlPgDn}, "", 21},
      {{KeyCtrlPgDn, KeyCtrlPgUp}, "Line 1", 6},
  };
  for (const Case& c : cases) {
    edit(w, c.keys);
    // The view while the last key was waited for.
    EXPECT_EQ(text::clip(term->shown.rowText(6).substr(2, Width)), c.firstShown) << c.keys.size();
    EXPECT_EQ(term->shown.cursorRow, c.cursorRow) << c.keys.size();
  }
  edit(w, {KeyCtrlEnd, 'X'});
  EXPECT_EQ(line(200), "Last lineX");
  EXPECT_EQ(text::clip(ui::screen().rowText(21).substr(2, Width)), "Last lineX");
}

TEST_F(TextFieldTest, BlanksBeforeTypedTextAreSpacesNotNuls) {
  memset(memo, 0, sizeof memo);
  Window w(decl());
  w.open();
  EXPECT_EQ(text(6, 6), "\n");  // NULs show as blanks
  edit(w, {KeyRight, KeyRight, 'a'});
  EXPECT_EQ(std::string(memo, 4), std::string("  a\0", 4));
}

TEST_F(TextFieldTest, EscAndTheBoundButtonsLeaveTheField) {
  Window w(decl());
  w.open();
  term->keys({'a', KeyEsc});
  w.accept();
  EXPECT_EQ(w.field(), 3);
  EXPECT_EQ(ui::keyCode(), KeyEsc);
  w.select(1);
  term->keys({altKey('O')});
  w.accept();
  EXPECT_EQ(w.field(), 2);
  EXPECT_EQ(ui::keyCode(), KeyEnter);
  EXPECT_EQ(line(1), "aLine 1");
  // Shift+Tab also leaves, backwards.
  w.select(1);
  term->keys({KeyShiftTab, KeyEnter});
  w.accept();
  EXPECT_EQ(w.field(), 1);
  EXPECT_EQ(w.focus(), 3);
}

}  // namespace
}  // namespace mstest
