// The help box: a screen's keys in a framed box over it.
#include <algorithm>

#include "platform/window/windowImpl.h"

namespace ms::ui {
namespace {

constexpr uint8_t FrameAttr = 0x3F, TextAttr = 0x30, TitleAttr = 0x3E;
// The frame and a blank column on each side of the text. The box keeps to
// the size it has on the smallest screen.
constexpr int Margin = 2;
constexpr int MaxWidth = MinScreenColumns - 2 * Margin - 2;
constexpr int MaxRows = MinScreenRows - 4;
constexpr std::string_view CloseHint = " Esc closes ";
constexpr std::string_view ScrollHint = " \x18\x19 PgUp PgDn scroll, Esc closes ";

int widest(const CellRows& rows) {
  size_t w = 0;
  for (const CellRow& r : rows) w = std::max(w, r.size());
  return static_cast<int>(w);
}

// Where `text` stands centred in an edge `cols` wide (1-based).
int centredAt(int cols, std::string_view text) { return (cols - static_cast<int>(text.size())) / 2 + 1; }

// A frame edge with `text` centred in it.
std::string edge(char left, char right, int cols, std::string_view text) {
  std::string e = left + std::string(static_cast<size_t>(cols - 2), '\xCD') + right;
  e.replace(static_cast<size_t>(centredAt(cols, text) - 1), text.size(), text);
  return e;
}

WindowDecl helpDecl(const std::string& title, const CellRows& rows) {
  const bool scrolls = static_cast<int>(rows.size()) > MaxRows;
  const std::string_view hint = scrolls ? ScrollHint : CloseHint;
  std::string heading = title.empty() ? std::string() : " " + title + " ";
  const int textWidth = std::min(
      std::max({widest(rows), static_cast<int>(heading.size()), static_cast<int>(hint.size())}), MaxWidth);
  const int textRows = std::clamp(static_cast<int>(rows.size()), 1, MaxRows);

  WindowDecl d;
  d.rows = textRows + 2;
  d.cols = textWidth + 2 * Margin;
  d.attr = TextAttr;
  d.growth = Growth::Centred;
  heading = heading.substr(0, static_cast<size_t>(d.cols - 2 * Margin));
  d.paint.push_back({1, 1, edge('\xC9', '\xBB', d.cols, heading), FrameAttr});
  d.paint.push_back({1, centredAt(d.cols, heading), heading, TitleAttr});
  for (int r = 2; r < d.rows; ++r) {
    d.paint.push_back({r, 1, "\xBA", FrameAttr});
    d.paint.push_back({r, d.cols, "\xBA", FrameAttr});
  }
  d.paint.push_back({d.rows, 1, edge('\xC8', '\xBC', d.cols, hint), FrameAttr});

  FieldDecl viewer;
  viewer.kind = FieldKind::Viewer;
  viewer.row = 2;
  viewer.col = Margin + 1;
  viewer.width = textWidth;
  viewer.height = textRows;
  viewer.colors = {TextAttr, TextAttr, TextAttr, TextAttr, TextAttr};
  viewer.cells = &rows;
  d.fields.push_back(std::move(viewer));
  return d;
}

}  // namespace

void showHelp(const std::string& title, const std::vector<std::string>& lines) {
  const CellRows rows = renderAnsi(lines, MaxWidth, TextAttr);
  Window box(helpDecl(title, rows));
  box.open();
  // Menu items chosen meanwhile are not the help box's business.
  do box.accept();
  while (box.field() != 1 || (keyCode() != KeyEsc && keyCode() != KeyEnter));
  box.close();
}

}  // namespace ms::ui
