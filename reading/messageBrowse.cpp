#include "reading/messageBrowse.h"

#include <utility>
#include <vector>

#include "dialogs/dialogs.h"
#include "platform/records/fileError.h"
#include "platform/text/text.h"
#include "platform/window/scrollingList.h"
#include "reading/reading.h"
#include "reading/readingScreen.h"

using ms::text::view;
using reading::displayField;
using reading::Order;
using reading::repeat;
using reading::Session;
using store::QwkRecord;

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

using namespace reading::listScreen;

std::string underline(const BrowseDesign& d) {
  std::string s = "  ";
  for (int i = 0; i < 4; ++i) s += (i ? " " : "") + repeat(d.underline[i], 0xC4);
  return s;
}

ms::FieldDecl button(const char* label, int col, int key = 0) {
  return ms::buttonField(23, col, label, ButtonColors, key);
}

const std::vector<std::string>& browseHelp() {
  static const std::vector<std::string> lines = {
      "Up, Down        move the highlight",
      "PgUp, PgDn      the top or bottom line, then a page",
      "Ctrl+PgUp/PgDn  the first or the last message",
      "Home, End       the top or bottom line of the page",
      "typing          find by the list's first column",
      "Enter, Alt+V    read the highlighted message",
      "Del, Alt+D      delete it (the form asks for Ok)",
      "Alt+S, Alt+R, Alt+J, Alt+T   by sender, receiver,",
      "                subject, date (as the buttons show)",
      "Esc, Alt+X      back to the list of conferences",
  };
  return lines;
}

ms::WindowDecl browseWindow(Session& session, const BrowseDesign& d, ms::ScrollingList& list) {
  ms::WindowDecl w;
  w.row = 1;
  w.col = 1;
  w.attr = 0x70;
  std::string title = d.title;
  w.paint = {
      {1, 1, repeat(1, 0xDB), BarAttr},
      {1, 33, " ", 0x70},
      {1, 34, title, FrameAttr},
      {1, 34 + static_cast<int>(title.size()), std::string(20 - title.size(), ' '), BarAttr},
      {1, 54, repeat(27, 0xDB), BarAttr},
      {3, 5, repeat(1, 0x10), 0x70},
      {3, 49, "Number of messages:", 0x70},
      {21, 4, "* denotes new message", FrameAttr},
  };
  ms::addScreenFrame(w, FrameAttr);

  const ms::FieldDecl locator = reading::locatorField(
      {ms::Var::Chars, reinterpret_cast<char*>(&session.file.record()) + d.locator,
       static_cast<size_t>(d.locatorWidth)},
      d.locatorWidth, FieldColors);
  ms::FieldDecl heading = reading::headingField(session);
  if (d.locatorField == 1) {
    w.fields = {locator, heading};
  } else {
    w.fields = {heading, locator};
  }
  w.fields.push_back(displayField(3, 69, "n10", ms::var(session.messageCount), FieldColors));
  w.fields.push_back(list.listField(4, 4, 74, 17, ListColors));
  w.fields.push_back(button("  &View  |", 4));
  w.fields.push_back(button("  &Delete |", 15));
  for (const BrowseButton& b : d.orderButtons) w.fields.push_back(button(b.text, b.col));
  w.fields.push_back(button("  E&xit  |", 69, ms::KeyEsc));
  w.helpTitle = "List keys";
  w.help = browseHelp();
  return w;
}

// Where the list reads forward from: the first time at the key value in the
// buffer, then at the start of the key order. Coming back from the form on
// another message starts at that message.
void positionForward(ms::RecordFile& file, const BrowseDesign& d, bool& firstPositioning, bool resume) {
  if (!firstPositioning) {
    file.set(d.key);
    return;
  }
  firstPositioning = false;
  file.setAtValue(d.key);
  if (d.lastPageFirst && !resume) {
    file.previous();
    ms::ui::pressKey(ms::KeyCtrlPgDn);
  }
}

void nothingToShow() {
  dialogs::notice({"The file is empty, or there is no record", "that satisfies the selection criteria", ""});
}

// The list reads records without their text; the form needs it.

// True when the browse is to be left: the form moved to another message,
// which the browse then starts at, or chose another conference.
bool openForm(Session& session, const BrowseDesign& d, ms::Window& window) {
  ms::RecordFile& file = session.file.file();
  file.readMemo(true);
  file.get(file.pointer());
  session.browseKey = d.key;
  reading::messageForm(session);
  file.readMemo(false);
  window.select(ListField);
  if (session.nextConference != 0) return true;
  if (!session.moved) return false;
  session.nextOrder = d.order;
  return true;
}

// A field finished or a button pressed; true when the browse is to be left.
bool fieldCompleted(Session& session, const BrowseDesign& d, ms::Window& window) {
  int field = window.field();
  int key = ms::ui::keyCode();
  switch (field) {
    case ListField:
      if (key == ms::KeyEnter || key == ms::KeyMouseSelect || key == ms::KeyDel)
        return openForm(session, d, window);
      return false;
    case ViewButton:
      ms::ui::setKeyCode(ms::KeyEnter);
      return openForm(session, d, window);
    case DeleteButton:
      ms::ui::setKeyCode(ms::KeyDel);
      return openForm(session, d, window);
    case ExitButton:
      return true;
    default:
      if (field >= FirstOrderButton && field <= LastOrderButton) {
        session.nextOrder = d.orders[field - FirstOrderButton];
        return true;
      }
      return false;
  }
}

}  // namespace

