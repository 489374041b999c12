// ANSI art as the terminal it was drawn for shows it: the text runs through a
// terminal emulator on a canvas of its own, and the canvas comes back as rows
// of cells in PC attributes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen/ansiText.h"

namespace ms {

// True when the text holds something a terminal acts on: an escape
// sequence, a "@Xbf" colour code or a "|nn" pipe colour code.
bool isArt(std::string_view text);

// Renders CP437 text (lines joined by '\n') on a canvas `width` columns
// wide and as tall as the text reaches, starting in `defaultAttr`. Cursor
// moves, save and restore, erases and SGR colours act as on a PC screen
// (bold is a bright foreground, blink a bright background); "@Xbf" and
// "|00"-"|23" codes set colours; every other sequence and string (OSC,
// DCS, private modes) is consumed whole. Each row is cut after its last
// cell that is not a blank in the default colour.
CellRows renderArt(std::string_view text, int width, uint8_t defaultAttr);

// The bytes the emulator is fed for the text: UTF-8 with CP437 glyphs,
// CR LF line ends, and only sequences it handles safely (at most 16
// parameters, values capped). Exposed for the fuzz target and tests.
std::string terminalInput(std::string_view text);

}  // namespace ms
