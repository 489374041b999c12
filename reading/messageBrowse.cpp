#include "reading/messageBrowse.h"

#include "app/app.h"
#include "app/data.h"
#include "platform/text/text.h"
#include "platform/window/scrollingList.h"
#include "reading/reading.h"
#include "reading/readingScreen.h"

using ms::text::view;
using reading::displayField;
using reading::repeat;

namespace {

using enum MessageColumn;

enum BrowseField {
  ListField = 4,
  ViewButton = 5,
  DeleteButton = 6,
  FirstOrderButton = 7,
  LastOrderButton = 9,
  ExitButton = 10,
};

constexpr size_t LineWidth = 74;
constexpr uint8_t FrameAttr = 0x71;
constexpr uint8_t BarAttr = 0x1F;
const ms::Colors ButtonColors{0x1F, 0x4F, 0x18, 0x17, 0x47};
const ms::Colors ListColors{0x70, 0x1F, 0x78, 0x7F, 0x1F};
const ms::Colors FieldColors{0x70, 0x07, 0x78, 0x7F, 0x0F};

std::string underline(const BrowseDesign& d) {
  std::string s = "  ";
  for (int i = 0; i < 4; ++i) s += (i ? " " : "") + repeat(d.underline[i], 0xC4);
  return s;
}

ms::FieldDecl button(const char* label, int col, int key = 0) {
  return ms::buttonField(23, col, label, ButtonColors, key);
}

ms::WindowDecl browseWindow(const BrowseDesign& d, ms::ScrollingList& list) {
  ms::WindowDecl w;
  w.row = 1;
  w.col = 1;
  w.attr = 0x70;
  std::string title = d.title;
  w.paint = {
      {1, 1, repeat(19, 0xDB), BarAttr},
      {1, 33, " ", 0x70},
      {1, 34, title, FrameAttr},
      {1, 34 + static_cast<int>(title.size()), std::string(20 - title.size(), ' '), BarAttr},
      {1, 54, repeat(27, 0xDB), BarAttr},
      {3, 5, repeat(1, 0x10), 0x70},
      {3, 51, "Number of messages:", 0x70},
      {21, 4, "* denotes new message", FrameAttr},
  };
  ms::addScreenFrame(w, FrameAttr);

  ms::FieldDecl locator;
  locator.kind = ms::FieldKind::Entry;
  locator.row = 3;
  locator.col = 6;
  locator.picture = "s" + std::to_string(d.locatorWidth);
  locator.bound = {ms::Var::Chars, d.locator, static_cast<size_t>(d.locatorWidth)};
  locator.colors = FieldColors;
  ms::FieldDecl heading = displayField(1, 20, "s13", ms::var(HeadingText), {BarAttr, 0x07, 0x78, 0x7F, 0x0F});
  if (d.locatorField == 1) {
    w.fields = {locator, heading};
  } else {
    w.fields = {heading, locator};
  }
  w.fields.push_back(displayField(3, 71, "n6", ms::var(MessageCount), FieldColors));
  w.fields.push_back(list.listField(4, 4, 74, 17, ListColors));
  w.fields.push_back(button("  &View  |", 4));
  w.fields.push_back(button("  &Delete |", 15));
  for (const BrowseButton& b : d.orderButtons) w.fields.push_back(button(b.text, b.col));
  w.fields.push_back(button("  E&xit  |", 69, ms::KeyEsc));
  return w;
}

// Request 5: the first time at the key value in the buffer, then at the
// start of the key order.
void positionForward(const BrowseDesign& d, bool& firstPositioning) {
  if (!firstPositioning) {
    QWKFile.set(d.key);
    return;
  }
  firstPositioning = false;
  QWKFile.setAtValue(d.key);
  if (d.lastPageFirst) {
    QWKFile.previous();
    ms::ui::pressKey(ms::KeyCtrlPgDn);
  }
}

void nothingToShow() {
  ms::text::assign(MessageLine1, "The file is empty, or there is no record");
  ms::text::assign(MessageLine2, "that satisfies the selection criteria");
  OkMessageBox();
}

void openForm(ms::Window& window) {
  qwkFeForm();
  window.select(ListField);
}

// Request 2; true when the browse is to be left.
bool fieldCompleted(const BrowseDesign& d, ms::Window& window) {
  int field = window.field();
  int key = ms::ui::keyCode();
  switch (field) {
    case ListField:
      if (key == ms::KeyEnter || key == ms::KeyMouseSelect || key == ms::KeyDel) openForm(window);
      return false;
    case ViewButton:
      ms::ui::setKeyCode(ms::KeyEnter);
      openForm(window);
      return false;
    case DeleteButton:
      ms::ui::setKeyCode(ms::KeyDel);
      openForm(window);
      return false;
    case ExitButton:
      return true;
    default:
      if (field >= FirstOrderButton && field <= LastOrderButton) {
        BrowseOrder = d.orders[field - FirstOrderButton];
        return true;
      }
      return false;
  }
}

}  // namespace

