// The stop window: a framed report before the program ends.
#include <algorithm>

#include "platform/window/windowImpl.h"

namespace ms::ui {
namespace {

constexpr uint8_t FrameAttr = 0x4F, TextAttr = 0x4F;
constexpr std::string_view Prompt = "Press any key to end the program";
// The box keeps to the size it has on the smallest screen.
constexpr size_t MaxText = MinScreenColumns - 6;

// The report's lines; LF, CR and the pair LF CR each end one.
std::vector<std::string> lines(const std::string& report) {
  std::vector<std::string> out;
  std::string line;
  for (size_t i = 0; i < report.size(); ++i) {
    char c = report[i];
    if (c != '\n' && c != '\r') {
      line += c;
      continue;
    }
    out.push_back(line);
    line.clear();
    if (c == '\n' && i + 1 < report.size() && report[i + 1] == '\r') ++i;
  }
  if (!line.empty() || out.empty()) out.push_back(line);
  return out;
}

}  // namespace

void stopWindow(const std::string& report) {
  std::vector<std::string> text = lines(report);
  text.push_back("");
  text.emplace_back(Prompt);
  // A line too long for the box goes on in the next row.
  std::vector<std::string> rowsOfText;
  for (const std::string& l : text)
    for (size_t at = 0; at == 0 || at < l.size(); at += MaxText) rowsOfText.push_back(l.substr(at, MaxText));
  text = std::move(rowsOfText);
  int width = 0;
  for (const std::string& l : text) width = std::max(width, static_cast<int>(l.size()));
  WindowDecl d;
  d.rows = std::min(static_cast<int>(text.size()) + 4, MinScreenRows);
  d.cols = width + 6;
  d.attr = TextAttr;
  d.growth = Growth::Centred;
  const std::string across(static_cast<size_t>(d.cols - 2), '\xCD');
  d.paint.push_back({1, 1, "\xC9" + across + "\xBB", FrameAttr});
  for (int r = 2; r < d.rows; ++r) {
    d.paint.push_back({r, 1, "\xBA", FrameAttr});
    d.paint.push_back({r, d.cols, "\xBA", FrameAttr});
  }
  d.paint.push_back({d.rows, 1, "\xC8" + across + "\xBC", FrameAttr});
  for (int i = 0; i < static_cast<int>(text.size()) && i < d.rows - 4; ++i)
    d.paint.push_back({3 + i, 4, text[static_cast<size_t>(i)], TextAttr});

  Grid& g = screen();
  const int cursorRow = g.cursorRow, cursorCol = g.cursorCol;
  const bool insertCursor = g.insertCursor;
  Window box(std::move(d));
  box.open();
  g.cursorRow = g.cursorCol = 0;
  refresh(true);
  // Turning the mouse wheel is no answer; a resize shows the box again.
  int key = detail::nextKey();
  for (; isWheelKey(key) || key == KeyResize; key = detail::nextKey())
    if (key == KeyResize) refresh(true);
  setKeyCode(key);
  box.close();
  g.cursorRow = cursorRow;
  g.cursorCol = cursorCol;
  g.insertCursor = insertCursor;
}

}  // namespace ms::ui
