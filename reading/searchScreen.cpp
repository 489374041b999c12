#include <optional>
#include <vector>

#include "dialogs/dialogs.h"
#include "platform/screen/ansiText.h"
#include "platform/text/text.h"
#include "platform/text/wordMarks.h"
#include "platform/window/rowList.h"
#include "platform/window/window.h"
#include "reading/reading.h"
#include "reading/readingScreen.h"

namespace ms::reading {

namespace {

enum SearchField { WordsField = 1, PhraseField, AllField, WhereList, FindButton, ResultsList, ExitButton, StatusLine, NewestField };

using listScreen::BarAttr;
using listScreen::ButtonColors;
using listScreen::FrameAttr;
const ms::Colors EntryColors{0x70, 0x1F, 0x78, 0x7F, 0x1F};
const ms::Colors CheckColors{0x70, 0x1F, 0x78, 0x74, 0x14};
const ms::Colors ListColors{0x70, 0x1F, 0x78, 0x7F, 0x17};

const char* const Places[] = {"Anywhere", "Text", "Subject", "Sender", "Receiver"};
constexpr ms::store::SearchQuery::Where PlaceWhere[] = {
    ms::store::SearchQuery::Where::Anywhere, ms::store::SearchQuery::Where::Text, ms::store::SearchQuery::Where::Subject,
    ms::store::SearchQuery::Where::Sender, ms::store::SearchQuery::Where::Receiver};

struct SearchView;
std::string hitLine(const SearchView& v, size_t n);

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
  ms::IndexedList places{[] { return std::size(Places); }, [](size_t n) { return std::string(Places[n - 1]); }};
  ms::IndexedList results{[this] { return hits.size() * 2; }, [this](size_t n) { return hitLine(*this, n); }};
};

std::string dateShown(const ms::store::Message& m) {
  if (m.year == 0) return "        ";
  auto two = [](int n) { return std::string{char('0' + n / 10 % 10), char('0' + n % 10)}; };
  return two(m.month) + "-" + two(m.day) + "-" + two(m.year % 100);
}

// The line without its colours, from a little before its first match,
// the matched words between pointers.
std::string matchShown(const std::string& line, const std::vector<std::string>& tokens, size_t width) {
  const std::string plain = ms::stripAnsi(line);
  const std::vector<ms::text::Span> spans = ms::text::wordSpans(plain, tokens);
  const size_t from = spans.empty() || spans.front().first < 20 ? 0 : spans.front().first - 12;
  std::string shown;
  size_t at = from;
  for (const ms::text::Span& span : spans) {
    if (span.first < from) continue;
    shown += plain.substr(at, span.first - at) + '\x10' + plain.substr(span.first, span.second - span.first) + '\x11';
    at = span.second;
  }
  shown += plain.substr(at);
  for (char& c : shown)
    if (c == '\t') c = ' ';
  return ms::text::pad(shown, width);
}

// Each hit is two rows: its header, and under it its matching line.
std::string hitLine(const SearchView& v, size_t row) {
  const size_t n = (row + 1) / 2;
  const ms::store::SearchHit& h = v.hits[n - 1];
  if (row % 2 == 0) return "      " + matchShown(h.line, v.tokens, 67);
  return " " + ms::text::pad(v.conferenceNames[n - 1], 18) + " " + dateShown(h.message) + " " +
         ms::text::pad(h.message.from, 18) + " " + ms::text::pad(h.message.subject, 26);
}

ms::FieldDecl check(int row, int col, const char* label, uint8_t& v) {
  ms::FieldDecl f;
  f.kind = ms::FieldKind::Check;
  f.row = row, f.col = col, f.label = label, f.bound = ms::var(v), f.colors = CheckColors;
  return f;
}

ms::WindowDecl searchWindow(SearchView& v) {
  ms::WindowDecl w;
  w.row = 1;
  w.col = 1;
  w.attr = 0x70;
  w.paint = {
      {1, 1, repeat(32, 0xDB), BarAttr},
      {1, 33, " Search mail ", FrameAttr},
      {1, 46, repeat(35, 0xDB), BarAttr},
      {3, 4, "&Words:", 0x70, WordsField, 0x74},
      {3, 60, "Look in:", 0x70},
      {9, 4, "  Conference         Date     From               Subject", FrameAttr},
      {22, 4, "Enter on a result reads it. Esc goes back, F1 help.", FrameAttr},
  };
  ms::addScreenFrame(w, FrameAttr);
  ms::FieldDecl words = ms::dataField(ms::FieldKind::Entry, 3, 12, "s46", ms::var(v.words), EntryColors);
  w.fields = {words,
              check(5, 4, "as a &phrase", v.phrase),
              check(6, 4, "in &all conferences", v.all),
              v.places.field(4, 60, 12, 5, ListColors),
              // Not bound to Enter: Enter on a result reads it.
              ms::buttonField(7, 26, "  &Find  |", ButtonColors),
              v.results.field(10, 4, 74, 11, ListColors),
              ms::buttonField(23, 69, "  E&xit  |", ButtonColors, ms::KeyEsc),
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

// Messages an import left for the full-text index are indexed before the
// search; after a large import that takes seconds, so the status says so.
void indexNewMessages(SearchView& v, ms::Window& window) {
  if (!v.store.indexText()) return;
  v.status = "Indexing new messages for the search...";
  window.display();
  ms::ui::refresh(true);
  while (v.store.indexText()) {
  }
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
  q.conference = v.all ? 0 : v.conference;
  q.order = v.newest ? ms::store::SearchQuery::Order::Newest : ms::store::SearchQuery::Order::Relevance;
  v.tokens = ms::text::searchTokens(q.words);
  const size_t place = window.listRow(WhereList);
  q.where = PlaceWhere[place >= 1 && place <= std::size(Places) ? place - 1 : 0];
  v.hits.clear();
  v.conferenceNames.clear();
  std::vector<long> unreadable;
  if (!q.words.empty()) {
    indexNewMessages(v, window);
    ms::store::SearchResult found = v.store.search(q);
    v.hits = std::move(found.hits);
    unreadable = std::move(found.unreadable);
  }
  for (const ms::store::SearchHit& h : v.hits) v.conferenceNames.push_back(conferenceName(v.store, h.conference));
  const std::string others = unreadable.empty() ? "" : " in the other files";
  v.status = q.words.empty() ? "Type the words to find first."
             : v.hits.empty() ? "No message" + others + " holds these words."
                              : std::to_string(v.hits.size()) + (v.hits.size() == 1 ? " message" : " messages") +
                                    " found" + others + (v.newest ? ", newest first." : ", best match first.");
  if (!unreadable.empty()) reportUnreadable(v.store, unreadable);
  window.setListRow(ResultsList, v.hits.empty() ? 0 : 1);
  window.display();
  if (!v.hits.empty()) window.select(ResultsList);
}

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
  if (session.nextConference != 0) readConferences(store, session.nextConference);
}

}  // namespace

void searchMail(ms::store::MailStore& store, long conference) {
  SearchView v{store, conference};
  ms::Window window(searchWindow(v));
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
      if (row >= 1 && row <= v.hits.size() * 2) readHit(store, v.hits[(row - 1) / 2], v.tokens);
      window.display();
    }
  }
  window.close();
}

}  // namespace ms::reading
