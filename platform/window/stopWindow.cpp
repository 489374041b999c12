// The stop window: a framed report before the program ends.
#include <algorithm>

#include "platform/window/windowImpl.h"

namespace ms::ui {
namespace {

constexpr uint8_t FrameAttr = 0x4F, TextAttr = 0x4F;
constexpr std::string_view Prompt = "Press any key to end the program";
constexpr size_t MaxText = ScreenColumns - 6;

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
  int rows = std::min(static_cast<int>(text.size()) + 4, ScreenRows);
  int cols = width + 6;
  int top = (ScreenRows - rows) / 2 + 1, left = (ScreenColumns - cols) / 2 + 1;

  Grid& g = screen();
  Grid saved = g;
  detail::fill(top, left, rows, cols, ' ', TextAttr);
  detail::put(top, left, 0xC9, FrameAttr);
  detail::put(top, left + cols - 1, 0xBB, FrameAttr);
  detail::put(top + rows - 1, left, 0xC8, FrameAttr);
  detail::put(top + rows - 1, left + cols - 1, 0xBC, FrameAttr);
  detail::fill(top, left + 1, 1, cols - 2, 0xCD, FrameAttr);
  detail::fill(top + rows - 1, left + 1, 1, cols - 2, 0xCD, FrameAttr);
  detail::fill(top + 1, left, rows - 2, 1, 0xBA, FrameAttr);
  detail::fill(top + 1, left + cols - 1, rows - 2, 1, 0xBA, FrameAttr);
  for (int i = 0; i < static_cast<int>(text.size()) && i < rows - 4; ++i)
    detail::write(top + 2 + i, left + 3, text[i], TextAttr);
  g.cursorRow = g.cursorCol = 0;
  refresh(true);
  // Turning the mouse wheel is no answer.
  int key = detail::nextKey();
  while (isWheelKey(key)) key = detail::nextKey();
  setKeyCode(key);
  g = saved;
}

}  // namespace ms::ui
