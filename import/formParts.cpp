/*
 * Builds the pieces a form is declared from: border paint, prompts, and data, check and button
 * fields in shared colours.
 */
#include "import/formParts.h"

namespace formParts {

// Paints the sides on rows 2 to 24 and the bottom on row 25, which is 1 + 78 + 1 = 80 characters
// wide; row 1 is left to the caller.
void addFrame(ms::WindowDecl& d) {
  for (int row = 2; row <= 24; ++row) {
    d.paint.push_back({row, 1, std::string(1, FullBlock), Border});
    d.paint.push_back({row, 80, std::string(1, FullBlock), Border});
  }
  d.paint.push_back({25, 1, FullBlock + std::string(78, LowerHalfBlock) + FullBlock, Border});
}

ms::PaintDecl prompt(int row, int col, const char* text, int hotField) {
  return {row, col, text, Text, hotField, Hot};
}

ms::FieldDecl field(ms::FieldKind kind, int row, int col, const char* picture, ms::Var bound) {
  ms::FieldDecl f;
  f.kind = kind;
  f.row = row, f.col = col, f.picture = picture, f.bound = bound;
  // Any kind other than Entry gets the display colours.
  f.colors = kind == ms::FieldKind::Entry ? EntryColors : DisplayColors;
  return f;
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

}  // namespace formParts
