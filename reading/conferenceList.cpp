/*
 * Lets the user pick a conference from a scrolling list and then reads it, searches it, or shows
 * its board's files, its board's offers or the tagged messages. Each pass of the outer loop in
 * conferenceList() fetches the conferences anew and builds rows, list and window; the inner loop
 * steps the list until a field ends it. The choice is only noted there and carried out after the
 * window has closed, and then the list comes back. ListView is shared by the window, the headings
 * and the rows: the stretch callback sets its column widths, and listLine() and headings() read
 * them.
 */
#include <algorithm>
#include <map>
#include <vector>

#include "dialogs/dialogs.h"
#include "platform/text/columns.h"
#include "platform/text/text.h"
#include "platform/window/scrollingList.h"
#include "reading/reading.h"
#include "reading/readingScreen.h"

namespace ms::reading {

namespace {

// Numbers are one-based positions in the fields of listWindow(), so both orders must agree; Exit
// comes before Board although it stands further right. The enumerator ListField hides the enum of
// the same name, so a plain ListField below means 3.
enum ListField { LocatorField = 1, CountField, ListField, ReadButton, SearchButton, ExitButton, BoardButton, OfferedButton, TaggedButton };

using namespace listScreen;
constexpr int LocatorWidth = 30;
constexpr size_t NameLength = 80;  // the longest full name the store keeps

// The name and board columns; at 80 columns 36 and 16 wide.
const std::vector<int> NarrowColumns{36, 16};

// Lives through every pass of conferenceList(), so the board names once looked up are kept while
// the conferences are fetched again.
struct ListView {
  ms::store::MailStore& store;
  std::string locator{};
  int32_t count = 0;
  std::map<long, std::string> boardNames{};
  std::vector<int> wants = NarrowColumns;  // the longest name and board name
  std::vector<int> columns = NarrowColumns;

