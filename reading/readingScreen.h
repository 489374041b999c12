// Pieces the full-screen windows of message reading share.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/text/queue.h"
#include "platform/window/scrollingList.h"
#include "platform/window/window.h"
#include "reading/reading.h"

namespace ms::reading {

// The colours and width the full-screen lists of reading share: the browses,
// the conference list and search.
namespace listScreen {
constexpr size_t LineWidth = 74;
constexpr uint8_t FrameAttr = 0x71;
constexpr uint8_t BarAttr = 0x1F;
inline const ms::Colors ButtonColors{0x1F, 0x4F, 0x18, 0x17, 0x47};
inline const ms::Colors ListColors{0x70, 0x1F, 0x78, 0x7F, 0x1F};
inline const ms::Colors FieldColors{0x70, 0x07, 0x78, 0x7F, 0x0F};
}  // namespace listScreen

// The list's heading lines: its display's first entries, in place or
// appended, and the list's own once it has started.
void setHeadings(ms::Queue<std::string>& display, ms::ScrollingList& list, const std::vector<std::string>& lines);

std::string repeat(int n, unsigned char c);
// The message's date as the lists and the form show it: yymmdd, blank
// without one.
std::string shownDate(const ms::store::Message& message);
ms::FieldDecl displayField(int row, int col, std::string picture, ms::Var bound, ms::Colors colors);
// The entry on row 3 that a list's typed search fills: `width` columns of
// `bound` show.
ms::FieldDecl locatorField(ms::Var bound, int width, ms::Colors colors);
// A list that has not a single row to show says so.
void nothingToShow();
// A read that fails midway is shown, never taken for the end of a list.
void reportDamage(const std::string& path, const std::string& why);
// The conference's name at the left of the title bar, cut to its 31 columns.
ms::FieldDecl headingField(Session& session);
// A title bar on row 1 with `title` (its first 60 characters) centred,
// as wide as the window is declared.
void titleBar(ms::WindowDecl& w, const std::string& title);
// The full-screen frame of a list of messages, its title (at most 20
// characters) on the title bar and the count's prompt on row 3; `x` more
// rows and columns than 80x25.
void messageListFrame(ms::WindowDecl& w, const std::string& title, ms::Extra x = {0, 0});

}  // namespace ms::reading
