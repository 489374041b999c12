/*
 * Lets the user choose one row from a list in a window and returns its index from 0, or nothing on
 * Cancel, Esc or an empty list. The window shows the list through callbacks, and a loop accepts
 * input until a button, the list or Esc settles it.
 */
#include <algorithm>

#include "dialogs/dialogs.h"
#include "platform/text/text.h"
#include "platform/window/rowList.h"
#include "platform/window/window.h"

namespace {

// The numbers follow the order of w.fields in pickWindow, so the two have to change together.
enum Field { ListField = 1, PickButton, CancelButton };

constexpr int Width = 62;
constexpr int VisibleRows = 12;
constexpr uint8_t FrameAttr = 0x71;
const ms::Colors ListColors{0x70, 0x1F, 0x78, 0x7F, 0x1F};
const ms::Colors ButtonColors{0x1F, 0x4F, 0x18, 0x17, 0x47};

ms::WindowDecl pickWindow(const std::string& title, ms::IndexedList& list) {
  ms::WindowDecl w;
  // 17 rows in all: the list fills rows 3 to 14 and the buttons stand on row 16.
  w.rows = VisibleRows + 5;
  w.cols = Width + 4;
  w.attr = 0x70;
  w.growth = ms::Growth::Centred;
  w.paint = {{1, 1, std::string(static_cast<size_t>(w.cols), ' '), 0x1F},
             {1, 3, ms::text::pad(title, Width), 0x1F}};
  w.fields = {list.field(3, 3, Width, VisibleRows, ListColors), ms::buttonField(w.rows - 1, 3, "  &Ok  |", ButtonColors),
              ms::buttonField(w.rows - 1, Width - 9, " &Cancel |", ButtonColors, ms::KeyEsc)};
  w.help = {"Up, Down, PgUp, PgDn  choose", "Enter, Alt+O          take the highlighted one",
            "Esc, Alt+C            none"};
  return w;
}

}  // namespace

std::optional<size_t> ms::dialogs::pickOne(const std::string& title, const std::vector<std::string>& rows) {
  if (rows.empty()) return std::nullopt;
  // The list reads the caller's rows by reference and counts from 1, hence n - 1.
  ms::IndexedList list([&rows] { return rows.size(); },
                       [&rows](size_t n) { return " " + ms::text::pad(rows[n - 1], Width - 3); });
  ms::Window window(pickWindow(title, list));
  window.open();
  window.setListRow(ListField, 1);
  window.select(ListField);
  window.display();
  std::optional<size_t> picked;
  for (;;) {
    window.accept();
    const int field = window.field();
    // Tested before the list field, so that Esc pressed in the list picks nothing.
    if (field == CancelButton || ms::ui::keyCode() == ms::KeyEsc) break;
    if (field == PickButton || field == ListField) {
      const size_t row = window.listRow(ListField);
      if (row >= 1 && row <= rows.size()) picked = row - 1;
      break;
    }
  }
  window.close();
  return picked;
}