  // Looks each board up in the store once. A board that isn't found is remembered as an empty
  // name, so it isn't asked for again. The reference stays good as names are added, since a map
  // doesn't move its entries.
  const std::string& boardName(long number) {
    auto found = boardNames.find(number);
    if (found != boardNames.end()) return found->second;
    auto board = store.board(number);
    return boardNames[number] = board ? board->name : std::string();
  }
  // The 52 is 36 + 16, the narrow widths. With columns of 44 and 18 the line is 10 longer than
  // LineWidth.
  size_t lineWidth() const { return LineWidth + static_cast<size_t>(columns[0] + columns[1] - 52); }
};

// The headings over the columns of listLine().
std::vector<std::string> headings(const ListView& v) {
  // The widths must match listLine(): Total takes 9 places and Unread 8 after a blank. The rule
  // under Total is a blank and 8 dashes, which makes the same 9.
  const size_t name = static_cast<size_t>(v.columns[0]), board = static_cast<size_t>(v.columns[1]);
  return {ms::text::pad(" " + ms::text::pad("Conference", name) + " " + ms::text::pad("Board", board) +
                            ms::text::right("Total", 9) + " " + ms::text::right("Unread", 8),
                        v.lineWidth()),
          ms::text::pad(" " + repeat(v.columns[0], 0xC4) + " " + repeat(v.columns[1], 0xC4) + " " +
                            repeat(8, 0xC4) + " " + repeat(8, 0xC4),
                        v.lineWidth())};
}

// Lays the window out for `x` more columns and rows than the base size: what belongs to the right
// edge moves by x.cols, what belongs to the bottom by x.rows, and the list grows by both.
ms::WindowDecl listWindow(ListView& v, ms::ScrollingList& list, ms::Extra x) {
  ms::WindowDecl w = ms::screenAt(x);
  // The title is 13 characters long, so the bar resumes at title + 13 and runs to the last column:
  // in a window 80 wide, the title starts at 30 and the second bar covers 43 to 80.
  const int title = 30 + x.cols / 2;
  w.paint = {
      {1, 1, repeat(title - 1, 0xDB), BarAttr},
      {1, title, " Conferences ", FrameAttr},
      {1, title + 13, repeat(w.cols - title - 12, 0xDB), BarAttr},
      {3, 5, repeat(1, 0x10), 0x70},
      {3, 51 + x.cols, "Conferences:", 0x70},
      {21 + x.rows, 4, "Type a name to find it. Enter reads, Esc goes back, F1 help.", FrameAttr},
  };
  ms::addScreenFrame(w, FrameAttr);
  // The whole key is the locator's, so a search never keeps the tail of
  // the name read last; only its first columns show.
  w.fields = {locatorField(ms::var(v.locator), LocatorWidth, FieldColors),
              displayField(3, 64 + x.cols, "n10", ms::var(v.count), FieldColors),
              list.listField(4, 4, 74 + x.cols, 17 + x.rows, ListColors),
              ms::buttonField(23 + x.rows, 4, "  &Read  |", ButtonColors),
              ms::buttonField(23 + x.rows, 16, " &Search |", ButtonColors),
              ms::buttonField(23 + x.rows, 69 + x.cols, "  E&xit  |", ButtonColors, ms::KeyEsc),
              ms::buttonField(23 + x.rows, 28, "  &Board  |", ButtonColors),
              ms::buttonField(23 + x.rows, 40, " &Offered |", ButtonColors),
              ms::buttonField(23 + x.rows, 52, " &Tagged |", ButtonColors)};
  w.helpTitle = "Conference keys";
  w.help = {
      "Up, Down, PgUp, PgDn   move through the conferences",
      "Ctrl+PgUp, Ctrl+PgDn   the first or the last one",
      "typing                 find a conference by its name",
      "Enter, Alt+R           read the highlighted conference",
      "Alt+S                  search the messages",
      "Alt+B                  what the highlighted conference's",
      "                       board sent besides mail",
      "Alt+O                  every conference that board offers,",
      "                       to ask it to add or drop one",
      "Alt+T                  the tagged messages of every conference",
      "Esc, Alt+X             back to the main menu",
  };
  return w;
}

// The list's window on the whole terminal: its columns widen with it.
ms::WindowDecl growingWindow(ListView& v, ms::ScrollingList& list, ms::Queue<std::string>& display) {
  ms::WindowDecl w = listWindow(v, list, {0, 0});
  // The callback keeps references to all three arguments, so they must outlive the window made
  // from this declaration.
  ms::stretch(w, [&v, &list, &display](ms::Extra x) {
    // The widths are set first because headings() reads them, as does listLine() for rows drawn
    // later.
    v.columns = ms::text::grownColumns(NarrowColumns, v.wants, x.cols);
    setHeadings(display, list, headings(v));
    return listWindow(v, list, x);
  });
  return w;
}

std::string listLine(ListView& v, const ms::store::Conference& c) {
  std::string line = " " + ms::text::pad(c.name, static_cast<size_t>(v.columns[0])) + " " +
                     ms::text::pad(v.boardName(c.board), static_cast<size_t>(v.columns[1]));
  line += ms::text::format(c.total, "n9") + " " + ms::text::format(c.unread, "n8");
  return ms::text::pad(line, v.lineWidth());
}

// The conferences by name, as the store lists them; a row is a conference's
// number.
class ConferenceRows : public ms::RowSource {
 public:
  // Takes its own copy of the list, so positions in it stay valid while the window is open.
  ConferenceRows(ListView& v, std::vector<ms::store::Conference> all, const std::string& startAt)
      : v_(v), all_(std::move(all)), startAt_(startAt) {}

  // The first page starts at the conference to start at, once.
  void toStart() override {
    // Stops one place short, so that the next() that follows lands on the conference itself. With
    // no name to start at, the first conference already qualifies and this gives -1.
    at_ = before(startAt_);
    startAt_.clear();
  }
  void toEnd() override {
    // Going to the end also uses up the starting name, so a later toStart() goes to the real first
    // row.
    startAt_.clear();
    at_ = static_cast<long>(all_.size());
  }
  bool seek(Row row) override {
    auto found = std::find_if(all_.begin(), all_.end(), [&](const ms::store::Conference& c) { return c.number == row; });
    // When the number isn't in the list, the position stays where it was.
    if (found == all_.end()) return false;
    at_ = found - all_.begin();
    return true;
  }
  void seekValue(const std::string& value) override { at_ = before(value); }
  Step next() override { return stepTo(at_ + 1); }
  Step previous() override { return stepTo(at_ - 1); }
  // Like line(), this may be called only while the position is on a conference, that is after a
  // step or seek that found one; at -1 or size() the index would be out of range.
  Row row() const override { return all_[static_cast<size_t>(at_)].number; }
  std::string line() override { return listLine(v_, all_[static_cast<size_t>(at_)]); }

