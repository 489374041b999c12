/*
 * Builds the parts the full-screen windows of reading have in common: field and frame
 * declarations, heading lines, date text and notices. The window functions only fill in a
 * declaration for the caller to open. titleBar lays out its bars from the declared column count,
 * so that must be set before it is called.
 */
#include "reading/readingScreen.h"


#include "dialogs/dialogs.h"

namespace ms::reading {

void setHeadings(ms::Queue<std::string>& display, ms::ScrollingList& list, const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (display.count() > i) {
      // The display counts from 1: with two entries there and three lines given, the first two
      // lines replace entries 1 and 2 and the third is appended.
      display[i + 1] = lines[i];
    } else {
      display.append(lines[i]);
    }
  list.setHeadings(lines);
}

std::string repeat(int n, unsigned char c) { return std::string(static_cast<size_t>(n), static_cast<char>(c)); }

std::string shownDate(const ms::store::Message& m) {
  // Year 0 means no date; six blanks keep the column's width.
  if (m.year == 0) return std::string(6, ' ');
  // Keeps the last two digits: 2024, 3 and 7 give 240307.
  auto two = [](int n) { return std::string{char('0' + n / 10 % 10), char('0' + n % 10)}; };
  return two(m.year % 100) + two(m.month) + two(m.day);
}

ms::FieldDecl displayField(int row, int col, std::string picture, ms::Var bound, ms::Colors colors) {
  return ms::dataField(ms::FieldKind::Display, row, col, std::move(picture), bound, colors);
}

ms::FieldDecl locatorField(ms::Var bound, int width, ms::Colors colors) {
  ms::FieldDecl f;
  f.kind = ms::FieldKind::Entry;
  f.row = 3;
  f.col = 6;
  f.picture = "s" + std::to_string(width);
  f.bound = bound;
  f.width = width;
  f.colors = colors;
  return f;
}

void nothingToShow() {
  ms::dialogs::notice({"The file is empty, or there is no record", "that satisfies the selection criteria", ""});
}

void reportDamage(const std::string& path, const std::string& why) {
  // Without a slash find_last_of gives npos, and npos + 1 is 0, so the whole path is the name.
  const std::string name = path.substr(path.find_last_of('/') + 1);
  ms::dialogs::notice({name + " is damaged: the rest can't be read", why,
                   "docs/records.md tells how to recover it"});
}

ms::FieldDecl headingField(Session& session) {
  return displayField(1, 2, "s31", ms::var(session.heading), {0x1F, 0x07, 0x1F, 0x7F, 0x0F});
}

void titleBar(ms::WindowDecl& w, const std::string& title) {
  using listScreen::BarAttr, listScreen::FrameAttr;
  const std::string shown = " " + title.substr(0, 60) + " ";
  // On 80 columns a 20-character title is shown as 22: at is 41 - 11 = 30, leaving 29 columns of
  // bar on each side.
  const int at = w.cols / 2 + 1 - static_cast<int>(shown.size()) / 2;
  w.paint.push_back({1, 1, repeat(at - 1, 0xDB), BarAttr});
  w.paint.push_back({1, at, shown, FrameAttr});
  w.paint.push_back({1, at + static_cast<int>(shown.size()),
                     repeat(w.cols + 1 - at - static_cast<int>(shown.size()), 0xDB), BarAttr});
}

void messageListFrame(ms::WindowDecl& w, const std::string& title, ms::Extra x) {
  using namespace listScreen;
  // Replaces the whole declaration, so a caller adds its fields afterwards. A title over 20
  // characters would wrap the unsigned 20 - title.size() below.
  w = ms::screenAt(x);
  // The heading's 31 columns stay; the title keeps the middle of the bar.
  const int at = 34 + x.cols / 2;
  w.paint = {
      {1, 1, repeat(1, 0xDB), BarAttr},
      {1, 33, " ", 0x70},
      {1, 34, repeat(at - 34, 0xDB), BarAttr},
      {1, at, title, FrameAttr},
      {1, at + static_cast<int>(title.size()), std::string(20 - title.size(), ' '), BarAttr},
      {1, at + 20, repeat(w.cols - at - 19, 0xDB), BarAttr},
      {3, 5, repeat(1, 0x10), 0x70},
      {3, 49 + x.cols, "Number of messages:", 0x70},
      {21 + x.rows, 4, "* denotes new message", FrameAttr},
  };
  ms::addScreenFrame(w, FrameAttr);
}

}  // namespace ms::reading
