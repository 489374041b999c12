/*
 * Shows a conference's messages as a scrolling list in one of four orders, all run by the same
 * code from a BrowseDesign that gives the columns, locator and buttons. messageBrowse() ties
 * MessageRows, which reads through a store cursor, to a ScrollingList and a window, and loops on
 * the list's steps. Results go back through the Session: `at` is the highlighted message, `moved`
 * says that the form went to another one, and nextOrder and nextConference tell the caller what to
 * run next. The column widths are shared by reference between the rows and the stretch callback,
 * so rows follow a resize.
 */
#include "reading/messageBrowse.h"

#include <optional>
#include <utility>
#include <vector>

#include "platform/text/columns.h"
#include "platform/text/text.h"
#include "platform/window/scrollingList.h"
#include "reading/reading.h"
#include "reading/readingScreen.h"

namespace ms::reading {





namespace {

using enum MessageColumn;

// One-based positions in the fields that browseWindow() adds. Fields 1 to 3 are the locator and
// heading, in either order, and the count. Numbers 7 to 9 need exactly three order buttons in each
// design, or Exit and Thread would shift.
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

// What each column is called and how wide it is at 80 columns, and as
// wide as a wider screen lets it grow.
struct ColumnShape {
  const char* name;
  int narrow, wants;
};
ColumnShape shape(MessageColumn c) {
  switch (c) {
    case Date: return {"Date", 6, 6};
    case Subject: return {"Subject", 25, 72};
    case Sender: return {"From", 18, 36};
    case Receiver: return {"To", 18, 36};
  }
  return {"", 0, 0};
}

std::vector<std::string> headings(const BrowseDesign& d, const BrowseColumns& widths) {
  // The two leading blanks, one here and one before each name, stand over the mark for new
  // messages and the gap after it, as messageListLine() sets them.
  std::string names = " ", underline = "  ";
  for (int i = 0; i < 4; ++i) {
    const ColumnShape c = shape(d.columns[i]);
    names += " " + ms::text::pad(c.name, static_cast<size_t>(widths[i]));
    // The rule grows by as much as its column does. It starts from the design's own length, which
    // may differ from the column's: by subject, the date column is 6 wide but its rule is 8.
    underline += (i ? " " : "") + repeat(d.underline[i] + widths[i] - c.narrow, 0xC4);
  }
  const size_t width = lineWidth(d, widths);
  return {ms::text::pad(names, width), ms::text::pad(underline, width)};
}

ms::FieldDecl button(const char* label, int row, int col, int key = 0) {
  return ms::buttonField(row, col, label, ButtonColors, key);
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
  // Design and widths are kept as references, so both must outlive the rows, and a change to the
  // widths shows in the next line built. The starting message is a copy of its own.
  MessageRows(ms::store::MessageFile& file, const BrowseDesign& d, const BrowseColumns& widths,
              std::optional<ms::store::Message> startAt)
      : cursor_(file, d.storeOrder), design_(d), widths_(widths), startAt_(std::move(startAt)) {}

  // The first page starts at the message to start at, once.
  void toStart() override {
    if (startAt_) {
      cursor_.seekAt(*startAt_);
    } else {
      cursor_.toStart();
    }
    // Dropped after the first use, so that going to the start later reaches the first message.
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
  // A row is known by the message's pointer, which seek() takes to find it again and openForm()
  // uses to read the whole message.
  Row row() const override { return cursor_.message().pointer; }
  std::string line() override { return messageListLine(design_, cursor_.message(), widths_); }

  // Gives messageBrowse() the message under the cursor and the reason for a failed read, which
  // RowSource's rows and lines don't carry.
  const ms::store::MessageCursor& cursor() const { return cursor_; }

 private:
  static Step converted(ms::store::MessageCursor::Step s) {
    switch (s) {
      case ms::store::MessageCursor::Step::Found: return Step::Found;
      case ms::store::MessageCursor::Step::End: return Step::End;
      case ms::store::MessageCursor::Step::Failed: break;
    }
    // Reached by a failed step, and by a value outside the enum, which counts as a failure too.
    return Step::Failed;
  }

  ms::store::MessageCursor cursor_;
  const BrowseDesign& design_;
  const BrowseColumns& widths_;
  std::optional<ms::store::Message> startAt_;
};

// The first characters of the message's key in the browse's order.
std::string keyValue(const BrowseDesign& d, const ms::store::Message& m) {
  switch (d.storeOrder) {
    case ms::store::Order::Subject: return m.subject;
    case ms::store::Order::Sender: return m.from;
    case ms::store::Order::Receiver: return m.to;
    // A date isn't kept as text like the others, so it leaves the switch and is put in the form
    // the list shows.
    case ms::store::Order::Date: break;
  }
  return shownDate(m);
}

ms::WindowDecl browseWindow(Session& session, const BrowseDesign& d, ms::ScrollingList& list,
                            std::string& locatorText, ms::Extra x) {
  ms::WindowDecl w;
  ms::reading::messageListFrame(w, d.title, x);

  const ms::FieldDecl locator = ms::reading::locatorField(ms::var(locatorText), d.locatorWidth, FieldColors);
  ms::FieldDecl heading = ms::reading::headingField(session);
  // The locator is field 1 or 2 as the design says, and the heading takes the other place, so the
  // count is field 3 and the list field 4 in both cases.
  if (d.locatorField == 1) {
    w.fields = {locator, heading};
  } else {
    w.fields = {heading, locator};
  }
  const int buttons = 23 + x.rows;
  w.fields.push_back(displayField(3, 69 + x.cols, "n10", ms::var(session.messageCount), FieldColors));
  w.fields.push_back(list.listField(4, 4, 74 + x.cols, 17 + x.rows, ListColors));
  w.fields.push_back(button("  &View  |", buttons, 4));
  w.fields.push_back(button("  &Delete |", buttons, 15));
  // Added in the design's order, since fieldCompleted() turns the button's position into an order.
  for (const BrowseButton& b : d.orderButtons) w.fields.push_back(button(b.text, buttons, b.col));
  w.fields.push_back(button("  E&xit  |", buttons, 69 + x.cols, ms::KeyEsc));
  // The caption has no '&', so the key is bound here. Being added last gives it number 11.
  w.fields.push_back(ms::buttonField(21 + x.rows, 60 + x.cols, " Alt+H by thread ",
                                     {FrameAttr, 0x1F, 0x78, FrameAttr, 0x1F}, ms::altKey('H')));
  w.helpTitle = "List keys";
  w.help = browseHelp();
  return w;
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
  // Puts the focus back on the list, for when the browse goes on after the form.
  window.select(ListField);
  // Another conference comes before a move within this one: nextOrder then stays unset and the
  // caller goes on to that conference.
  if (session.nextConference != 0) return true;
  if (!session.moved) return false;
  // Asking for its own order makes readConference() run the same browse again, which then starts
  // at the message the form moved to.
  session.nextOrder = d.order;
  return true;
}

// A field finished or a button pressed; true when the browse is to be left.
bool fieldCompleted(Session& session, const BrowseDesign& d, ms::Window& window) {
  int field = window.field();
  int key = ms::ui::keyCode();
  switch (field) {
    case ListField:
      // The list completes on several keys; one that is neither a choice nor Del leaves the browse
      // as it is.
      if (key == ms::KeyEnter || key == ms::KeyMouseSelect) return openForm(session, d, window, FormRequest::View);
      if (key == ms::KeyDel) return openForm(session, d, window, FormRequest::Delete);
      return false;
    case ViewButton:
      return openForm(session, d, window, FormRequest::View);
    case DeleteButton:
      return openForm(session, d, window, FormRequest::Delete);
    case ExitButton:
      // nextOrder is still None, as the caller set it before the browse, and that ends the
      // conference.
      return true;
    case ThreadButton:
      session.nextOrder = Order::Thread;
      return true;
    default:
      if (field >= FirstOrderButton && field <= LastOrderButton) {
        // Fields 7 to 9 become places 0 to 2. By date, field 8 gives place 1, Receiver, which is
        // what that button says.
        session.nextOrder = d.orders[field - FirstOrderButton];
        return true;
      }
      return false;
  }
}

}  // namespace

// In each design the orders and the button captions go in pairs by position, so one can't be moved
// without the other. The column sorted by stands first, as the help text tells the user to type
// for the first column.
const BrowseDesign DateBrowse{
    "Messages by Date", ms::store::Order::Date, {Date, Subject, Sender, Receiver},
    {6, 25, 18, 18},
    1, 6, {Order::Sender, Order::Receiver, Order::Subject},
    {{" by &Sender", 27}, {" by &Receiver", 40}, {" by Sub&ject", 55}},
    true, false, Order::Date};

const BrowseDesign SubjectBrowse{
    "Messages by Subject", ms::store::Order::Subject, {Subject, Sender, Receiver, Date},
    {25, 18, 18, 8},
    2, 25, {Order::Sender, Order::Receiver, Order::Date},
    {{" by &Sender ", 27}, {" by &Receiver ", 41}, {" by Da&te ", 57}},
    false, false, Order::Subject};

const BrowseDesign FromBrowse{
    "Messages by Sender", ms::store::Order::Sender, {Sender, Receiver, Subject, Date},
    {18, 18, 25, 6},
    2, 12, {Order::Subject, Order::Receiver, Order::Date},
    {{" by Sub&ject", 27}, {" by &Receiver ", 41}, {" by Da&te ", 57}},
    false, false, Order::Sender};

const BrowseDesign ToBrowse{
    "Messages by Receiver", ms::store::Order::Receiver, {Receiver, Sender, Subject, Date},
    {18, 18, 25, 6},
    2, 12, {Order::Subject, Order::Sender, Order::Date},
    {{" by Sub&ject ", 27}, {" by &Sender ", 42}, {" by Da&te ", 56}},
    false, true, Order::Receiver};

// The widths at 80 columns, in the design's column order rather than the enum's.
BrowseColumns narrowColumns(const BrowseDesign& d) {
  BrowseColumns widths{};
  for (int i = 0; i < 4; ++i) widths[i] = shape(d.columns[i]).narrow;
  return widths;
}

BrowseColumns grownColumns(const BrowseDesign& d, int more) {
  std::vector<int> narrow, wants;
  for (MessageColumn c : d.columns) {
    narrow.push_back(shape(c).narrow);
    wants.push_back(shape(c).wants);
  }
  // Shares the extra columns out between the narrow widths and the wanted ones. The copy below
  // relies on getting one width back for each column passed in.
  const std::vector<int> grown = ms::text::grownColumns(narrow, wants, more);
  BrowseColumns widths{};
  std::copy(grown.begin(), grown.end(), widths.begin());
  return widths;
}

size_t lineWidth(const BrowseDesign& d, const BrowseColumns& widths) {
  int more = 0;
  for (int i = 0; i < 4; ++i) more += widths[i] - shape(d.columns[i]).narrow;
  return LineWidth + static_cast<size_t>(more);
}

std::string messageListLine(const BrowseDesign& d, const ms::store::Message& m, const BrowseColumns& widths) {
  std::string line(1, m.isNew ? '*' : ' ');
  for (int i = 0; i < 4; ++i) {
    const size_t width = static_cast<size_t>(widths[i]);
    line += ' ';
    switch (d.columns[i]) {
      // The date goes in as shownDate() gives it, without padding, so the columns after it line up
      // only while that text is as long as the date column is wide.
      case Date: line += shownDate(m); break;
      case Subject: line += ms::text::pad(m.subject, width); break;
      case Sender: line += ms::text::pad(m.from, width); break;
      case Receiver: line += ms::text::pad(m.to, width); break;
    }
  }
  return ms::text::pad(line, lineWidth(d, widths));
}

void messageBrowse(Session& session, const BrowseDesign& d) {
  // Reads the flag and clears it in one step, so only the browse right after the form's move
  // resumes there.
  const bool resume = std::exchange(session.moved, false);
  // A design that opens on its last page does so only when it isn't resuming, as otherwise the
  // message moved to would be lost from view.
  const bool atEnd = d.lastPageFirst && !resume;
  session.messageCount = static_cast<int32_t>(session.file.count());
  std::string locatorText;
  BrowseColumns widths = narrowColumns(d);
  // Opening at the end ignores the message noted before. Otherwise the list starts at session.at,
  // which is how a change of order keeps to the same message.
  MessageRows rows(session.file, d, widths, atEnd ? std::nullopt : session.at);
  ms::Queue<std::string> display;
  ms::ScrollingList list;
  // On the whole terminal, its columns as wide as it lets them grow.
  ms::WindowDecl decl = browseWindow(session, d, list, locatorText, {0, 0});
  // Runs with references to the locals above, so they are declared before the window and outlive
  // it. The widths must be set before the headings are made from them.
  ms::stretch(decl, [&](ms::Extra x) {
    widths = grownColumns(d, x.cols);
    ms::reading::setHeadings(display, list, headings(d, widths));
    return browseWindow(session, d, list, locatorText, x);
  });
  ms::Window window(std::move(decl));
  window.open();
  window.select(ListField);
  window.display();
  list.start(window, ListField, d.locatorField, {d.locatorFollows, true, atEnd});

  // The highlighted message, as the next browse and the form start at it.
  auto noteHighlighted = [&] {
    const auto row = list.highlighted();
    // list.highlighted() gives only a row number, so the rows' cursor is moved there to get the
    // message. If it can't be found, `at` is emptied rather than left on an older message.
    if (row && rows.seek(*row)) {
      session.at = rows.cursor().message();
    } else {
      session.at.reset();
    }
  };
  for (bool leave = false; !leave;) {
    switch (list.step(display, rows)) {
      case ms::ScrollingList::FieldCompleted:
        // Must come first: openForm() reads session.at, and the next browse starts there.
        noteHighlighted();
        leave = fieldCompleted(session, d, window);
        break;
      case ms::ScrollingList::NothingToShow:
        nothingToShow();
        // No order has been chosen, so leaving here ends the reading of this conference.
        leave = true;
        break;
      case ms::ScrollingList::Moved:
        noteHighlighted();
        // The locator shows the key of the highlighted message, cut to the locator's width: by
        // sender, the first 12 characters of the name.
        if (session.at) locatorText = keyValue(d, *session.at).substr(0, static_cast<size_t>(d.locatorWidth));
        // The bound texts have changed, so fields 1 to 3 are drawn again, then the buttons from
        // View to Exit; the list field isn't among them.
        window.display(1, 3);
        window.display(ViewButton, ExitButton);
        break;
      // The damage is reported and the loop goes on, so the user can still move elsewhere or
      // leave.
      case ms::ScrollingList::ReadFailed:
        ms::reading::reportDamage(session.file.name(), rows.cursor().failure().text);
        break;
      default:
        break;
    }
  }

  // The list is ended while its queue and window still exist; only then are they released.
  list.end();
  display.free();
  window.close();
}


// The four one-argument forms fit the table of browses that readConference() calls through; each
// only picks its design.
void dateBrowse(Session& session) { messageBrowse(session, DateBrowse); }
void subjectBrowse(Session& session) { messageBrowse(session, SubjectBrowse); }
void senderBrowse(Session& session) { messageBrowse(session, FromBrowse); }
void receiverBrowse(Session& session) { messageBrowse(session, ToBrowse); }

}  // namespace ms::reading
