/*
 * Turns three message lines into a framed box with buttons and runs it. layout breaks, wraps and
 * centres the lines and derives the box's size from them; box makes a window declaration of that
 * result; run opens the window, sounds the tone and hands control to a body. question goes through
 * all of these in turn and reads its answer from the window's current field and the last key code.
 * The tone settings are kept from one box to the next.
 */
#include "dialogs/messageBox.h"

#include <algorithm>
#include <string>

#include "packet/wrap.h"
#include "platform/screen/terminal.h"
#include "platform/text/text.h"

namespace ms::dialogs::messageBox {

namespace {

// Frame and blank column on either side of the text, and the rows above and
// below it: the top edge and a blank row, then a blank row, the buttons, a
// blank row and the bottom edge.
constexpr int SideColumns = 4;
constexpr int RowsAbove = 2;
constexpr int RowsBelow = 4;

// Returns a reference to the one stored Tone, so setTone can assign through it. Being a local
// static, it is built at first use.
ms::dialogs::Tone& tone() {
  static ms::dialogs::Tone t;
  return t;
}

// A line's pieces: an LF breaks it, blanks around each piece go.
std::vector<std::string> pieces(const std::string& line) {
  std::vector<std::string> out;
  size_t at = 0;
  for (;;) {
    const size_t end = line.find('\n', at);
    // The last piece passes npos as its length, which takes the rest of the line. An empty line
    // still gives one empty piece, and "a\n" gives "a" and an empty one.
    out.push_back(ms::text::trim(std::string_view(line).substr(at, end == std::string::npos ? end : end - at)));
    if (end == std::string::npos) return out;
    at = end + 1;
  }
}

}  // namespace

// A count below zero gives an empty string; without the max it would turn into a huge size_t.
std::string blocks(Glyph g, int n) { return std::string(static_cast<size_t>(std::max(n, 0)), static_cast<char>(g)); }

Layout layout(const ms::dialogs::Lines& lines, int screenRows, int screenColumns) {
  std::vector<std::string> given;
  for (const std::string* line : {&lines.line1, &lines.line2, &lines.line3})
    for (std::string& piece : pieces(*line)) given.push_back(std::move(piece));
  size_t longest = 0;
  for (const std::string& piece : given) longest = std::max(longest, piece.size());
  // Never less than LineWidth, because clamp needs its lower bound not to exceed the upper. On 80
  // columns the limit is 72: a longest piece of 60 gives a box 68 wide, while one of 100 is
  // wrapped at 72 and the box fills the screen.
  const int widest = std::max(LineWidth, screenColumns - 2 * SideColumns);
  const int width = std::clamp(static_cast<int>(longest), LineWidth, widest);

  Layout shown;
  for (const std::string& piece : given)
    for (const std::string& row : ms::packet::wrapLine(piece, static_cast<size_t>(width)))
      shown.text.push_back(ms::text::centre(row, static_cast<size_t>(width)));
  // Rows past the screen's height would fall off it.
  const int tallest = std::max(Rows, screenRows) - RowsAbove - RowsBelow;
  // On a 25-row screen 19 text rows fit, and those after them are dropped from the end, which
  // keeps the buttons visible.
  if (static_cast<int>(shown.text.size()) > tallest) shown.text.resize(static_cast<size_t>(tallest));
  shown.rows = static_cast<int>(shown.text.size()) + RowsAbove + RowsBelow;
  shown.cols = width + 2 * SideColumns;
  return shown;
}

Layout layoutOnScreen(const ms::dialogs::Lines& lines) {
  const ms::ScreenSize size = ms::terminal().size();
  return layout(lines, size.rows, size.columns);
}

ms::WindowDecl box(const Layout& shown, std::vector<ms::PaintDecl> topRow, std::vector<ms::FieldDecl> buttons) {
  ms::WindowDecl d;
  d.rows = shown.rows;
  d.cols = shown.cols;
  d.attr = BaseAttr;
  d.growth = ms::Growth::Centred;
  d.paint = std::move(topRow);
  // Only the sides are painted here: row 1 comes from the caller and the bottom edge follows the
  // loop.
  for (int row = 2; row < d.rows; ++row) {
    d.paint.push_back({row, 1, blocks(FullBlock, 1), FrameAttr});
    d.paint.push_back({row, d.cols, blocks(FullBlock, 1), FrameAttr});
  }
  d.paint.push_back(
      {d.rows, 1, blocks(FullBlock, 1) + blocks(LowerHalfBlock, d.cols - 2) + blocks(FullBlock, 1), FrameAttr});
  int row = RowsAbove + 1;
  for (const std::string& text : shown.text) d.paint.push_back({row++, SideColumns + 1, text, BaseAttr});
  for (auto& b : buttons) {
    // Replaces the row 0 that button leaves as a placeholder. In a 9-row box the buttons stand on
    // row 7, with row 8 blank above the bottom edge. Their order in the vector decides their field
    // numbers, which the Field enum relies on.
    b.row = d.rows - 2;
    d.fields.push_back(std::move(b));
  }
  return d;
}

ms::FieldDecl button(const char* label, int col, int width, int reports) {
  return ms::buttonField(0, col, label, ButtonColors, reports, width);
}

void soundTone() {
  if (tone().hundredths != 0) ms::ui::tone(tone().frequency, tone().hundredths);
}

// The body runs with the window open and drawn, so it can call accept at once. The saved
// translation is put back before close.
void run(ms::Window& window, const std::function<void()>& body) {
  // The box is drawn in its own attributes, whatever translation is in force.
  const auto saved = ms::ui::colorTranslation();
  ms::ui::colorTranslationOff();
  window.open();
  window.display();
  soundTone();
  body();
  ms::ui::setColorTranslation(saved);
  window.close();
}

bool question(const ms::dialogs::Lines& lines, const char* title, const char* first, const char* second) {
  const Layout shown = layoutOnScreen(lines);
  constexpr int TitleWidth = 17, ButtonWidth = 10, ButtonGap = 5;
  // In the smallest box, 53 wide, the title starts at column 19 with 18 blocks on either side, and
  // the buttons start at columns 15 and 30.
  const int titleCol = (shown.cols - TitleWidth) / 2 + 1;
  const int firstCol = (shown.cols - 2 * ButtonWidth - ButtonGap) / 2 + 1;
  ms::Window window(box(shown,
                        {{1, 1, blocks(FullBlock, titleCol - 1), FrameAttr},
                         {1, titleCol, title, TitleAttr},
                         {1, titleCol + TitleWidth, blocks(FullBlock, shown.cols - titleCol - TitleWidth + 1), FrameAttr}},
                        {button(first, firstCol, ButtonWidth),
                         button(second, firstCol + ButtonWidth + ButtonGap, ButtonWidth, ms::KeyEsc)}));
  bool answer = false;
  run(window, [&] {
    // Esc presses the second button, which is bound to it.
    do window.accept();
    while (window.field() != FirstButton && window.field() != SecondButton && ms::ui::keyCode() != ms::KeyEsc);
    // Esc can arrive while the first button is still the current field, so the field alone would
    // not tell the answer.
    answer = window.field() == FirstButton && ms::ui::keyCode() != ms::KeyEsc;
  });
  return answer;
}

}  // namespace ms::dialogs::messageBox

// Applies from the next box that sounds its tone.
void ms::dialogs::setTone(Tone t) { ms::dialogs::messageBox::tone() = t; }
