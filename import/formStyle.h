// What the full-screen forms of the import and the settings share: their
// colours and the way fields are declared.
#pragma once
#include <string>
#include <vector>

#include "platform/window/window.h"

namespace ms::import::formStyle {

constexpr char FullBlock = '\xDB';

constexpr uint8_t Base = 0x1F;    // bright white on blue
constexpr uint8_t Border = 0x13;  // cyan on blue
constexpr uint8_t Title = 0x1E;   // yellow on blue
constexpr uint8_t Text = 0x17;    // light grey on blue
constexpr uint8_t Hot = 0x1E;
const ms::Colors EntryColors{0x70, 0x2F, 0x18, 0x7E, 0x2E};
const ms::Colors DisplayColors{0x1B, 0x1B, 0x18, 0x1B, 0x1B};
const ms::Colors CheckColors{0x1F, 0x2F, 0x18, 0x1E, 0x2E};
const ms::Colors ListColors{0x30, 0x2F, 0x38, 0x3E, 0x2E};
const ms::Colors ButtonColors{0x70, 0x2F, 0x78, 0x74, 0x2E};

ms::PaintDecl prompt(int row, int col, const char* text, int hotField = 0);
// A full-screen form in these colours, framed, the title in the middle of
// its top row; `paint` goes on after the frame.
ms::WindowDecl screenForm(const std::string& title, std::vector<ms::PaintDecl> paint);
// Display and entry fields (colours by kind), check boxes.
ms::FieldDecl field(ms::FieldKind kind, int row, int col, const char* picture, ms::Var bound);
ms::FieldDecl check(int row, int col, const char* label, uint8_t& variable);
ms::FieldDecl button(int row, int col, std::string label, int key);

}  // namespace ms::import::formStyle
