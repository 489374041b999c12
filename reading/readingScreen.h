// Pieces the full-screen windows of message reading share.
#pragma once
#include <cstdint>
#include <string>

#include "platform/window/window.h"

namespace reading {

std::string repeat(int n, unsigned char c);
ms::FieldDecl displayField(int row, int col, std::string picture, ms::Var bound, ms::Colors colors);
// The side frame on rows 2 to 24 and the bottom frame on row 25.
void addFrame(ms::WindowDecl& w, uint8_t attr);

}  // namespace reading
