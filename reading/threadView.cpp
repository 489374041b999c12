// The conference's conversations: every thread as a tree of indented
// subjects, the newest thread last, with its counts of messages and of new
// ones. Reading a message from here moves on through the threads.
#include <optional>
#include <string>
#include <vector>

#include "platform/text/columns.h"
#include "platform/text/text.h"
#include "platform/window/scrollingList.h"
#include "reading/reading.h"
#include "reading/readingScreen.h"
#include "store/threads.h"

namespace ms::reading {

namespace {

using namespace listScreen;

enum ThreadField { LocatorField = 2, ListField = 4, ViewButton, ExitButton };

constexpr int LocatorWidth = 25;
constexpr int MaxIndent = 8;  // deeper answers line up under the eighth level

// The subject and sender columns: 35 and 18 wide at 80 columns; on a wider
// screen the subject grows first, as in the browses.
struct ThreadColumns {
  int subject = 35, from = 18;
  size_t lineWidth() const { return LineWidth + static_cast<size_t>(subject - 35 + from - 18); }
};

ThreadColumns threadColumns(int more) {
  const std::vector<int> grown = ms::text::grownColumns({35, 18}, {72, 36}, more);
  return {grown[0], grown[1]};
}

std::vector<std::string> headings(const ThreadColumns& c) {
  const size_t width = c.lineWidth();
  return {ms::text::pad("  " + ms::text::pad("Subject", static_cast<size_t>(c.subject)) + " Msgs  New " +
                            ms::text::pad("From", static_cast<size_t>(c.from)) + " Date",
                        width),
          ms::text::pad("  " + repeat(c.subject, 0xC4) + " " + repeat(9, 0xC4) + " " + repeat(c.from, 0xC4) + " " +
                            repeat(6, 0xC4),
                        width)};
}

// The message's row: its subject indented by its depth; the thread's first
// message carries the thread's counts.
std::string threadLine(const ms::store::Threads& threads, const ms::store::Threads::Entry& e, const ThreadColumns& c) {
  const int indent = std::min(e.depth, MaxIndent) * 2;
  std::string line(1, e.message.isNew ? '*' : ' ');
  line += ' ';
  line += ms::text::pad(std::string(static_cast<size_t>(indent), ' ') + e.message.subject,
                        static_cast<size_t>(c.subject));
  if (e.depth == 0) {
    const ms::store::Threads::Thread& t = threads.threads()[e.thread];
    line += ms::text::right(std::to_string(t.count), 5) + ms::text::right(std::to_string(t.unread), 5);
  } else {
    line += std::string(10, ' ');
  }
  line += ' ' + ms::text::pad(e.message.from, static_cast<size_t>(c.from)) + ' ' + shownDate(e.message);
  return ms::text::pad(line, c.lineWidth());
}

// The rows: the entries in reading order, each known by its message.
class ThreadRows : public ms::RowSource {
 public:
  ThreadRows(const ms::store::Threads& threads, const ThreadColumns& columns, std::optional<size_t> startAt)
      : threads_(threads), columns_(columns), startAt_(startAt) {}
  // The first page starts at the message to start at, once.
  void toStart() override {
    at_ = startAt_ ? static_cast<ptrdiff_t>(*startAt_) - 1 : -1;
    startAt_.reset();
  }
  void toEnd() override { at_ = size(); }
  bool seek(Row row) override {
    const auto i = threads_.find(row);
    if (!i) return false;
    at_ = static_cast<ptrdiff_t>(*i);
    return true;
  }
  // Before the first thread whose subject starts with the value.
  void seekValue(const std::string& value) override {
    const std::string wanted = ms::text::upper(value);
    for (const ms::store::Threads::Thread& t : threads_.threads()) {
      at_ = static_cast<ptrdiff_t>(t.first) - 1;
      if (ms::text::upper(entry(t.first).message.subject).starts_with(wanted)) return;
    }
    at_ = size();
  }
  Step next() override {
    if (at_ + 1 >= size()) return at_ = size(), Step::End;
    return ++at_, Step::Found;
  }
  Step previous() override {
    if (at_ <= 0) return at_ = -1, Step::End;
    return --at_, Step::Found;
  }
  Row row() const override { return entry(static_cast<size_t>(at_)).message.pointer; }
  std::string line() override { return threadLine(threads_, entry(static_cast<size_t>(at_)), columns_); }

