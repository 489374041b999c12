#include "reading/readingScreen.h"

namespace reading {

std::string repeat(int n, unsigned char c) { return std::string(static_cast<size_t>(n), static_cast<char>(c)); }

ms::FieldDecl displayField(int row, int col, std::string picture, ms::Var bound, ms::Colors colors) {
  return ms::dataField(ms::FieldKind::Display, row, col, std::move(picture), bound, colors);
}

}  // namespace reading

namespace reading {

ms::FieldDecl headingField(Session& session) {
  return displayField(1, 2, "s31", ms::var(session.heading), {0x1F, 0x07, 0x1F, 0x7F, 0x0F});
}

}  // namespace reading
