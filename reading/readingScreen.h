// Pieces the full-screen windows of message reading share.
#pragma once
#include <cstdint>
#include <string>

#include "platform/window/window.h"

namespace reading {

std::string repeat(int n, unsigned char c);
ms::FieldDecl displayField(int row, int col, std::string picture, ms::Var bound, ms::Colors colors);

}  // namespace reading
