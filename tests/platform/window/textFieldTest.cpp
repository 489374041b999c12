// The multi-line text field: lines joined by '\n', shown with a soft wrap
// at the field's width that never enters the text.
#include "platform/text/text.h"
#include "tests/platform/window/windowFixture.h"

using namespace ms;

namespace mstest {
namespace {

constexpr int Width = 76;

class TextFieldTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    for (int i = 1; i <= 60; ++i) body += "Line " + std::to_string(i) + (i < 60 ? "\n" : "");
  }
  WindowDecl decl() {
    WindowDecl d;
    d.row = d.col = 1;
    FieldDecl t = field(FieldKind::Text, 6, 3);
    t.width = Width;
    t.height = 16;
    t.text = &body;
    t.colors = {0x7E, 0x07, 0x78};
    d.fields = {t, button(23, 6, "    &Ok    |", KeyEnter), button(23, 64, "  &Cancel  ", KeyEsc)};
    return d;
  }
  // Runs keys on the field from the start of the text, then leaves it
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
  std::string line(size_t n) const {
    size_t at = 0;
    for (size_t i = 1; i < n; ++i) at = body.find('\n', at) + 1;
    return body.substr(at, body.find('\n', at) - at);
  }
  std::string shownRow(int row) const { return text::clip(ui::screen().rowText(row).substr(2, Width)); }
  std::string body;
};

TEST_F(TextFieldTest, EditsTheLines) {
  Window w(decl());
  w.open();
  edit(w, {'H', 'i'});
  EXPECT_EQ(line(1), "HiLine 1");  // insert is the default
  edit(w, {KeyDown, KeyIns, 'X', 'Y', KeyIns});
  EXPECT_EQ(line(2), "XYne 2");
  edit(w, {KeyDown, KeyDown, KeyEnd, KeyBackspace, KeyHome, KeyDel});
  EXPECT_EQ(line(3), "ine ");
  // Enter splits the line; Backspace at a line's start joins it to the one before.
  edit(w, {KeyDown, KeyDown, KeyDown, KeyRight, KeyEnter, '#'});
  EXPECT_EQ(line(4), "L");
  EXPECT_EQ(line(5), "#ine 4");
  edit(w, {KeyDown, KeyDown, KeyDown, KeyDown, KeyBackspace, '!'});
  EXPECT_EQ(line(4), "L!#ine 4");
  EXPECT_EQ(line(5), "Line 5");
  EXPECT_EQ(text(6, 10).substr(0, 14), "  HiLine 1\n  X");
}

TEST_F(TextFieldTest, ALongLineWrapsAtWordsOnScreenOnly) {
  const std::string words = std::string(72, 'a') + " tail words here";
  const std::string unbroken(Width + 10, 'w');
  body = words + "\n" + unbroken + "\nend";
  Window w(decl());
  w.open();
  EXPECT_EQ(shownRow(6), std::string(72, 'a'));
  EXPECT_EQ(shownRow(7), "tail words here");
  EXPECT_EQ(shownRow(8), std::string(Width, 'w'));  // a word wider than the row breaks hard
  EXPECT_EQ(shownRow(9), std::string(10, 'w'));
  EXPECT_EQ(shownRow(10), "end");
  // Down keeps the column across the soft break; typing there edits the one line.
  edit(w, {KeyDown, KeyRight, '+'});
  EXPECT_EQ(line(1), std::string(72, 'a') + " t+ail words here");
  EXPECT_EQ(line(2), unbroken);
  // Typing past the width moves the word to the next row, not into the text.
  body = std::string(Width - 2, 'x') + " y";
  w.display();
  edit(w, {KeyEnd, 'z', 'z'});
  EXPECT_EQ(body, std::string(Width - 2, 'x') + " yzz");
  EXPECT_EQ(shownRow(7), "yzz");
  EXPECT_EQ(term->shown.cursorRow, 7);
}

TEST_F(TextFieldTest, ScrollsAndPlacesTheCursorByRow) {
  body += "\nLast line";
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
      {std::vector<int>(20, KeyPgDn), "Line 46", 21},  // stops at the last line
      {{KeyCtrlPgDn}, "Line 46", 21},
      {{KeyCtrlPgDn, KeyCtrlPgUp}, "Line 1", 6},
  };
  for (const Case& c : cases) {
    edit(w, c.keys);
    // The view while the last key was waited for.
    EXPECT_EQ(text::clip(term->shown.rowText(6).substr(2, Width)), c.firstShown) << c.keys.size();
    EXPECT_EQ(term->shown.cursorRow, c.cursorRow) << c.keys.size();
  }
  edit(w, {KeyCtrlEnd, 'X'});
  EXPECT_EQ(line(61), "Last lineX");
  // Placed by row: the view scrolls to it; past the end is the text's end.
  w.setTextCursor(1, 40);
  term->keys({'>', KeyTab});
  w.accept();
  EXPECT_EQ(line(40), ">Line 40");
  EXPECT_EQ(shownRow(6), ">Line 40");  // scrolled up to it
  w.select(1);
  w.setTextCursor(1, 1000);
  term->keys({'.', KeyTab});
  w.accept();
  EXPECT_EQ(line(61), "Last lineX.");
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
