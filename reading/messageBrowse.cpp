#include "reading/messageBrowse.h"

#include <optional>
#include <utility>
#include <vector>

#include "dialogs/dialogs.h"
#include "platform/text/text.h"
#include "platform/window/scrollingList.h"
#include "reading/reading.h"
#include "reading/readingScreen.h"

namespace ms::reading {




namespace {

using enum MessageColumn;

enum BrowseField {
  ListField = 4,
  ViewButton = 5,
  DeleteButton = 6,
  FirstOrderButton = 7,
  LastOrderButton = 9,
  ExitButton = 10,
  ThreadButton = 11,
};

using namespace ms::reading::listScreen;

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
      "Alt+H           the conversations, as threads",
      "Esc, Alt+X      back to the list of conferences",
  };
  return lines;
}

// The list's rows: the conference's messages in the browse's order.
class MessageRows : public ms::RowSource {
 public:
  MessageRows(ms::store::MessageFile& file, const BrowseDesign& d, std::optional<ms::store::Message> startAt)
      : cursor_(file, d.storeOrder), design_(d), startAt_(std::move(startAt)) {}

  // The first page starts at the message to start at, once.
  void toStart() override {
    if (startAt_) {
      cursor_.seekAt(*startAt_);
    } else {
      cursor_.toStart();
    }
    startAt_.reset();
  }
  void toEnd() override {
    startAt_.reset();
    cursor_.toEnd();
  }
  bool seek(Row row) override { return cursor_.seek(row); }
  void seekValue(const std::string& value) override { cursor_.seekValue(value); }
  Step next() override { return converted(cursor_.next()); }
  Step previous() override { return converted(cursor_.previous()); }
  Row row() const override { return cursor_.message().pointer; }
  std::string line() override { return messageListLine(design_, cursor_.message()); }

  const ms::store::MessageCursor& cursor() const { return cursor_; }

 private:
  static Step converted(ms::store::MessageCursor::Step s) {
    switch (s) {
      case ms::store::MessageCursor::Step::Found: return Step::Found;
      case ms::store::MessageCursor::Step::End: return Step::End;
      case ms::store::MessageCursor::Step::Failed: break;
    }
    return Step::Failed;
  }

  ms::store::MessageCursor cursor_;
  const BrowseDesign& design_;
  std::optional<ms::store::Message> startAt_;
};

// The first characters of the message's key in the browse's order.
std::string keyValue(const BrowseDesign& d, const ms::store::Message& m) {
  switch (d.storeOrder) {
    case ms::store::Order::Subject: return m.subject;
    case ms::store::Order::Sender: return m.from;
    case ms::store::Order::Receiver: return m.to;
    case ms::store::Order::Date: break;
  }
  return shownDate(m);
}

ms::WindowDecl browseWindow(Session& session, const BrowseDesign& d, ms::ScrollingList& list,
                            std::string& locatorText) {
  ms::WindowDecl w;
  ms::reading::messageListFrame(w, d.title);

  const ms::FieldDecl locator = ms::reading::locatorField(ms::var(locatorText), d.locatorWidth, FieldColors);
  ms::FieldDecl heading = ms::reading::headingField(session);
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
  w.fields.push_back(ms::buttonField(21, 60, " Alt+H by thread ", {FrameAttr, 0x1F, 0x78, FrameAttr, 0x1F},
                                     ms::altKey('H')));
  w.helpTitle = "List keys";
  w.help = browseHelp();
  return w;
}

void nothingToShow() {
  ms::dialogs::notice({"The file is empty, or there is no record", "that satisfies the selection criteria", ""});
}

// True when the browse is to be left: the form moved to another message,
// which the browse then starts at, or chose another conference.
bool openForm(Session& session, const BrowseDesign& d, ms::Window& window, FormRequest request) {
  // The list reads messages without their text; the form needs it.
  const std::optional<ms::store::Message> message =
      session.at ? session.file.read(session.at->pointer) : std::nullopt;
  if (!message) return false;
  session.order = d.storeOrder;
  ms::reading::messageForm(session, *message, request);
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
      if (key == ms::KeyEnter || key == ms::KeyMouseSelect) return openForm(session, d, window, FormRequest::View);
      if (key == ms::KeyDel) return openForm(session, d, window, FormRequest::Delete);
      return false;
    case ViewButton:
      return openForm(session, d, window, FormRequest::View);
    case DeleteButton:
      return openForm(session, d, window, FormRequest::Delete);
    case ExitButton:
      return true;
    case ThreadButton:
      session.nextOrder = Order::Thread;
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
    "Messages by Date", ms::store::Order::Date, {Date, Subject, Sender, Receiver},
    "  Date   Subject                   From               To", {6, 25, 18, 18},
    1, 6, {Order::Sender, Order::Receiver, Order::Subject},
    {{" by &Sender", 27}, {" by &Receiver", 40}, {" by Sub&ject", 55}},
    true, false, Order::Date};

