#include "reading/readingScreen.h"

namespace reading {

std::string repeat(int n, unsigned char c) { return std::string(static_cast<size_t>(n), static_cast<char>(c)); }

ms::FieldDecl displayField(int row, int col, std::string picture, ms::Var bound, ms::Colors colors) {
  return ms::dataField(ms::FieldKind::Display, row, col, std::move(picture), bound, colors);
}

}  // namespace reading
