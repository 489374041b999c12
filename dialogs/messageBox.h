// What the notice box and the two questions share: the red frame, the
// message rows, their wrapping and centring, the tone and the running of a
// two-button question.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "platform/window/window.h"

namespace ms::dialogs::messageBox {

enum Field { FirstButton = 1, SecondButton = 2 };

enum Glyph : unsigned char { FullBlock = 0xDB, LowerHalfBlock = 0xDC, UpperHalfBlock = 0xDF };

// The smallest box, which lines of up to LineWidth characters keep: 9x53,
// the message rows 3 to 5 from column 5.
constexpr int Rows = 9;
constexpr int Columns = 53;
constexpr int LineWidth = 45;
constexpr uint8_t BaseAttr = 0x70;
constexpr uint8_t FrameAttr = 0x74;
constexpr uint8_t TitleAttr = 0x4F;
constexpr ms::Colors ButtonColors{0x17, 0x47, 0x18, 0x1F, 0x4F};

// A run of n block characters.
std::string blocks(Glyph g, int n);

// The box's size and its message rows, each centred in the text width. A
// longer line widens the box up to the screen's width, then wraps at word
// boundaries; the rows grow the box up to the screen's height.
struct Layout {
  int rows = Rows, cols = Columns;
  std::vector<std::string> text;
};
Layout layout(const ms::dialogs::Lines& lines, int screenRows, int screenColumns);

// The box for the laid-out lines: `topRow` paints row 1, the frame the
// sides and the bottom row, and `buttons` go on the row above the bottom.
ms::WindowDecl box(const Layout& shown, std::vector<ms::PaintDecl> topRow, std::vector<ms::FieldDecl> buttons);
// A button; pressing it, by any means, reports the key code `reports`
// (0: Enter).
ms::FieldDecl button(const char* label, int col, int width, int reports = 0);
// The lines laid out for the screen the program shows.
Layout layoutOnScreen(const ms::dialogs::Lines& lines);

// Sounds the box's tone unless its duration is 0.
void soundTone();

// Opens the box with the colour translation off, sounds the tone, runs
// `body` and closes the box with the translation as it was.
void run(ms::Window& window, const std::function<void()>& body);
// The question box titled `title` (17 columns) over the lines, with the
// buttons `first` and `second` (10 columns each): true for the first; Esc
// answers the second.
bool question(const ms::dialogs::Lines& lines, const char* title, const char* first, const char* second);

}  // namespace ms::dialogs::messageBox