const BrowseDesign DateBrowse{
    "Messages by Date", store::QWK_BYDATE, {Date, Subject, Sender, Receiver},
    "  Date   Subject                   From               To", {6, 25, 18, 18},
    1, offsetof(QwkRecord, DATE), 6, {Order::Sender, Order::Receiver, Order::Subject},
    {{" by &Sender", 27}, {" by &Receiver", 40}, {" by Sub&ject", 55}},
    true, false, false, Order::Date};

const BrowseDesign SubjectBrowse{
    "Messages by Subject", store::QWK_KEY, {Subject, Sender, Receiver, Date},
    "  Subject                   From               To                 Date", {25, 18, 18, 8},
    2, offsetof(QwkRecord, SUBJECT), 25, {Order::Sender, Order::Receiver, Order::Date},
    {{" by &Sender ", 27}, {" by &Receiver ", 41}, {" by Da&te ", 57}},
    false, true, false, Order::Subject};

const BrowseDesign FromBrowse{
    "Messages by Sender", store::QWK_BYMSGFROM, {Sender, Receiver, Subject, Date},
    "  From               To                 Subject                   Date", {18, 18, 25, 6},
    2, offsetof(QwkRecord, FROMKEY), 12, {Order::Subject, Order::Receiver, Order::Date},
    {{" by Sub&ject", 27}, {" by &Receiver ", 41}, {" by Da&te ", 57}},
    false, true, false, Order::Sender};

const BrowseDesign ToBrowse{
    "Messages by Receiver", store::QWK_BYMSGTO, {Receiver, Sender, Subject, Date},
    "  To                 From               Subject                   Date", {18, 18, 25, 6},
    2, offsetof(QwkRecord, TOKEY), 12, {Order::Subject, Order::Sender, Order::Date},
    {{" by Sub&ject ", 27}, {" by &Sender ", 42}, {" by Da&te ", 56}},
    false, true, true, Order::Receiver};

std::string messageListLine(const BrowseDesign& d, const QwkRecord& record) {
  std::string line(view(record.NEWFLAG));
  for (MessageColumn c : d.columns) {
    line += ' ';
    switch (c) {
      case Date: line += view(record.DATE); break;
      case Subject: line += view(record.SUBJECT); break;
      case Sender: line += view(record.MSGFROM).substr(0, 18); break;
      case Receiver: line += view(record.MSGTO).substr(0, 18); break;
    }
  }
  return ms::text::pad(line, LineWidth);
}

void messageBrowse(Session& session, const BrowseDesign& d) {
  ms::RecordFile& file = session.file.file();
  QwkRecord& record = session.file.record();
  std::string line(LineWidth, ' ');
  bool firstPositioning = true;
  const bool resume = std::exchange(session.moved, false);
  session.messageCount = static_cast<int32_t>(session.file.count());
  file.readMemo(false);
  ms::Queue<std::string> display;
  ms::ScrollingList list(line);
  ms::Window window(browseWindow(session, d, list));
  window.open();
  window.select(ListField);
  window.display();
  line = ms::text::pad(d.heading, LineWidth);
  display.append(line);
  line = ms::text::pad(underline(d), LineWidth);
  display.append(line);
  list.start(window, ListField, d.locatorField, {d.rereadOnMove, true});

  for (bool leave = false; !leave;) {
    switch (list.step(display, d.key, file)) {
      case ms::ScrollingList::BuildLine:
        line = messageListLine(d, record);
        break;
      case ms::ScrollingList::FieldCompleted:
        leave = fieldCompleted(session, d, window);
        break;
      case ms::ScrollingList::NothingToShow:
        nothingToShow();
        window.select(ExitButton);
        ms::ui::pressKey(ms::KeyEnter);
        break;
      case ms::ScrollingList::PositionForward:
        positionForward(file, d, firstPositioning, resume);
        break;
      case ms::ScrollingList::PositionBackward:
        file.set(d.key);
        break;
      case ms::ScrollingList::Reread:
        window.display(1, 3);
        window.display(ViewButton, ExitButton);
        break;
      case ms::ScrollingList::ReadFailed:
        reading::reportDamage(session.file.name());
        break;
      case ms::ScrollingList::LocatorSearch:
        if (d.blankDateOnSearch) {
          ms::text::blank(record.DATE);
          ms::text::blank(record.SORTDATE);
          record.TIME = 0;
        }
        break;
      default:
        break;
    }
  }

  list.end();
  file.readMemo(true);
  display.free();
  window.close();
}

namespace reading {

void dateBrowse(Session& session) { messageBrowse(session, DateBrowse); }
void subjectBrowse(Session& session) { messageBrowse(session, SubjectBrowse); }
void senderBrowse(Session& session) { messageBrowse(session, FromBrowse); }
void receiverBrowse(Session& session) { messageBrowse(session, ToBrowse); }

}  // namespace reading
