// Pieces the full-screen windows of message reading share.
#pragma once
#include <cstdint>
#include <string>

#include "platform/window/window.h"
#include "reading/reading.h"

namespace reading {

std::string repeat(int n, unsigned char c);
ms::FieldDecl displayField(int row, int col, std::string picture, ms::Var bound, ms::Colors colors);
// The entry on row 3 that a list's typed search fills: `width` columns of
// `bound` show.
ms::FieldDecl locatorField(ms::Var bound, int width, ms::Colors colors);
// A read that fails midway is shown, never taken for the end of a list.
void reportDamage(const std::string& path);
// The conference's name at the left of the title bar, cut to its 31 columns.
ms::FieldDecl headingField(Session& session);

}  // namespace reading