 private:
  // The place before the first name at or after the value, without regard to case.
  long before(const std::string& value) const {
    // This needs the list in order of name. With ALPHA, GAMES and MAIL, the value "g" finds GAMES
    // at 1 and returns 0, so next() gives GAMES. A value beyond the last name returns the last
    // place, and next() then reports the end.
    const std::string wanted = ms::text::upper(value);
    auto first = std::find_if(all_.begin(), all_.end(),
                              [&](const ms::store::Conference& c) { return ms::text::upper(c.name) >= wanted; });
    return (first - all_.begin()) - 1;
  }
  Step stepTo(long i) {
    const long last = static_cast<long>(all_.size());
    // Steps past either end stop just outside the list. With three conferences, repeated next()
    // calls stay at 3, and one previous() comes back to the last at 2.
    at_ = std::clamp(i, -1L, last);
    return at_ >= 0 && at_ < last ? Step::Found : Step::End;
  }

  ListView& v_;
  std::vector<ms::store::Conference> all_;
  std::string startAt_;
  long at_ = -1;  // -1 before the first, size() after the last
};

}  // namespace

void conferenceList(ms::store::MailStore& store) {
  ListView v{store};
  const ms::store::Settings settings = store.settings();
  std::string startAt;
  // If the conference read last is gone, the name stays empty and the list starts at the top.
  if (auto last = store.conference(settings.lastConference)) startAt = last->name;
  for (bool leave = false; !leave;) {
    // Fetched again on each pass, since reading recounts a conference and its totals may have
    // changed.
    std::vector<ms::store::Conference> all = store.conferences();
    v.count = static_cast<int32_t>(all.size());
    // Measured anew for this pass, never below the narrow widths. Asking for the board names here
    // also fills the cache that the rows draw from.
    v.wants = NarrowColumns;
    for (const ms::store::Conference& c : all) {
      v.wants[0] = std::max(v.wants[0], static_cast<int>(c.name.size()));
      v.wants[1] = std::max(v.wants[1], static_cast<int>(v.boardName(c.board).size()));
    }
    // `all` is moved away here, so the count and the widths must be taken before.
    ConferenceRows rows(v, std::move(all), startAt);
    // The queue and the list are declared before the window, so they outlive it; its stretch
    // callback refers to both.
    ms::Queue<std::string> display;
    ms::ScrollingList list;
    ms::Window window(growingWindow(v, list, display));
    window.open();
    window.select(ListField);
    window.display();
    setHeadings(display, list, headings(v));
    // A search takes the whole name; the field shows its first columns.
    list.start(window, ListField, LocatorField, {false, true, false, NameLength});
    // The sign tells the action: above 0 reads that conference, below 0 searches from it, 0 means
    // neither.
    long chosen = 0;
    long boardOf = 0;  // the conference whose board's files or conferences to show
    bool offered = false;
    bool showTagged = false;
    for (bool done = false; !done;) {
      switch (list.step(display, rows)) {
        // With no conferences to list, the whole function ends, not just this pass.
        case ms::ScrollingList::NothingToShow:
          done = leave = true;
          break;
        case ms::ScrollingList::FieldCompleted: {
          const int field = window.field();
          const int key = ms::ui::keyCode();
          // Without a highlighted row this is 0, which neither the reading nor the searching
          // branch below takes.
          const long highlighted = list.highlighted().value_or(0);
          if (field == ExitButton || key == ms::KeyEsc) {
            done = leave = true;
          } else if (field == ReadButton ||
                     (field == ListField && (key == ms::KeyEnter || key == ms::KeyMouseSelect))) {
            chosen = highlighted;
            done = true;
          } else if (field == SearchButton) {
            done = true;
            chosen = -highlighted;  // the highlighted one is the one a search may keep to
          } else if (field == BoardButton || field == OfferedButton) {
            done = true;
            boardOf = highlighted;
            offered = field == OfferedButton;
          } else if (field == TaggedButton) {
            done = showTagged = true;
          }
          break;
        }
        default:
          break;
      }
    }
    // The list ends before its window closes, and both before another screen opens.
    list.end();
    window.close();
    if (chosen > 0) {
      readConferences(store, chosen);
      // The list comes back on the conference read last.
      if (auto last = store.conference(store.settings().lastConference)) startAt = last->name;
    } else if (chosen < 0) {
      searchMail(store, -chosen);
    } else if (showTagged) {
      // Like a search, this leaves `startAt` alone, so the list comes back where this pass began.
      taggedList(store);
    } else if (auto c = store.conference(boardOf)) {
      if (offered) offeredConferences(store, c->board);
      else boardFilesScreen(store, c->board);
      startAt = c->name;
    }
  }
}

}  // namespace ms::reading
