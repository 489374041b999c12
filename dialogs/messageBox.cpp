#include "dialogs/messageBox.h"

#include <string>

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

dialogs::Tone& tone() {
  static dialogs::Tone t;
  return t;
}

template <size_t N>
void centred(char (&line)[N], const std::string& text) {
  ms::text::assign(line, text);
  if (ms::text::isBlank(ms::text::view(line))) return;
  ms::text::assign(line, ms::text::centre(ms::text::trim(ms::text::view(line)), N));
}

}  // namespace

std::string blocks(Glyph g, int n) { return std::string(static_cast<size_t>(n), static_cast<char>(g)); }

BoxLines::BoxLines(const dialogs::Lines& lines) {
  centred(line1, lines.line1);
  centred(line2, lines.line2);
  centred(line3, lines.line3);
}

ms::WindowDecl box(BoxLines& lines, std::vector<ms::PaintDecl> topRow, std::vector<ms::FieldDecl> buttons) {
  ms::WindowDecl d;
  d.rows = Rows;
  d.cols = Columns;
  d.attr = BaseAttr;
  d.paint = std::move(topRow);
  for (int row = 2; row < Rows; ++row) {
    d.paint.push_back({row, 1, blocks(FullBlock, 1), FrameAttr});
    d.paint.push_back({row, Columns, blocks(FullBlock, 1), FrameAttr});
  }
  d.paint.push_back(
      {Rows, 1, blocks(FullBlock, 1) + blocks(LowerHalfBlock, Columns - 2) + blocks(FullBlock, 1), FrameAttr});
  d.fields = {line(3, lines.line1), line(4, lines.line2), line(5, lines.line3)};
  for (auto& b : buttons) d.fields.push_back(std::move(b));
  return d;
}

ms::FieldDecl button(const char* label, int col, int width, int reports) {
  return ms::buttonField(7, col, label, ButtonColors, reports, width);
}

void soundTone() {
  if (tone().hundredths != 0) ms::ui::tone(tone().frequency, tone().hundredths);
}

bool ask(const ms::WindowDecl& decl) {
  ms::Window window(decl);
  // The box is drawn in its own attributes, whatever translation is in force.
  const auto saved = ms::ui::colorTranslation();
  ms::ui::colorTranslationOff();
  window.open();
  soundTone();
  window.display();
  bool first = false;
  for (;;) {
    window.accept();
    // Esc anywhere is the second button.
    if (ms::ui::keyCode() == ms::KeyEsc) break;
    first = window.field() == FirstButton;
    if (first || window.field() == SecondButton) break;
  }
  ms::ui::setColorTranslation(saved);
  window.close();
  return first;
}

bool question(const dialogs::Lines& lines, const char* title, const char* first, const char* second) {
  BoxLines shown(lines);
  const std::string side = blocks(FullBlock, 18);
  return ask(box(shown, {{1, 1, side, FrameAttr}, {1, 19, title, TitleAttr}, {1, 36, side, FrameAttr}},
                 {button(first, 15, 10), button(second, 30, 10, ms::KeyEsc)}));
}

}  // namespace messageBox

void dialogs::setTone(Tone t) { messageBox::tone() = t; }
