// What the notice box and the two questions share: the 9x53 red frame, the
// three message fields, the centring of the lines, the tone and the running
// of a two-button question.
#pragma once
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "platform/window/window.h"

namespace messageBox {

enum Field { Line1 = 1, Line2 = 2, Line3 = 3, FirstButton = 4, SecondButton = 5 };

enum Glyph : unsigned char { FullBlock = 0xDB, LowerHalfBlock = 0xDC, UpperHalfBlock = 0xDF };

constexpr int Rows = 9;
constexpr int Columns = 53;
constexpr uint8_t BaseAttr = 0x70;
constexpr uint8_t FrameAttr = 0x74;
constexpr uint8_t TitleAttr = 0x4F;
constexpr ms::Colors ButtonColors{0x17, 0x47, 0x18, 0x1F, 0x4F};

// A run of n block characters.
std::string blocks(Glyph g, int n);

// The three lines as the box's fields show them: cut, blank-padded, centred.
struct BoxLines {
  explicit BoxLines(const dialogs::Lines& lines);
  char line1[45], line2[45], line3[45];
};

// The box: `topRow` paints row 1, the frame the sides and row 9, the
// message lines are fields 1-3 and `buttons` follow them.
ms::WindowDecl box(BoxLines& lines, std::vector<ms::PaintDecl> topRow, std::vector<ms::FieldDecl> buttons);
// A button on row 7; pressing it, by any means, reports the key code
// `reports` (0: Enter). Esc presses a button that reports Esc.
ms::FieldDecl button(const char* label, int col, int width, int reports = 0);

// Sounds the box's tone unless its duration is 0.
void soundTone();

// Runs a question box until one of its two buttons is pressed; Esc presses
// the second. True for the first.
bool ask(const ms::WindowDecl& decl);
// The question box titled `title` (17 columns) over the lines, with the
// buttons `first` and `second` (10 columns each): true for the first.
bool question(const dialogs::Lines& lines, const char* title, const char* first, const char* second);

}  // namespace messageBox