 private:
  ptrdiff_t size() const { return static_cast<ptrdiff_t>(threads_.entries().size()); }
  const ms::store::Threads::Entry& entry(size_t i) const { return threads_.entries()[i]; }
  const ms::store::Threads& threads_;
  const ThreadColumns& columns_;
  std::optional<size_t> startAt_;
  ptrdiff_t at_ = -1;
};

const std::vector<std::string>& threadHelp() {
  static const std::vector<std::string> lines = {
      "Up, Down        move the highlight",
      "PgUp, PgDn      the top or bottom line, then a page",
      "Ctrl+PgUp/PgDn  the first or the last message",
      "typing          find a thread by its subject",
      "Enter, Alt+V    read the highlighted message; Alt+N",
      "                then reads on through the threads",
      "Esc, Alt+X      back to the list it was opened from",
  };
  return lines;
}

// The list takes the screen's extra rows and columns, as the browses do.
ms::WindowDecl threadWindow(Session& session, ms::ScrollingList& list, std::string& locatorText, ms::Extra x) {
  ms::WindowDecl w;
  messageListFrame(w, "Messages by Thread", x);
  w.fields = {ms::reading::headingField(session), locatorField(ms::var(locatorText), LocatorWidth, FieldColors),
              displayField(3, 69 + x.cols, "n10", ms::var(session.messageCount), FieldColors),
              list.listField(4, 4, 74 + x.cols, 17 + x.rows, ListColors),
              ms::buttonField(23 + x.rows, 4, "  &View  |", ButtonColors),
              ms::buttonField(23 + x.rows, 69 + x.cols, "  E&xit  |", ButtonColors, ms::KeyEsc)};
  w.helpTitle = "Thread keys";
  w.help = threadHelp();
  return w;
}

std::vector<ms::RecordPointer> readingOrder(const ms::store::Threads& threads) {
  std::vector<ms::RecordPointer> order;
  order.reserve(threads.entries().size());
  for (const ms::store::Threads::Entry& e : threads.entries()) order.push_back(e.message.pointer);
  return order;
}

class ThreadView {
 public:
  ThreadView(Session& session, bool resume) : s_(session), resume_(resume) {}
  // False when the list is left for good: Exit, or another conference.
  bool run();

 private:
  bool read();

  Session& s_;
  const bool resume_;  // start at the message read last, else at the end
  ms::store::Threads threads_;
  std::string locatorText_;
};

// Reads the highlighted message; true when the list is read anew (the
// marks changed).
bool ThreadView::read() {
  const std::optional<ms::store::Message> message = s_.at ? s_.file.read(s_.at->pointer) : std::nullopt;
  if (!message) return false;
  s_.readingOrder = readingOrder(threads_);
  messageForm(s_, *message, FormRequest::View);
  s_.readingOrder.clear();
  return true;
}

bool ThreadView::run() {
  if (!threads_.build(s_.file)) {
    reportDamage(s_.file.name(), threads_.failure().text);
    return false;
  }
  s_.messageCount = static_cast<int32_t>(threads_.entries().size());
  ms::Queue<std::string> display;
  ms::ScrollingList list;
  ThreadColumns columns;
  ms::WindowDecl decl = threadWindow(s_, list, locatorText_, {0, 0});
  ms::stretch(decl, [&](ms::Extra x) {
    columns = threadColumns(x.cols);
    setHeadings(display, list, headings(columns));
    return threadWindow(s_, list, locatorText_, x);
  });
  ms::Window window(std::move(decl));
  window.open();
  window.select(ListField);
  window.display();
  // The message read last is highlighted again; the first time, the end.
  const std::optional<size_t> again = resume_ && s_.at ? threads_.find(s_.at->pointer) : std::nullopt;
  ThreadRows rows(threads_, columns, again);
  list.start(window, ListField, LocatorField, {false, true, !again});

  bool readAgain = false, leave = false;
  while (!leave && !readAgain) {
    const int request = list.step(display, rows);
    const auto row = list.highlighted();
    s_.at.reset();
    if (row && rows.seek(*row)) s_.at = threads_.entries()[*threads_.find(*row)].message;
    switch (request) {
      case ms::ScrollingList::FieldCompleted: {
        const int field = window.field();
        const int key = ms::ui::keyCode();
        if (field == ExitButton) leave = true;
        const bool open = field == ViewButton ||
                          (field == ListField && (key == ms::KeyEnter || key == ms::KeyMouseSelect));
        if (open) readAgain = read();
        if (s_.nextConference != 0) leave = true;
        window.select(ListField);
        break;
      }
      case ms::ScrollingList::NothingToShow:
        nothingToShow();
        leave = true;
        break;
      default:
        break;
    }
  }
  list.end();
  display.free();
  window.close();
  return !leave;
}

}  // namespace

void threadView(Session& session) {
  for (bool again = true, resume = false; again; resume = true) {
    ThreadView view(session, resume);
    again = view.run();
  }
}

}  // namespace ms::reading