const BrowseDesign SubjectBrowse{
    "Messages by Subject", ms::store::Order::Subject, {Subject, Sender, Receiver, Date},
    "  Subject                   From               To                 Date", {25, 18, 18, 8},
    2, 25, {Order::Sender, Order::Receiver, Order::Date},
    {{" by &Sender ", 27}, {" by &Receiver ", 41}, {" by Da&te ", 57}},
    false, false, Order::Subject};

const BrowseDesign FromBrowse{
    "Messages by Sender", ms::store::Order::Sender, {Sender, Receiver, Subject, Date},
    "  From               To                 Subject                   Date", {18, 18, 25, 6},
    2, 12, {Order::Subject, Order::Receiver, Order::Date},
    {{" by Sub&ject", 27}, {" by &Receiver ", 41}, {" by Da&te ", 57}},
    false, false, Order::Sender};

const BrowseDesign ToBrowse{
    "Messages by Receiver", ms::store::Order::Receiver, {Receiver, Sender, Subject, Date},
    "  To                 From               Subject                   Date", {18, 18, 25, 6},
    2, 12, {Order::Subject, Order::Sender, Order::Date},
    {{" by Sub&ject ", 27}, {" by &Sender ", 42}, {" by Da&te ", 56}},
    false, true, Order::Receiver};

std::string messageListLine(const BrowseDesign& d, const ms::store::Message& m) {
  std::string line(1, m.isNew ? '*' : ' ');
  for (MessageColumn c : d.columns) {
    line += ' ';
    switch (c) {
      case Date: line += shownDate(m); break;
      case Subject: line += ms::text::pad(m.subject, 25); break;
      case Sender: line += ms::text::pad(m.from, 18); break;
      case Receiver: line += ms::text::pad(m.to, 18); break;
    }
  }
  return ms::text::pad(line, LineWidth);
}

void messageBrowse(Session& session, const BrowseDesign& d) {
  const bool resume = std::exchange(session.moved, false);
  const bool atEnd = d.lastPageFirst && !resume;
  session.messageCount = static_cast<int32_t>(session.file.count());
  std::string locatorText;
  MessageRows rows(session.file, d, atEnd ? std::nullopt : session.at);
  ms::Queue<std::string> display;
  ms::ScrollingList list;
  ms::Window window(browseWindow(session, d, list, locatorText));
  window.open();
  window.select(ListField);
  window.display();
  display.append(ms::text::pad(d.heading, LineWidth));
  display.append(ms::text::pad(underline(d), LineWidth));
  list.start(window, ListField, d.locatorField, {d.locatorFollows, true, atEnd});

  // The highlighted message, as the next browse and the form start at it.
  auto noteHighlighted = [&] {
    const auto row = list.highlighted();
    if (row && rows.seek(*row)) {
      session.at = rows.cursor().message();
    } else {
      session.at.reset();
    }
  };
  for (bool leave = false; !leave;) {
    switch (list.step(display, rows)) {
      case ms::ScrollingList::FieldCompleted:
        noteHighlighted();
        leave = fieldCompleted(session, d, window);
        break;
      case ms::ScrollingList::NothingToShow:
        nothingToShow();
        leave = true;
        break;
      case ms::ScrollingList::Moved:
        noteHighlighted();
        if (session.at) locatorText = keyValue(d, *session.at).substr(0, static_cast<size_t>(d.locatorWidth));
        window.display(1, 3);
        window.display(ViewButton, ExitButton);
        break;
      case ms::ScrollingList::ReadFailed:
        ms::reading::reportDamage(session.file.name(), rows.cursor().failure().text);
        break;
      default:
        break;
    }
  }

  list.end();
  display.free();
  window.close();
}


void dateBrowse(Session& session) { messageBrowse(session, DateBrowse); }
void subjectBrowse(Session& session) { messageBrowse(session, SubjectBrowse); }
void senderBrowse(Session& session) { messageBrowse(session, FromBrowse); }
void receiverBrowse(Session& session) { messageBrowse(session, ToBrowse); }

}  // namespace ms::reading
