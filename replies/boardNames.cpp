// The caller's name on each board: what the From of a reply starts with.
#include <vector>

#include "dialogs/dialogs.h"
#include "platform/text/text.h"
#include "platform/window/rowList.h"
#include "platform/window/window.h"
#include "replies/replies.h"
#include "replies/replyColors.h"

namespace ms::replies {

namespace {

// The values follow the order of w.fields in namesWindow, counted from 1.
enum BoxField { BoardList = 1, NameField, SaveButton, CloseButton };

constexpr int Rows = 17, Cols = 64;
constexpr uint8_t BoxAttr = 0x70;
constexpr uint8_t TitleAttr = 0x74;

// Both functions in rows hold this object's address, so a NamesView has to stay where it was made:
// the rows of a copy would still read the first one's boards.
struct NamesView {
  std::vector<ms::store::Board> boards;
  std::string name;
  ms::IndexedList rows{[this] { return boards.size(); },
                       [this](size_t n) {
                         // Rows count from 1 and boards from 0. The widths 8 + 1 + 25 + 26 fill
                         // the 60 columns of the list field, and the heading painted in
                         // namesWindow is spaced to match them.
                         const ms::store::Board& b = boards[n - 1];
                         return ms::text::pad(b.id, 8) + " " + ms::text::pad(b.name, 25) + ms::text::pad(b.userName, 26);
                       }};
};

ms::WindowDecl namesWindow(NamesView& v) {
  ms::WindowDecl w;
  w.rows = Rows;
  w.cols = Cols;
  w.attr = BoxAttr;
  w.paint = {
      {1, 1, "\xDA" + std::string(Cols - 2, '\xC4') + "\xBF", BoxAttr},
      {Rows, 1, "\xC0" + std::string(Cols - 2, '\xC4') + "\xD9", BoxAttr},
      {1, 20, " Your name on each board ", TitleAttr},
      {3, 3, "Board    Name of the board        Your name", BoxAttr},
      {12, 3, "&Name:", BoxAttr, NameField, 0x74},
      {13, 3, "Enter on a board takes its name here to change.", BoxAttr},
  };
  // The sides run from row 2 to row 16; rows 1 and 17 already have their corners.
  for (int row = 2; row < Rows; ++row) {
    w.paint.push_back({row, 1, "\xB3", BoxAttr});
    w.paint.push_back({row, Cols, "\xB3", BoxAttr});
  }
  w.fields = {v.rows.field(4, 3, 60, 7, ListColors), ms::dataField(ms::FieldKind::Entry, 12, 10, "s25", ms::var(v.name), EntryColors),
              ms::buttonField(15, 16, "   &Save   ", ButtonColors),
              ms::buttonField(15, 36, "  &Close  ", ButtonColors, ms::KeyEsc)};
  w.help = {"Enter        take the board's name into Name",
            "Alt+N        Name, your name on the highlighted board",
            "Alt+S        keep the name for that board",
            "Esc          back to the Replies screen"};
  return w;
}

// Keeps the name for the highlighted board; false when it was not kept.
bool saveName(ms::store::MailStore& store, NamesView& v, size_t row) {
  if (row < 1 || row > v.boards.size()) return false;
  const std::string name = ms::text::trim(v.name);
  if (name.empty()) {
    ms::dialogs::notice({"A name can't be blank:", "boards take no message without a sender.", ""});
    return false;
  }
  // The change is made on a copy, so when the store can't write it, v.boards still shows the old
  // name. After a success the boards are read anew and the list shows what was kept.
  ms::store::Board board = v.boards[row - 1];
  board.userName = name;
  if (!store.updateBoard(board)) {
    ms::dialogs::notice({"The name could not be kept.", "The board's file can't be written.", ""});
    return false;
  }
  v.boards = store.boards();
  return true;
}

}  // namespace

void boardNames(ms::store::MailStore& store) {
  NamesView v{store.boards(), {}};
  if (v.boards.empty()) {
    ms::dialogs::notice({"There are no boards yet.", "Each packet imported names its board", "and you on it."});
    return;
  }
  v.name = v.boards.front().userName;
  ms::Window window(namesWindow(v));
  window.open();
  window.select(BoardList);
  window.display();
  // Enter on a board copies its name into Name and moves there; Enter in Name, or Save, keeps it
  // and moves back to the list. Closing is tested before saving, so a name typed but not saved is
  // dropped. When saveName returns false the list is not selected, and the typed text stays in
  // v.name to be changed.
  for (;;) {
    window.accept();
    const int field = window.field();
    if (field == CloseButton || ms::ui::keyCode() == ms::KeyEsc) break;
    const size_t row = window.listRow(BoardList);
    if (field == BoardList && row >= 1 && row <= v.boards.size()) {
      v.name = v.boards[row - 1].userName;
      window.select(NameField);
    } else if ((field == NameField || field == SaveButton) && saveName(store, v, row)) {
      window.select(BoardList);
    }
    window.display();
  }
  window.close();
}

}  // namespace ms::replies
