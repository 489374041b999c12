// Every conference a board offers, those stored here and those not, with
// the add and drop requests waiting to be exported.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "platform/text/text.h"
#include "platform/window/rowList.h"
#include "platform/window/window.h"
#include "reading/reading.h"
#include "reading/readingScreen.h"
#include "replies/conferenceRequests.h"

namespace ms::reading {

namespace {

using namespace listScreen;

// The values are the fields' positions in offeredWindow's list, counted from 1, so both must keep
// the same order.
enum OfferedField { OfferedList = 1, StatusLine, AddButton, DropButton, UndoButton, ExitButton };

const char* const Help = "Alt+A adds, Alt+D drops, Alt+U takes back; the next export sends it.";

struct OfferedView;
std::string offeredLine(const OfferedView& v, size_t n);

// Holds what the window shows. The row callbacks capture this and the status field is bound to
// status, so the object must stay where it was built while the window uses it; a copy's rows would
// still read the old one.
struct OfferedView {
  std::vector<ms::replies::OfferedConference> offered;
  // The requests waiting to go out, by conference number; a conference without an entry has none.
  std::map<long, ms::replies::Request> pending;
  std::string status = Help;
  int longestName = 0;
  int more = 0;  // columns wider than 80; the name takes them as far as the longest name wants
  ms::IndexedList rows{[this] { return offered.size(); }, [this](size_t n) { return offeredLine(*this, n); }};
};

// Builds row n, counted from 1, so row 1 is offered[0].
std::string offeredLine(const OfferedView& v, size_t n) {
  const ms::replies::OfferedConference& c = v.offered[n - 1];
  const auto p = v.pending.find(c.number);
  const ms::replies::Request r = p == v.pending.end() ? ms::replies::Request::None : p->second;
  const std::string mark = r == ms::replies::Request::Add ? "+ add" : r == ms::replies::Request::Drop ? "- drop" : "";
  // The name has 44 columns and grows by the extra ones, but not past the longest name: with a
  // longest name of 60, 10 extra columns give 54 and 52 give 60; if the longest is 30 it stays 44.
  const int name = 44 + std::min(v.more, std::max(0, v.longestName - 44));
  return ms::text::pad(" " + ms::text::pad(mark, 7) + ms::text::right(std::to_string(c.number), 6) + "  " +
                           ms::text::pad(c.name, static_cast<size_t>(name)) + (c.stored ? " stored" : ""),
                       LineWidth + static_cast<size_t>(v.more));
}

// The list takes the screen's extra rows and columns.
ms::WindowDecl offeredWindow(OfferedView& v, const std::string& boardName, ms::Extra x) {
  ms::WindowDecl w = ms::screenAt(x);
  titleBar(w, "Conferences " + boardName.substr(0, 40) + " offers");
  w.paint.push_back({3, 4, "  Request  Number  Conference", FrameAttr});
  ms::addScreenFrame(w, FrameAttr);
  const int buttons = 23 + x.rows;
  w.fields = {v.rows.field(4, 4, static_cast<int>(LineWidth) + x.cols, 16 + x.rows, ListColors),
              displayField(21 + x.rows, 4, "s" + std::to_string(74 + x.cols), ms::var(v.status),
                           {0x71, 0x71, 0x71, 0x71, 0x71}),
              ms::buttonField(buttons, 4, "  &Add  |", ButtonColors),
              ms::buttonField(buttons, 15, "  &Drop  |", ButtonColors),
              ms::buttonField(buttons, 27, "  &Undo  |", ButtonColors),
              ms::buttonField(buttons, 69 + x.cols, "  E&xit  |", ButtonColors, ms::KeyEsc)};
  w.helpTitle = "Offered conference keys";
  w.help = {"Up, Down, PgUp, PgDn   move through the conferences",
            "Alt+A                  ask the board to add the highlighted one",
            "Alt+D                  ask the board to drop it",
            "Alt+U                  take the request back",
            "Esc, Alt+X             back to the conferences"};
  return w;
}

}  // namespace

// Reads the offer and the pending requests, then loops on the window until Exit or Esc. Each
// request goes through requestConference as soon as its button is used, so leaving has nothing to
// save.
void offeredConferences(ms::store::MailStore& store, long board) {
  OfferedView v{ms::replies::offeredConferences(store, board), ms::replies::pendingRequests(store, board)};
  const auto found = store.board(board);
  const std::string boardName = found ? found->name : std::string("the board");
  if (v.offered.empty()) {
    ms::dialogs::notice({"No packet from " + boardName, "imported since this version", "listed its conferences."});
    return;
  }
  for (const ms::replies::OfferedConference& c : v.offered)
    v.longestName = std::max(v.longestName, static_cast<int>(c.name.size()));
  ms::WindowDecl decl = offeredWindow(v, boardName, {0, 0});
  ms::stretch(decl, [&v, &boardName](ms::Extra x) {
    // Set before the declaration is rebuilt, because offeredLine takes its widths from it when
    // rows are drawn.
    v.more = x.cols;
    return offeredWindow(v, boardName, x);
  });
  ms::Window window(std::move(decl));
  window.open();
  window.select(OfferedList);
  window.display();
  for (;;) {
    window.accept();
    const int field = window.field();
    if (field == ExitButton || ms::ui::keyCode() == ms::KeyEsc) break;
    const size_t row = window.listRow(OfferedList);
    // Without a highlighted conference there is nothing to ask for; this also guards the row - 1
    // index below.
    if (row < 1 || row > v.offered.size()) continue;
    const ms::replies::Request request = field == AddButton    ? ms::replies::Request::Add
                                     : field == DropButton ? ms::replies::Request::Drop
                                                           : ms::replies::Request::None;
    // None also stands for fields that aren't request buttons, so these leave here before it could
    // take a request back.
    if (field != AddButton && field != DropButton && field != UndoButton) continue;
    const std::string refused = ms::replies::requestConference(store, board, v.offered[row - 1], request);
    // Read back from the store rather than changed here, so the marks show what it holds, also
    // after a refusal.
    v.pending = ms::replies::pendingRequests(store, board);
    v.status = refused.empty() ? Help : refused;
    window.select(OfferedList);
    window.display();
  }
  window.close();
}

}  // namespace ms::reading
