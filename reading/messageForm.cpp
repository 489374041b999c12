#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "dialogs/dialogs.h"
#include "platform/screen/ansiCanvas.h"
#include "platform/text/softWrap.h"
#include "platform/text/text.h"
#include "platform/text/wordMarks.h"
#include "platform/window/window.h"
#include "reading/reading.h"
#include "reading/printing.h"
#include "reading/readingScreen.h"
#include "replies/replies.h"
#include "store/threads.h"

namespace ms::reading {

namespace {

enum FormField {
  HeadingField = 1,
  TextField = 7,
  StatusField = 8,
  OkButton = 9,
  TagButton,
  PrintButton,
  UntagButton,
  CancelButton,
  NextButton,
  BackButton,
  UnreadButton,
  KeepButton,
  ReplyButton,
  NewButton,
  RawButton,
  UpButton,
  DownButton,
  ThreadBackButton,
  ThreadNextButton,
  ForwardButton,
  LastField = ForwardButton,
  NextMarkButton,
  BackMarkButton,
};

enum class Move { Next, Back, NextUnread };
enum class Link { Parent, FirstAnswer, ThreadBack, ThreadNext };

constexpr uint8_t FrameAttr = 0x76;
constexpr uint8_t BarAttr = 0x6F;
const ms::Colors PromptColors{0x71, 0x74, 0x78, 0x7F, 0x7F};
const ms::Colors HeaderColors{0x70, 0x07, 0x78, 0x7F, 0x0F};
const ms::Colors ButtonColors{0x17, 0x47, 0x18, 0x1F, 0x4F};
const ms::Colors KeyBarColors{0x71, 0x17, 0x78, 0x71, 0x17};
const ms::Colors TextColors{0x7E, 0x07, 0x78, 0x7F, 0x0F};
// Words a search found, in the viewer.
constexpr uint8_t MarkAttr = 0x1E;
// The colours a board's screens start in.
const ms::Colors ViewerColors{0x07, 0x07, 0x78, 0x07, 0x07};

constexpr size_t Columns = 76;
constexpr int ArtColumns = 80;  // the screen art is drawn for
constexpr int TextRows = 15;

const char* const ViewStatus = "Press TAB or ESCAPE to exit";

// The keys of the key bar on row 21, after "Alt+".
struct KeyBarEntry {
  const char* label;
  int col;
  char letter;
};
constexpr KeyBarEntry KeyBar[] = {
    {" N next ", 7, 'N'},   {" B back ", 15, 'B'},        {" F next new ", 23, 'F'},
    {" K keep new ", 35, 'K'}, {" R reply ", 47, 'R'},    {" E new message ", 56, 'E'},
    {" D raw ", 71, 'D'},
};
// The thread keys, on row 22 beside the status.
constexpr KeyBarEntry ThreadBar[] = {
    {" A up ", 7, 'A'}, {" Y down ", 13, 'Y'}, {" H prev ", 56, 'H'}, {" L next ", 64, 'L'},
};

// What the form shows of the message.
struct FormView {
  char status[30];
  std::string date, from, subject, to;
  int32_t time = 0;
  std::string text;   // lines joined by '\n', edited in place
  int artColumns = ArtColumns;  // the canvas art is drawn on
  std::string saved;  // the text as read
  ms::CellRows cells; // the text in its colours, for viewing
  int cellsWidth = 0;  // the text area's width the cells were laid out for
  bool raw = true;    // the text field shows, else the viewer
  bool keptNew = false;
  std::vector<std::string> marks;  // the words to mark in the viewer
  std::vector<size_t> markRows;  // viewer rows holding marked words
  size_t mark = 0;               // the one stepped to last, from 1
};

// Art, and text laid out with tabs, is shown in the viewer; the rest in
// the text field.
bool hasControls(const std::string& text) {
  return ms::isArt(text) || text.find('\t') != std::string::npos;
}

// Art is drawn on the canvas it was made for (80 columns, or the width the
// board gives), which may be wider than the text area (Left and Right
// scroll it) or narrower; other text wraps at the text area's width.
ms::CellRows rendered(const FormView& v, int width) {
  if (ms::isArt(v.text)) return ms::renderArt(v.text, v.artColumns, ViewerColors.normal);
  return ms::renderAnsi(ms::text::splitLines(v.text), width, ViewerColors.normal);
}


// The viewer's rows with the words in the mark colour.
void markWords(FormView& v, const std::vector<std::string>& tokens) {
  v.markRows.clear();
  v.mark = 0;
  if (tokens.empty()) return;
  for (size_t r = 0; r < v.cells.size(); ++r) {
    std::string row;
    for (const ms::Cell& c : v.cells[r]) row += static_cast<char>(c.ch);
    const std::vector<ms::text::Span> spans = ms::text::wordSpans(row, tokens);
    for (const ms::text::Span& span : spans)
      for (size_t at = span.first; at < span.second; ++at) v.cells[r][at].attr = MarkAttr;
    if (!spans.empty()) v.markRows.push_back(r + 1);
  }
}

// The cells for a text area `width` wide, the words marked, laid out again
// only when it changed and they depend on it.
void render(FormView& v, int width) {
  if (v.raw || (!v.cells.empty() && (width == v.cellsWidth || ms::isArt(v.text)))) return;
  v.cells = rendered(v, width);
  v.cellsWidth = width;
  markWords(v, v.marks);
}

// The viewer shows the text with these words marked, laid out when the
// form's window is.
void showCells(FormView& v, const std::vector<std::string>& tokens) {
  v.marks = tokens;
  v.cells.clear();
  v.markRows.clear();
}

void setStatus(FormView& v, const std::string& s) {
  ms::text::assign(v.status, ms::text::centre(s, sizeof v.status));
}

// A tagged message says so as it is shown.
std::string viewStatus(const ms::store::Message& m) { return m.tagged ? "Tagged: TAB or ESCAPE to exit" : ViewStatus; }

// The message, as the form starts on it.
void load(const ms::store::Message& m, FormView& v, FormRequest request, const std::vector<std::string>& marks) {
  v.date = shownDate(m);
  v.from = m.from;
  v.subject = m.subject;
  v.to = m.to;
  v.time = static_cast<int32_t>(m.time);
  v.text = m.text;
  v.artColumns = m.columns > 0 ? m.columns : ArtColumns;
  v.saved = v.text;
  // Marked words are shown in the viewer.
  v.raw = request == FormRequest::Delete || (!hasControls(m.text) && marks.empty());
  showCells(v, marks);
  v.keptNew = false;
  setStatus(v, request == FormRequest::View ? viewStatus(m) : "Select OK to delete");
}

const std::vector<std::string>& formHelp() {
  static const std::vector<std::string> lines = {
      "Up, Down, PgUp, PgDn  scroll the text",
      "Alt+N, Alt+B          the next or the previous message",
      "                      in the order of the list",
      "Alt+F                 the next new message; after the",
      "                      last, the first new one left, then",
      "                      the next conference with new mail",
      "Alt+K                 keep this message new",
      "Alt+R                 reply to this message",
      "Alt+E                 write a new message here",
      "Alt+A                 the message this one answers",
      "Alt+Y                 the first answer to this one",
      "Alt+H, Alt+L          the previous or the next message",
      "                      of this thread",
      "Alt+D                 the text as stored (to edit it),",
      "                      or back to its colours",
      "Alt+S, Alt+W          from a search: the next or the",
      "                      previous row with a word found",
      "Alt+V                 forward it to a conference",
      "Alt+T, Alt+U          tag it for the Tagged list, untag it",
      "Alt+P                 print it to the print folder's file",
      "Alt+O, Enter on Ok    done: marks it read, saves an edit",
      "Esc, Alt+C            leave; an edit is not saved",
      "Tab                   the next field or button",
  };
  return lines;
}

ms::FieldDecl textArea(FormView& v, ms::Extra x) {
  ms::FieldDecl text;
  text.kind = v.raw ? ms::FieldKind::Text : ms::FieldKind::Viewer;
  text.row = 6;
  text.col = 3;
  text.width = static_cast<int>(Columns) + x.cols;
  text.height = TextRows + x.rows;
  render(v, text.width);
  if (v.raw) {
    text.text = &v.text;
    text.colors = TextColors;
  } else {
    text.cells = &v.cells;
    text.colors = ViewerColors;
  }
  return text;
}

// The form at a size: the text area takes the extra rows and columns, the
// header's values the extra columns.
ms::WindowDecl formWindow(Session& session, FormView& v, ms::Extra x) {
  ms::WindowDecl w = ms::screenAt(x);
  const int title = 43 + x.cols / 2;
  const std::string wide = std::to_string(39 + x.cols), wider = std::to_string(63 + x.cols);
  w.paint = {
      {1, 1, repeat(1, 0xDB), BarAttr},
      {1, 41, repeat(title - 43, 0xDB), BarAttr},
      {1, title - 1, " ", 0x70},
      {1, title, "Message", 0x76},
      {1, title + 7, repeat(w.cols - title - 6, 0xDB), BarAttr},
      {3, 9, "Date:", PromptColors.normal},
      {3, 33, "From:", PromptColors.normal},
      {4, 6, "Subject:", PromptColors.normal},
      {5, 11, "To:", PromptColors.normal},
      {21 + x.rows, 3, "Alt+", KeyBarColors.normal},
      {22 + x.rows, 3, "Alt+", KeyBarColors.normal},
      {22 + x.rows, 72, "thread", KeyBarColors.normal},
      {2, 62, "Alt+", KeyBarColors.normal},
  };
  ms::addScreenFrame(w, FrameAttr);

  const int bottom = 23 + x.rows;
  w.fields = {
      displayField(1, 2, "s39", ms::var(session.heading), {BarAttr, 0x07, BarAttr, 0x7F, 0x0F}),
      displayField(3, 15, "s6", ms::var(v.date), HeaderColors),
      displayField(3, 23, "t1", ms::var(v.time), HeaderColors),
      // The whole values, as far as the row has room.
      displayField(3, 39, "s" + wide, ms::var(v.from), HeaderColors),
      displayField(4, 15, "s" + wider, ms::var(v.subject), HeaderColors),
      displayField(5, 15, "s" + wider, ms::var(v.to), HeaderColors),
      textArea(v, x),
      displayField(22 + x.rows, 25, "s30", ms::var(v.status), {0x74, 0x07, 0x78, 0x7F, 0x0F}),
      ms::buttonField(bottom, 6, "    &Ok    |", ButtonColors, ms::KeyEnter),
      ms::buttonField(bottom, 21, "    &Tag   ", ButtonColors),
      ms::buttonField(bottom, 36, "  &Print  ", ButtonColors),
      ms::buttonField(bottom, 50, "  &Untag  ", ButtonColors),
      ms::buttonField(bottom, 64, "  &Cancel  ", ButtonColors, ms::KeyEsc),
  };
  for (const KeyBarEntry& k : KeyBar)
    w.fields.push_back(ms::buttonField(21 + x.rows, k.col, k.label, KeyBarColors, ms::altKey(k.letter)));
  for (const KeyBarEntry& k : ThreadBar)
    w.fields.push_back(ms::buttonField(22 + x.rows, k.col, k.label, KeyBarColors, ms::altKey(k.letter)));
  w.fields.push_back(ms::buttonField(2, 66, " V forward ", KeyBarColors, ms::altKey('V')));
  if (!v.markRows.empty()) {
    w.fields.push_back(ms::buttonField(22 + x.rows, 72, " S ", KeyBarColors, ms::altKey('S')));
    w.fields.push_back(ms::buttonField(22 + x.rows, 75, " W ", KeyBarColors, ms::altKey('W')));
  }
  w.helpTitle = "Message keys";
  w.help = formHelp();
  return w;
}

class Form {
 public:
  Form(Session& session, const ms::store::Message& message, FormRequest request)
      : s_(session), request_(request), message_(message),
        markOnOpen_(request == FormRequest::View && !session.store.settings().onlyOkMarksRead) {
    load(message_, v_, request_, s_.marks);
    markOpened();
  }
  void run();
  bool marksChanged() const { return marksChanged_; }

