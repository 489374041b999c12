/*
 * Finds messages by words, lists the hits and opens the chosen one. searchMail owns a SearchView
 * that the window's fields are bound to; find turns the form's values into a query and refills
 * hits, names, tokens and status together. hitLine draws the rows from these, and readHit reads
 * the message afresh and hands it to the message form. The marks follow the words of the last
 * search, not what has been typed since.
 */
#include <algorithm>
#include <optional>
#include <vector>

#include "dialogs/dialogs.h"
#include "platform/screen/ansiText.h"
#include "platform/text/columns.h"
#include "platform/text/text.h"
#include "platform/text/wordMarks.h"
#include "platform/window/rowList.h"
#include "platform/window/window.h"
#include "reading/reading.h"
#include "reading/readingScreen.h"

namespace ms::reading {

namespace {

// Positions in searchWindow's field list, counted from 1. NewestField is last because its check
// box is the last entry there, though it is drawn on row 7.
enum SearchField { WordsField = 1, PhraseField, AllField, WhereList, FindButton, ResultsList, ExitButton, StatusLine, NewestField };

using listScreen::BarAttr;
using listScreen::ButtonColors;
using listScreen::FrameAttr;
const ms::Colors EntryColors{0x70, 0x1F, 0x78, 0x7F, 0x1F};
const ms::Colors CheckColors{0x70, 0x1F, 0x78, 0x74, 0x14};
const ms::Colors ListColors{0x70, 0x1F, 0x78, 0x7F, 0x17};

const char* const Places[] = {"Anywhere", "Text", "Subject", "Sender", "Receiver"};
// Runs parallel to Places: find uses the highlighted row of that list, less one, as the index
// here.
constexpr ms::store::SearchQuery::Where PlaceWhere[] = {
    ms::store::SearchQuery::Where::Anywhere, ms::store::SearchQuery::Where::Text, ms::store::SearchQuery::Where::Subject,
    ms::store::SearchQuery::Where::Sender, ms::store::SearchQuery::Where::Receiver};

struct SearchView;
std::string hitLine(const SearchView& v, size_t n);

// The lists' callbacks capture this and the fields bind to members, so a view must stay in place
// while its window uses it.
struct SearchView {
  ms::store::MailStore& store;
  long conference;  // the one searched unless all are
  std::string words{};
  uint8_t phrase = 0;
  uint8_t all = 1;
  uint8_t newest = 0;
  std::vector<std::string> tokens{};  // the words found, to mark
  std::vector<ms::store::SearchHit> hits{};
  std::vector<std::string> conferenceNames{};  // of the hits, by hit
  std::string status{};
  int longestName = 0;  // of the conferences
  // Must hold three widths before searchWindow or hitLine runs, as both index it unchecked.
  std::vector<int> columns{};  // conference, sender and subject
  ms::IndexedList places{[] { return std::size(Places); }, [](size_t n) { return std::string(Places[n - 1]); }};
  ms::IndexedList results{[this] { return hits.size() * 2; }, [this](size_t n) { return hitLine(*this, n); }};
};

// The results' conference, sender and subject columns on a screen `more`
// columns wider than 80: the subject grows first, then the conference.
std::vector<int> hitColumns(int more, int longestName) {
  return ms::text::grownColumns({18, 18, 26}, {longestName, 25, 45}, more);
}

// Takes the same widths as hitLine, so a change to the layout of one needs the other changed too.
std::string hitHeading(const std::vector<int>& columns) {
  return "  " + ms::text::pad("Conference", static_cast<size_t>(columns[0])) + " Date     " +
         ms::text::pad("From", static_cast<size_t>(columns[1])) + " Subject";
}

std::string dateShown(const ms::store::Message& m) {
  // Eight blanks, as wide as a date: 7 March 2024 gives 03-07-24.
  if (m.year == 0) return "        ";
  auto two = [](int n) { return std::string{char('0' + n / 10 % 10), char('0' + n % 10)}; };
  return two(m.month) + "-" + two(m.day) + "-" + two(m.year % 100);
}

// The line without its colours, from a little before its first match,
// the matched words between pointers.
std::string matchShown(const std::string& line, const std::vector<std::string>& tokens, size_t width) {
  // Spans are found in the stripped line, so their offsets fit the text that is cut here.
  const std::string plain = ms::stripAnsi(line);
  const std::vector<ms::text::Span> spans = ms::text::wordSpans(plain, tokens);
  // A match at an offset below 20 shows the line from its start; a later one gets 12 characters of
  // lead, so a match at 50 starts the text at 38.
  const size_t from = spans.empty() || spans.front().first < 20 ? 0 : spans.front().first - 12;
  std::string shown;
  size_t at = from;
  for (const ms::text::Span& span : spans) {
    // at starts at from, so an earlier span would make span.first - at wrap round.
    if (span.first < from) continue;
    shown += plain.substr(at, span.first - at) + '\x10' + plain.substr(span.first, span.second - span.first) + '\x11';
    at = span.second;
  }
  shown += plain.substr(at);
  // A tab becomes one blank, so that it takes one column of the padded width.
  for (char& c : shown)
    if (c == '\t') c = ' ';
  return ms::text::pad(shown, width);
}

// Each hit is two rows: its header, and under it its matching line.
std::string hitLine(const SearchView& v, size_t row) {
  // Rows 1 and 2 belong to hit 1, rows 3 and 4 to hit 2; the odd one is the header.
  const size_t n = (row + 1) / 2;
  const ms::store::SearchHit& h = v.hits[n - 1];
  // The matching line is as wide as the header's columns let it be.
  const int matchWidth = 67 + v.columns[0] + v.columns[1] + v.columns[2] - 62;
  // The 62 taken off above is the sum of the columns on 80, 18 + 18 + 26: the width is 67 there,
  // and 77 when they have grown by 10.
  if (row % 2 == 0) return "      " + matchShown(h.line, v.tokens, static_cast<size_t>(matchWidth));
  return " " + ms::text::pad(v.conferenceNames[n - 1], static_cast<size_t>(v.columns[0])) + " " +
         dateShown(h.message) + " " + ms::text::pad(h.message.from, static_cast<size_t>(v.columns[1])) + " " +
         ms::text::pad(h.message.subject, static_cast<size_t>(v.columns[2]));
}

// The window works on v through the binding, so v must outlive it.
ms::FieldDecl check(int row, int col, const char* label, uint8_t& v) {
  ms::FieldDecl f;
  f.kind = ms::FieldKind::Check;
  f.row = row, f.col = col, f.label = label, f.bound = ms::var(v), f.colors = CheckColors;
  return f;
}

// The form keeps its place at the top; the results take the extra rows
// and columns.
ms::WindowDecl searchWindow(SearchView& v, ms::Extra x) {
  ms::WindowDecl w = ms::screenAt(x);
  // On 80 columns title is 33: the text takes columns 33 to 45 and the right bar the 35 from 46
  // on.
  const int title = 33 + x.cols / 2;
  w.paint = {
      {1, 1, repeat(title - 1, 0xDB), BarAttr},
      {1, title, " Search mail ", FrameAttr},
      {1, title + 13, repeat(w.cols - title - 12, 0xDB), BarAttr},
      {3, 4, "&Words:", 0x70, WordsField, 0x74},
      {3, 60, "Look in:", 0x70},
      {9, 4, hitHeading(v.columns), FrameAttr},
      {22 + x.rows, 4, "Enter on a result reads it. Esc goes back, F1 help.", FrameAttr},
  };
  ms::addScreenFrame(w, FrameAttr);
  ms::FieldDecl words = ms::dataField(ms::FieldKind::Entry, 3, 12, "s46", ms::var(v.words), EntryColors);
  w.fields = {words,
              check(5, 4, "as a &phrase", v.phrase),
              check(6, 4, "in &all conferences", v.all),
              v.places.field(4, 60, 12, 5, ListColors),
              // Not bound to Enter: Enter on a result reads it.
              ms::buttonField(7, 26, "  &Find  |", ButtonColors),
              v.results.field(10, 4, 74 + x.cols, 11 + x.rows, ListColors),
              ms::buttonField(23 + x.rows, 69 + x.cols, "  E&xit  |", ButtonColors, ms::KeyEsc),
              ms::dataField(ms::FieldKind::Display, 8, 4, "s60", ms::var(v.status), {0x74, 0x74, 0x74, 0x74, 0x74}),
              check(7, 4, "&newest first", v.newest)};
  w.helpTitle = "Search keys";
  w.help = {
      "Alt+W          the words to find",
      "Alt+P          the words as a phrase, in their order",
      "Alt+A          in all conferences, or only the one read",
      "Tab            Look in: anywhere, text, subject, sender,",
      "               receiver (Up, Down choose)",
      "Enter, Alt+F   find; the best match first, or with",
      "Alt+N          newest first; under each its matching line",
      "Enter on a result   read that message",
      "Esc, Alt+X     back",
  };
  return w;
}

std::string conferenceName(ms::store::MailStore& store, long number) {
  auto c = store.conference(number);
  return c ? c->name : std::string();
}

// Files the search could not read: which, and that their hits are missing.
void reportUnreadable(ms::store::MailStore& store, const std::vector<long>& numbers) {
  std::string files;
  for (long n : numbers)
    files += (files.empty() ? "" : ", ") + ms::store::MailStore::messageFileName(n) + " (" + conferenceName(store, n) + ")";
  const bool one = numbers.size() == 1;
  ms::dialogs::notice({files + (one ? " is damaged:" : " are damaged:"),
                   std::string(one ? "its" : "their") + " messages are missing from the results;",
                   std::string("docs/records.md tells how to recover ") + (one ? "it" : "them")});
}

void find(SearchView& v, ms::Window& window) {
  ms::store::SearchQuery q;
  q.words = ms::text::trim(v.words);
  q.phrase = v.phrase != 0;
  // 0 stands for all conferences, so a search opened without a conference covers them all even
  // with the box unchecked.
  q.conference = v.all ? 0 : v.conference;
  q.order = v.newest ? ms::store::SearchQuery::Order::Newest : ms::store::SearchQuery::Order::Relevance;
  v.tokens = ms::text::searchTokens(q.words);
  const size_t place = window.listRow(WhereList);
  // A row outside the list falls back to the first place, Anywhere.
  q.where = PlaceWhere[place >= 1 && place <= std::size(Places) ? place - 1 : 0];
  // Cleared before the search, so empty words leave no old results beside the new status.
  v.hits.clear();
  v.conferenceNames.clear();
  std::vector<long> unreadable;
  if (!q.words.empty()) {
    ms::store::SearchResult found = v.store.search(q);
    v.hits = std::move(found.hits);
    unreadable = std::move(found.unreadable);
  }
  // One name for each hit, in the same order, since hitLine reads both by the same index.
  for (const ms::store::SearchHit& h : v.hits) v.conferenceNames.push_back(conferenceName(v.store, h.conference));
  const std::string others = unreadable.empty() ? "" : " in the other files";
  // Empty words are tested first, since they leave no hits either. With one hit, newest set and no
  // unreadable file the line reads "1 message found, newest first."
  v.status = q.words.empty() ? "Type the words to find first."
             : v.hits.empty() ? "No message" + others + " holds these words."
                              : std::to_string(v.hits.size()) + (v.hits.size() == 1 ? " message" : " messages") +
                                    " found" + others + (v.newest ? ", newest first." : ", best match first.");
  if (!unreadable.empty()) reportUnreadable(v.store, unreadable);
  // Row 0 when there are no hits. The focus moves to the results only when there are some, so that
  // Enter then reads one.
  window.setListRow(ResultsList, v.hits.empty() ? 0 : 1);
  window.display();
  if (!v.hits.empty()) window.select(ResultsList);
}

// The hit may be out of date: a missing conference, file or message ends in the same notice. Only
// a message that was read proves that file and conference may be dereferenced below.
void readHit(ms::store::MailStore& store, const ms::store::SearchHit& hit, const std::vector<std::string>& tokens) {
  auto conference = store.conference(hit.conference);
  ms::store::MessageFile* file = conference ? store.messages(hit.conference) : nullptr;
  const std::optional<ms::store::Message> message = file ? file->read(hit.message.pointer) : std::nullopt;
  if (!message) {
    ms::dialogs::notice({"The message is no longer there.", "", ""});
    return;
  }
  Session session{store, *file, *conference, conference->name};
  session.marks = tokens;
  session.messageCount = static_cast<int32_t>(file->count());
  messageForm(session, *message, FormRequest::View);
  // Reached when messageForm returns; 0 means that no other conference was chosen, and the user is
  // back at the results.
  if (session.nextConference != 0) readConferences(store, session.nextConference);
}

}  // namespace

void searchMail(ms::store::MailStore& store, long conference) {
  SearchView v{store, conference};
  for (const ms::store::Conference& c : store.conferences())
    v.longestName = std::max(v.longestName, static_cast<int>(c.name.size()));
  v.columns = hitColumns(0, v.longestName);
  ms::WindowDecl decl = searchWindow(v, {0, 0});
  ms::stretch(decl, [&v](ms::Extra x) {
    // The widths come first, because searchWindow builds the heading from them.
    v.columns = hitColumns(x.cols, v.longestName);
    return searchWindow(v, x);
  });
  ms::Window window(std::move(decl));
  window.open();
  window.select(WordsField);
  window.display();
  for (;;) {
    window.accept();
    const int field = window.field();
    const int key = ms::ui::keyCode();
    if (field == ExitButton || key == ms::KeyEsc) break;
    // Enter anywhere on the form finds, as on the Find button.
    const bool onForm =
        field == WordsField || field == PhraseField || field == AllField || field == WhereList || field == NewestField;
    if (field == FindButton || (onForm && key == ms::KeyEnter)) {
      find(v, window);
    } else if (field == ResultsList && (key == ms::KeyEnter || key == ms::KeyMouseSelect)) {
      const size_t row = window.listRow(ResultsList);
      // Either row of a hit opens it: rows 5 and 6 both give index 2, the third hit.
      if (row >= 1 && row <= v.hits.size() * 2) readHit(store, v.hits[(row - 1) / 2], v.tokens);
      window.display();
    }
  }
  window.close();
}

}  // namespace ms::reading
