/*
 * Builds full-screen forms in one set of colours: screenForm makes the framed window with its
 * title, and the other functions make the prompts and fields to put in it.
 */
#include "import/formStyle.h"

namespace ms::import::formStyle {

ms::PaintDecl prompt(int row, int col, const char* text, int hotField) {
  return {row, col, text, Text, hotField, Hot};
}

ms::WindowDecl screenForm(const std::string& title, std::vector<ms::PaintDecl> paint) {
  const int width = static_cast<int>(title.size());
  // An odd space left over goes to the right: with 80 columns, a 13-character title has 33 blocks
  // before it, starts in column 34 and has 34 after it. A title wider than MinScreenColumns must
  // not be passed, as the negative width would become a huge size_t.
  const int left = (ms::MinScreenColumns - width) / 2;
  ms::WindowDecl d;
  d.attr = Base;
  d.paint = {{1, 1, std::string(static_cast<size_t>(left), FullBlock), Border},
             {1, left + 1, title, Title},
             {1, left + 1 + width, std::string(static_cast<size_t>(ms::MinScreenColumns - left - width), FullBlock), Border}};
  ms::addScreenFrame(d, Border);
  d.paint.insert(d.paint.end(), paint.begin(), paint.end());
  return d;
}

ms::FieldDecl field(ms::FieldKind kind, int row, int col, const char* picture, ms::Var bound) {
  return ms::dataField(kind, row, col, picture, bound,
                       kind == ms::FieldKind::Entry ? EntryColors : DisplayColors);
}

ms::FieldDecl check(int row, int col, const char* label, uint8_t& variable) {
  ms::FieldDecl f;
  f.kind = ms::FieldKind::Check;
  f.row = row, f.col = col, f.label = label, f.bound = ms::var(variable), f.colors = CheckColors;
  return f;
}

ms::FieldDecl button(int row, int col, std::string label, int key) {
  return ms::buttonField(row, col, std::move(label), ButtonColors, key);
}

}  // namespace ms::import::formStyle