 private:
  void open();
  bool write();
  bool settle();
  bool move(Move how);
  enum class Stepped { No, Yes, FromTheStart };
  Stepped stepTo(Move how);
  bool stepOn(Move how, bool fromStart);
  bool stepInReadingOrder(Move how, bool fromStart);
  void markOpened();
  ms::store::Result markNew(bool isNew);
  void follow(Link link);
  void show(const std::string& status, bool movedOn);
  std::string offerNextConference();
  void keepNew();
  void stepMark(bool forward);
  void writeReply(bool toThis);
  void tag(bool tagged);
  void print();
  void failed(const ms::store::Result& result);

  Session& s_;
  FormRequest request_;
  ms::store::Message message_;  // the message shown, with its text
  const ms::RecordPointer opened_ = message_.pointer;
  FormView v_;
  std::unique_ptr<ms::Window> window_;
  std::optional<ms::store::Threads> threads_;  // read at the first thread key
  bool updateFailed_ = false;
  const bool markOnOpen_;
  bool marksChanged_ = false;  // a new mark was set or cleared in the file
};

void Form::open() {
  if (window_) window_->close();
  ms::WindowDecl decl = formWindow(s_, v_, {0, 0});
  ms::stretch(decl, [this](ms::Extra x) { return formWindow(s_, v_, x); });
  window_ = std::make_unique<ms::Window>(std::move(decl));
  window_->open();
  if (request_ == FormRequest::Delete) {
    window_->disable(1, LastField);
    window_->enable(OkButton);
    window_->enable(CancelButton);
    window_->enable(StatusField);
  }
  window_->display();
}

void Form::failed(const ms::store::Result& result) {
  const int code = result.code;
  const std::string& text = result.text;
  const std::string path = s_.file.name();
  const std::string name = path.substr(path.find_last_of('/') + 1);
  ms::dialogs::notice({request_ == FormRequest::View ? "Error attempting to CHANGE Record"
                                                 : "Error attempting to DELETE Record",
                   "The file " + name + " could not be updated", "Code " + std::to_string(code) + ": " + text});
  updateFailed_ = true;
  window_->disable(1, LastField);
  window_->enable(CancelButton);
  window_->select(CancelButton);
  window_->display();
}

// Writes the message with the text over the stored one; a failure leaves
// only Cancel.
bool Form::write() {
  message_.text = ms::text::withoutBlankEnd(v_.text);
  const ms::store::Result r = s_.file.update(message_);
  if (!r) failed(r);
  marksChanged_ = marksChanged_ || r;
  return static_cast<bool>(r);
}

// Done with the message, as Ok is: it is marked read unless kept new, and
// an edit is saved when the user says so. False when the write failed.
bool Form::settle() {
  const bool isNew = message_.isNew && !v_.keptNew;
  if (!ms::text::sameText(v_.text, v_.saved)) {
    if (ms::dialogs::yesOrNo({"You have changed this message", "Do you want to save it?",
                          "Press ENTER to save, or ESCAPE not to save"})) {
      if (!v_.keptNew) message_.isNew = false;
      return write();
    }
    v_.text = v_.saved;
  }
  if (!isNew) return true;
  const ms::store::Result r = markNew(false);
  if (!r) {
    failed(r);
    return false;
  }
  return true;
}

ms::store::Result Form::markNew(bool isNew) {
  const ms::store::Result r = s_.file.markNew(message_.pointer, isNew);
  if (r) {
    message_.isNew = isNew;
    marksChanged_ = true;
  }
  return r;
}

// Opening a message reads it, unless only Ok is to. A failed write is not
// reported here: the mark stays, and Ok tries again and says why.
void Form::markOpened() {
  if (markOnOpen_ && message_.isNew) markNew(false);
}

// Moves to the neighbour in the browse's order, or the thread view's; No
// when there is none (the form then stays on the message left).
Form::Stepped Form::stepTo(Move how) {
  if (stepOn(how, false)) return Stepped::Yes;
  // Past the last new message: the first one left before it.
  if (how == Move::NextUnread && stepOn(how, true)) return Stepped::FromTheStart;
  return Stepped::No;
}

// The neighbour in the direction, read whole, or with `fromStart` the first
// of the order; the next new message is never the one shown (it may be
// kept new).
bool Form::stepOn(Move how, bool fromStart) {
  if (!s_.readingOrder.empty()) return stepInReadingOrder(how, fromStart);
  ms::store::MessageCursor cursor(s_.file, s_.order);
  if (fromStart) cursor.toStart();
  else if (!cursor.seek(message_.pointer)) return false;
  const bool forward = how != Move::Back;
  using Step = ms::store::MessageCursor::Step;
  for (Step st = forward ? cursor.next() : cursor.previous(); st == Step::Found;
       st = forward ? cursor.next() : cursor.previous()) {
    if (how == Move::NextUnread && (!cursor.message().isNew || cursor.message().pointer == message_.pointer))
      continue;
    std::optional<ms::store::Message> next = s_.file.read(cursor.message().pointer);
    if (!next) return false;
    message_ = std::move(*next);
    return true;
  }
  return false;
}

bool Form::stepInReadingOrder(Move how, bool fromStart) {
  const std::vector<ms::RecordPointer>& order = s_.readingOrder;
  const auto here = std::find(order.begin(), order.end(), message_.pointer);
  if (here == order.end() && !fromStart) return false;
  const ptrdiff_t step = how == Move::Back ? -1 : 1;
  for (ptrdiff_t i = fromStart ? 0 : (here - order.begin()) + step; i >= 0 && i < ssize(order); i += step) {
    const ms::RecordPointer at = order[static_cast<size_t>(i)];
    if (how == Move::NextUnread) {
      if (at == message_.pointer) continue;
      const std::optional<ms::store::Message> header = s_.file.header(at);
      if (!header || !header->isNew) continue;
    }
    std::optional<ms::store::Message> next = s_.file.read(at);
    if (!next) continue;  // deleted since
    message_ = std::move(*next);
    return true;
  }
  return false;
}

// Past the conference's last new message: the next conference by name
// that has new mail, if the user wants it; the status line when none has.
std::string Form::offerNextConference() {
  const std::vector<ms::store::Conference> all = s_.store.conferences();
  size_t here = 0;
  while (here < all.size() && all[here].number != s_.conference.number) ++here;
  for (size_t i = 1; i < all.size(); ++i) {
    const ms::store::Conference& c = all[(here + i) % all.size()];
    if (c.unread <= 0 || c.number == s_.conference.number) continue;
    if (ms::dialogs::yesOrNo({"No more new messages in " + s_.conference.name + ".",
                          "Read " + c.name + " next (" + std::to_string(c.unread) + " new)?",
                          "Press ENTER to read it, or ESCAPE to stay"}))
      s_.nextConference = c.number;
    return ViewStatus;
  }
  return "No more new messages";
}

// True when the form is to be left.
bool Form::move(Move how) {
  if (!settle()) return false;
  std::string status = ViewStatus;
  const Stepped stepped = stepTo(how);
  if (stepped == Stepped::FromTheStart) {
    status = "Back to the first new message";
  } else if (stepped == Stepped::No && how == Move::NextUnread) {
    status = offerNextConference();
    if (s_.nextConference != 0) return true;
  } else if (stepped == Stepped::No) {
    status = how == Move::Next ? "This is the last message" : "This is the first message";
  }
  show(status, stepped != Stepped::No);
  return false;
}

// Settling may have cleared the mark and read the text again. A message
// moved to is opened, and so read; one stayed on keeps what Alt+K said.
void Form::show(const std::string& status, bool movedOn) {
  const bool kept = v_.keptNew;
  load(message_, v_, request_, s_.marks);
  if (movedOn) {
    markOpened();
  } else {
    v_.keptNew = kept;
  }
  // A tagged message says so unless there is news.
  setStatus(v_, status == ViewStatus ? viewStatus(message_) : status);
  open();
}

void Form::follow(Link link) {
  if (!threads_) {
    threads_.emplace();
    if (!threads_->build(s_.file)) {
      reportDamage(s_.file.name(), threads_->failure().text);
      threads_.reset();
      return;
    }
  }
  const ms::RecordPointer at = message_.pointer;
  std::optional<ms::RecordPointer> to;
  const char* none = "";
  switch (link) {
    case Link::Parent: to = threads_->parent(at), none = "It answers no message here"; break;
    case Link::FirstAnswer: to = threads_->firstAnswer(at), none = "No answer to it here"; break;
    case Link::ThreadBack: to = threads_->previousInThread(at), none = "The first of its thread"; break;
    case Link::ThreadNext: to = threads_->nextInThread(at), none = "The last of its thread"; break;
  }
  std::optional<ms::store::Message> next = to ? s_.file.read(*to) : std::nullopt;
  if (!next) {
    setStatus(v_, none);
    window_->display(StatusField, StatusField);
    return;
  }
  if (!settle()) return;
  message_ = std::move(*next);
  show(ViewStatus, true);
}

// An edit is saved by Ok, not here.
void Form::keepNew() {
  const ms::store::Result r = markNew(true);
  if (!r) {
    failed(r);
    return;
  }
  v_.keptNew = true;
  setStatus(v_, "Kept as a new message");
  window_->display(StatusField, StatusField);
}

// Scrolls the viewer to the next (or previous) row with a marked word.
void Form::stepMark(bool forward) {
  const size_t count = v_.markRows.size();
  if (v_.raw || count == 0) return;
  v_.mark = forward ? v_.mark % count + 1 : (v_.mark + count - 2) % count + 1;
  window_->setViewerTop(TextField, v_.markRows[v_.mark - 1]);
  setStatus(v_, "Found " + std::to_string(v_.mark) + " of " + std::to_string(count));
  window_->display();
}

void Form::writeReply(bool toThis) {
  ms::store::Reply reply = toThis ? ms::replies::replyTo(s_.store, s_.conference, message_)
                              : ms::replies::newMessage(s_.store, s_.conference);
  ms::replies::editReply(s_.store, reply);
  window_->display();
}

void Form::tag(bool tagged) {
  const ms::store::Result r = s_.file.markTagged(message_.pointer, tagged);
  if (!r) {
    failed(r);
    return;
  }
  message_.tagged = tagged;
  setStatus(v_, tagged ? "Tagged" : "Untagged");
  window_->display(StatusField, StatusField);
}

// The message as stored: an edit not saved yet is not printed.
void Form::print() {
  printAndTell(s_.store.settings(), {{s_.conference.name, message_}});
  window_->display();
}

void Form::run() {
  open();
  for (;;) {
    window_->accept();
    const int field = window_->field();
    // Esc anywhere is Cancel.
    if (field == CancelButton || ms::ui::keyCode() == ms::KeyEsc) break;
    if (updateFailed_) continue;
    if (field == OkButton) {
      if (request_ == FormRequest::View) {
        if (settle()) break;
        continue;
      }
      const ms::store::Result r = s_.file.remove(message_.pointer);
      if (r) break;
      failed(r);
      continue;
    }
    bool leave = false;
    switch (field) {
      case NextButton: leave = move(Move::Next); break;
      case BackButton: leave = move(Move::Back); break;
      case UnreadButton: leave = move(Move::NextUnread); break;
      case KeepButton: keepNew(); break;
      case ReplyButton: writeReply(true); break;
      case NewButton: writeReply(false); break;
      case NextMarkButton: stepMark(true); break;
      case BackMarkButton: stepMark(false); break;
      case UpButton: follow(Link::Parent); break;
      case DownButton: follow(Link::FirstAnswer); break;
      case ThreadBackButton: follow(Link::ThreadBack); break;
      case ThreadNextButton: follow(Link::ThreadNext); break;
      case TagButton: tag(true); break;
      case UntagButton: tag(false); break;
      case PrintButton: print(); break;
      case ForwardButton:
        ms::replies::forwardMessage(s_.store, s_.conference.name, message_);
        window_->display();
        break;
      case RawButton:
        v_.raw = !v_.raw;
        if (!v_.raw) showCells(v_, s_.marks);
        open();
        window_->select(TextField);
        break;
      default: break;
    }
    if (leave) break;
  }
  s_.moved = message_.pointer != opened_;
  message_.text.clear();
  s_.at = std::move(message_);
  window_->close();
}

}  // namespace

void messageForm(Session& session, const ms::store::Message& message, FormRequest request) {
  Form form(session, message, request);
  form.run();
  // The conference's counts follow the marks at once: the offer of the
  // next conference and the lists read them.
  if (form.marksChanged())
    if (auto counted = session.store.recount(session.conference.number)) session.conference = *counted;
}

}  // namespace ms::reading
