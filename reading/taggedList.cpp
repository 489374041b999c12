/*
 * Lists the tagged messages of the store's conferences together and reads, prints or untags from
 * that list. Each pass of taggedList loads the messages afresh, builds the window, runs the list
 * until something is chosen, closes the window and then acts, so the next pass shows what the
 * action changed. The highlighted row's place is carried over to the next pass. The rows refer to
 * the pass's own vectors and must not outlive them.
 */
#include <algorithm>
#include <vector>

#include "dialogs/dialogs.h"
#include "platform/text/columns.h"
#include "platform/text/text.h"
#include "platform/window/scrollingList.h"
#include "reading/printing.h"
#include "reading/reading.h"
#include "reading/readingScreen.h"

namespace ms::reading {

namespace {

// The values are the places of the fields in listWindow's w.fields, counted from 1, so the two
// must keep the same order. The enumerator ListField hides the enum's own name: in the code below
// it means field 3.
enum ListField { LocatorField = 1, CountField, ListField, ReadButton, PrintButton, UntagButton, ExitButton };

using namespace listScreen;
constexpr int LocatorWidth = 30;

struct Tagged {
  long conference;
  std::string conferenceName;
  ms::store::Message message;  // its header
};

// A year of 0 counts as no date and gives eight blanks, as wide as a real date, so the columns
// after it stay in line. March 7, 2024 gives "03-07-24".
std::string dateShown(const ms::store::Message& m) {
  if (m.year == 0) return "        ";
  auto two = [](int n) { return std::string{char('0' + n / 10 % 10), char('0' + n % 10)}; };
  return two(m.month) + "-" + two(m.day) + "-" + two(m.year % 100);
}

// The conference, sender and subject columns on a screen `more` columns
// wider than 80: the subject grows first, then the sender, as in the
// browses, and the conference to its longest name.
std::vector<int> taggedColumns(int more, int longestName) {
  return ms::text::grownColumns({18, 18, 26}, {longestName, 36, 72}, more);
}

// 62 is the sum of the starting widths 18, 18 and 26: columns that sum to 62 give LineWidth
// itself, and columns that sum to 82 give LineWidth + 20.
size_t lineWidth(const std::vector<int>& c) { return LineWidth + static_cast<size_t>(c[0] + c[1] + c[2] - 62); }

std::string taggedLine(const Tagged& t, const std::vector<int>& c) {
  return ms::text::pad(" " + ms::text::pad(t.conferenceName, static_cast<size_t>(c[0])) + " " +
                           dateShown(t.message) + " " + ms::text::pad(t.message.from, static_cast<size_t>(c[1])) +
                           " " + t.message.subject,
                       lineWidth(c));
}

std::vector<std::string> headings(const std::vector<int>& c) {
  return {ms::text::pad(" " + ms::text::pad("Conference", static_cast<size_t>(c[0])) + " " +
                            ms::text::pad("Date", 8) + " " + ms::text::pad("From", static_cast<size_t>(c[1])) +
                            " Subject",
                        lineWidth(c))};
}

// The tagged messages in the store's order (conference, then date); a row
// is a place in it.
class TaggedRows : public ms::RowSource {
 public:
  // The limit matters after an untag: when the last of 5 rows is taken off, startAt is 4 but the
  // new list ends at 3. The list must not be empty, or the start would be -1. size() reads all_,
  // so all_ has to be declared before startAt_.
  TaggedRows(const std::vector<Tagged>& all, const std::vector<int>& columns, long startAt)
      : all_(all), columns_(columns), startAt_(std::min(startAt, size() - 1)) {}
  // The first page starts at the row to start at, once.
  void toStart() override {
    // One before the wanted row, because next() steps before the row is read. With startAt_ 4, at_
    // becomes 3 and next() lands on 4; clearing startAt_ sends a later toStart() to row 0.
    at_ = startAt_ - 1;
    startAt_ = 0;
  }
  void toEnd() override {
    startAt_ = 0;
    at_ = size();
  }
  bool seek(Row row) override {
    if (row < 0 || row >= size()) return false;
    at_ = row;
    return true;
  }
  // The locator finds a conference by the first letters of its name.
  void seekValue(const std::string& value) override {
    const std::string wanted = ms::text::upper(value);
    // The test is "at or after", not "starts with": a value that no name begins with stops at the
    // first name sorting after it. at_ is then set one before that row for next() to find; with no
    // such row, next() gives End.
    auto first = std::find_if(all_.begin(), all_.end(),
                              [&](const Tagged& t) { return ms::text::upper(t.conferenceName) >= wanted; });
    at_ = (first - all_.begin()) - 1;
  }
  Step next() override { return stepTo(at_ + 1); }
  Step previous() override { return stepTo(at_ - 1); }
  Row row() const override { return at_; }
  std::string line() override { return taggedLine(all_[static_cast<size_t>(at_)], columns_); }