const BrowseDesign DateBrowse{
    "Messages by Date", QWK_BYDATE, {Date, Subject, Sender, Receiver},
    "  Date   Subject                   From               To", {6, 25, 18, 18},
    1, QWK.DATE, 6, {3, 4, 2},
    {{" by &Sender", 27}, {" by &Receiver", 40}, {" by Sub&ject", 55}},
    true, false, false};

const BrowseDesign SubjectBrowse{
    "Messages by Subject", QWK_KEY, {Subject, Sender, Receiver, Date},
    "  Subject                   From               To                 Date", {25, 18, 18, 8},
    2, QWK.SUBJECT, 25, {3, 4, 1},
    {{" by &Sender ", 27}, {" by &Receiver ", 41}, {" by Da&te ", 57}},
    false, true, false};

const BrowseDesign FromBrowse{
    "Messages by Sender", QWK_BYMSGFROM, {Sender, Receiver, Subject, Date},
    "  From               To                 Subject                   Date", {18, 18, 25, 6},
    2, QWK.FROMKEY, 12, {2, 4, 1},
    {{" by Sub&ject", 27}, {" by &Receiver ", 41}, {" by Da&te ", 57}},
    false, true, false};

const BrowseDesign ToBrowse{
    "Messages by Recevier", QWK_BYMSGTO, {Receiver, Sender, Subject, Date},
    "  To                 From               Subject                   Date", {18, 18, 25, 6},
    2, QWK.TOKEY, 12, {2, 3, 1},
    {{" by Sub&ject ", 27}, {" by &Sender ", 42}, {" by Da&te ", 56}},
    false, true, true};

std::string MessageListLine(const BrowseDesign& d) {
  std::string line(view(QWK.NEWFLAG));
  for (MessageColumn c : d.columns) {
    line += ' ';
    switch (c) {
      case Date: line += view(QWK.DATE); break;
      case Subject: line += view(QWK.SUBJECT); break;
      case Sender: line += view(QWK.MSGFROM).substr(0, 18); break;
      case Receiver: line += view(QWK.MSGTO).substr(0, 18); break;
    }
  }
  return ms::text::pad(line, LineWidth);
}

void MessageBrowse(const BrowseDesign& d) {
  std::string line(LineWidth, ' ');
  bool firstPositioning = true;
  bool listStarted = false;
  OpenDataFile(QWKFile);
  ms::Queue<std::string> display;
  ms::ScrollingList list(line);
  ms::Window window(browseWindow(d, list));
  window.open();
  window.select(ListField);
  window.display();
  line = ms::text::pad(d.heading, LineWidth);
  display.append(line);
  line = ms::text::pad(underline(d), LineWidth);
  display.append(line);
  list.start(window, ListField, d.locatorField, {d.rereadOnMove, true});
  listStarted = true;

  for (bool leave = false; !leave;) {
    switch (list.step(display, d.key, QWKFile)) {
      case ms::ScrollingList::BuildLine:
        line = MessageListLine(d);
        break;
      case ms::ScrollingList::FieldCompleted:
        leave = fieldCompleted(d, window);
        break;
      case ms::ScrollingList::NothingToShow:
        nothingToShow();
        window.select(ExitButton);
        ms::ui::pressKey(ms::KeyEnter);
        break;
      case ms::ScrollingList::PositionForward:
        positionForward(d, firstPositioning);
        break;
      case ms::ScrollingList::PositionBackward:
        QWKFile.set(d.key);
        break;
      case ms::ScrollingList::Reread:
        window.display(1, 3);
        window.display(ViewButton, ExitButton);
        break;
      case ms::ScrollingList::LocatorSearch:
        if (d.blankDateOnSearch) ms::text::blank(QWK.DATE);
        break;
      default:
        break;
    }
  }

  if (listStarted) list.end();
  display.free();
  window.close();
}
