/*
 * Builds the message boxes and runs those that ask a question. box() joins a frame, the three
 * shared message lines and the caller's buttons into one declaration, and ask() shows it until one
 * of the two buttons is chosen. Callers fill the message lines beforehand; ask() blanks them at
 * the end, so each question needs its text set anew.
 */
#include "app/messageBox.h"

#include <string>

#include "app/data.h"
#include "platform/text/text.h"

namespace messageBox {

namespace {

ms::FieldDecl line(int row, char (&var)[45]) {
  ms::Colors colors;
  colors.normal = BaseAttr;
  ms::FieldDecl f = ms::dataField(ms::FieldKind::Display, row, 5, "s45", ms::var(var), colors);
  f.width = 45;
  return f;
}

template <size_t N>
void centre(char (&line)[N]) {
  // The text is trimmed first, since a line padded to its full 45 characters would have no room to
  // move.
  if (ms::text::isBlank(ms::text::view(line))) return;
  ms::text::assign(line, ms::text::centre(ms::text::trim(ms::text::view(line)), N));
}

}  // namespace

std::string blocks(Glyph g, int n) { return std::string(static_cast<size_t>(n), static_cast<char>(g)); }

ms::WindowDecl box(std::vector<ms::PaintDecl> topRow, std::vector<ms::FieldDecl> buttons) {
  ms::WindowDecl d;
  d.rows = Rows;
  d.cols = Columns;
  d.attr = BaseAttr;
  d.paint = std::move(topRow);
  // The top row comes from the caller and the bottom row follows the loop, so only the side blocks
  // are drawn here.
  for (int row = 2; row < Rows; ++row) {
    d.paint.push_back({row, 1, blocks(FullBlock, 1), FrameAttr});
    d.paint.push_back({row, Columns, blocks(FullBlock, 1), FrameAttr});
  }
  d.paint.push_back(
      {Rows, 1, blocks(FullBlock, 1) + blocks(LowerHalfBlock, Columns - 2) + blocks(FullBlock, 1), FrameAttr});
  d.fields = {line(3, MessageLine1), line(4, MessageLine2), line(5, MessageLine3)};
  // The buttons come after the three lines, and FirstButton and SecondButton must agree with that
  // order.
  for (auto& b : buttons) d.fields.push_back(std::move(b));
  return d;
}

ms::FieldDecl button(const char* label, int col, int width, int reports) {
  return ms::buttonField(7, col, label, ButtonColors, reports, width);
}

void centreLines() {
  centre(MessageLine1);
  centre(MessageLine2);
  centre(MessageLine3);
}

void blankLines() {
  ms::text::blank(MessageLine1);
  ms::text::blank(MessageLine2);
  ms::text::blank(MessageLine3);
}

void soundTone() {
  if (ToneDuration != 0) ms::ui::tone(ToneFrequency, ToneDuration);
}

void ask(const ms::WindowDecl& decl) {
  ms::Window window(decl);
  // The box is drawn in its own attributes, whatever translation is in force.
  const auto saved = ms::ui::colorTranslation();
  ms::ui::colorTranslationOff();
  window.open();
  centreLines();
  soundTone();
  window.display();
  for (;;) {
    window.accept();
    // Esc elsewhere is turned into a press of the second button, which the next accept() then
    // reports. That button may itself report Esc, so without the field test its own press would
    // start this again and the loop would not end.
    if (ms::ui::keyCode() == ms::KeyEsc && window.field() != SecondButton) {
      window.select(SecondButton);
      ms::ui::pressKey(ms::KeyEnter);
      continue;
    }
    if (window.field() == FirstButton || window.field() == SecondButton) break;
  }
  blankLines();
  ms::ui::setColorTranslation(saved);
  window.close();
}

}  // namespace messageBox