 private:
  long size() const { return static_cast<long>(all_.size()); }
  // at_ may rest one place before the first row or one after the last, but no further, so a step
  // back from there lands on a row again. With 3 rows, next() from 2 gives 3 and End, and
  // previous() then finds 2.
  Step stepTo(long i) {
    at_ = std::clamp(i, -1L, size());
    return at_ >= 0 && at_ < size() ? Step::Found : Step::End;
  }
  const std::vector<Tagged>& all_;
  const std::vector<int>& columns_;
  long startAt_;
  long at_ = -1;
};

// Files that could not be read are told of in one notice, and the rest is listed all the same. A
// hit whose conference the store doesn't find stays in the list with an empty name.
std::vector<Tagged> load(ms::store::MailStore& store) {
  ms::store::SearchResult found = store.tagged();
  if (!found.unreadable.empty()) {
    std::string names;
    for (long n : found.unreadable) names += (names.empty() ? "" : ", ") + ms::store::MailStore::messageFileName(n);
    ms::dialogs::notice({"The tags of " + names + " could not be read:", "its messages are missing from the list.", ""});
  }
  std::vector<Tagged> all;
  for (ms::store::SearchHit& hit : found.hits) {
    auto c = store.conference(hit.conference);
    all.push_back({hit.conference, c ? c->name : std::string(), std::move(hit.message)});
  }
  return all;
}

// The list takes the screen's extra rows and columns.
ms::WindowDecl listWindow(int32_t& count, std::string& locator, ms::ScrollingList& list, ms::Extra x) {
  ms::WindowDecl w = ms::screenAt(x);
  // At 80 columns the title starts in column 34 and takes 8, so the left bar fills 1 to 33 and the
  // right one 42 to 80, which is 80 - 34 - 7 = 39 characters.
  const int title = 34 + x.cols / 2;
  w.paint = {
      {1, 1, repeat(title - 1, 0xDB), BarAttr},
      {1, title, " Tagged ", FrameAttr},
      {1, title + 8, repeat(w.cols - title - 7, 0xDB), BarAttr},
      {3, 5, repeat(1, 0x10), 0x70},
      {3, 54 + x.cols, "Tagged:", 0x70},
      {21 + x.rows, 4, "Enter reads, Alt+P prints them all, Alt+U untags, F1 help.", FrameAttr},
  };
  ms::addScreenFrame(w, FrameAttr);
  const int buttons = 23 + x.rows;
  w.fields = {locatorField(ms::var(locator), LocatorWidth, FieldColors),
              displayField(3, 64 + x.cols, "n10", ms::var(count), FieldColors),
              list.listField(4, 4, 74 + x.cols, 17 + x.rows, ListColors),
              ms::buttonField(buttons, 4, "  &Read  |", ButtonColors),
              ms::buttonField(buttons, 16, " &Print  |", ButtonColors),
              ms::buttonField(buttons, 28, " &Untag  |", ButtonColors),
              ms::buttonField(buttons, 69 + x.cols, "  E&xit  |", ButtonColors, ms::KeyEsc)};
  w.helpTitle = "Tagged keys";
  w.help = {
      "Up, Down, PgUp, PgDn   move through the tagged messages",
      "typing                 find a conference by its name",
      "Enter, Alt+R           read the highlighted message",
      "Alt+P                  print every tagged message to one file",
      "Alt+U                  untag the highlighted message",
      "Esc, Alt+X             back",
  };
  return w;
}

// The list holds headers, so the message is read again from its file by its pointer. A missing
// conference, file or message ends in the same notice. If the form leaves a nextConference,
// reading goes on there before the list comes back.
void readTagged(ms::store::MailStore& store, const Tagged& t) {
  auto conference = store.conference(t.conference);
  ms::store::MessageFile* file = conference ? store.messages(t.conference) : nullptr;
  const std::optional<ms::store::Message> message = file ? file->read(t.message.pointer) : std::nullopt;
  if (!message) {
    ms::dialogs::notice({"The message is no longer there.", "", ""});
    return;
  }
  Session session{store, *file, *conference, conference->name};
  session.messageCount = static_cast<int32_t>(file->count());
  messageForm(session, *message, FormRequest::View);
  if (session.nextConference != 0) readConferences(store, session.nextConference);
}

void printAll(ms::store::MailStore& store, const std::vector<Tagged>& all) {
  std::vector<Printed> printed;
  for (const Tagged& t : all) {
    ms::store::MessageFile* file = store.messages(t.conference);
    if (auto m = file ? file->read(t.message.pointer) : std::nullopt) printed.push_back({t.conferenceName, *m});
  }
  printAndTell(store.settings(), printed);
}

void untag(ms::store::MailStore& store, const Tagged& t) {
  ms::store::MessageFile* file = store.messages(t.conference);
  const ms::store::Result r = file ? file->markTagged(t.message.pointer, false) : ms::store::Result{-1, "not open"};
  if (!r) ms::dialogs::notice({"The tag could not be taken off:", r.text, ""});
}

enum class Chosen { None, Leave, Read, Print, Untag };

}  // namespace

void taggedList(ms::store::MailStore& store) {
  long startAt = 0;
  for (bool leave = false, first = true; !leave; first = false) {
    const std::vector<Tagged> all = load(store);
    // Once the last tag is taken off here, the list just closes.
    if (all.empty() && first)
      ms::dialogs::notice({"No message is tagged.", "Tag a message with Alt+T as you read it;",
                       "the Tagged list then shows it."});
    if (all.empty()) return;
    int32_t count = static_cast<int32_t>(all.size());
    std::string locator;
    int longestName = 0;
    for (const Tagged& t : all) longestName = std::max(longestName, static_cast<int>(t.conferenceName.size()));
    std::vector<int> columns = taggedColumns(0, longestName);
    // rows keeps a reference to columns, and the callback below assigns to that same vector, so
    // lines drawn afterwards take the stretched widths.
    TaggedRows rows(all, columns, startAt);
    ms::Queue<std::string> display;
    ms::ScrollingList list;
    ms::WindowDecl decl = listWindow(count, locator, list, {0, 0});
    ms::stretch(decl, [&](ms::Extra x) {
      columns = taggedColumns(x.cols, longestName);
      setHeadings(display, list, headings(columns));
      return listWindow(count, locator, list, x);
    });
    ms::Window window(std::move(decl));
    window.open();
    window.select(ListField);
    window.display();
    list.start(window, ListField, LocatorField, {false, true});
    Chosen chosen = Chosen::None;
    long highlighted = 0;
    while (chosen == Chosen::None) {
      const int request = list.step(display, rows);
      if (request == ms::ScrollingList::NothingToShow) chosen = Chosen::Leave;
      if (request != ms::ScrollingList::FieldCompleted) continue;
      const int field = window.field();
      const int key = ms::ui::keyCode();
      highlighted = list.highlighted().value_or(0);
      // Leaving is tested first, so Esc leaves from any field. Enter and Del count only in the
      // list itself; any other completed field leaves chosen at None and the loop goes on.
      if (field == ExitButton || key == ms::KeyEsc) chosen = Chosen::Leave;
      else if (field == ReadButton || (field == ListField && (key == ms::KeyEnter || key == ms::KeyMouseSelect)))
        chosen = Chosen::Read;
      else if (field == PrintButton) chosen = Chosen::Print;
      else if (field == UntagButton || (field == ListField && key == ms::KeyDel)) chosen = Chosen::Untag;
    }
    list.end();
    window.close();
    // The index holds for every choice: an empty list has returned above, and highlighted is 0
    // when no row was highlighted.
    const Tagged& t = all[static_cast<size_t>(highlighted)];
    startAt = highlighted;
    switch (chosen) {
      case Chosen::Read: readTagged(store, t); break;
      case Chosen::Print: printAll(store, all); break;
      case Chosen::Untag: untag(store, t); break;
      default: leave = true; break;
    }
  }
}

}  // namespace ms::reading
