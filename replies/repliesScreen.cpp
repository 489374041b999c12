/*
 * Shows the written messages in a list and runs what the user chooses to do with them.
 * repliesScreen owns a ScreenView, which the window is bound to, and loops: it waits for a field
 * or key, does the work, and draws again. Whatever changes the messages ends with reload, which
 * reads the store afresh. Exporting goes through exportAll, which supplies the question and the
 * notice that exportReplies leaves to its caller.
 */
#include <vector>

#include "dialogs/dialogs.h"
#include "platform/text/columns.h"
#include "platform/text/text.h"
#include "platform/window/rowList.h"
#include "platform/window/window.h"
#include "replies/replies.h"
#include "replies/replyColors.h"

namespace ms::replies {

namespace {

// Numbered from 1 in the order of w.fields in screenWindow; a field added or moved there must be
// added or moved here too.
enum ScreenField { FolderField = 1, ListField, EditButton, DeleteButton, ExportButton, NamesButton, TaglinesButton, ExitButton };

constexpr uint8_t FrameAttr = 0x71;
constexpr uint8_t BarAttr = 0x1F;

// The list's board, conference, receiver and subject columns on a screen
// `more` columns wider than 80: the subject grows first, then the receiver.
std::vector<int> replyColumns(int more) { return ms::text::grownColumns({8, 15, 18, 24}, {8, 40, 25, 60}, more); }

struct ScreenView;
// Declared ahead because the list inside ScreenView calls it for each row's text.
std::string line(const ScreenView& v, size_t n);

// What the window shows and edits. The functions in `rows` hold `this`, so a copied or moved view
// would still list the rows of the first one; it must stay where it was made.
struct ScreenView {
  ms::store::MailStore& store;
  std::string folder;
  std::vector<ms::store::Reply> list{};
  // Parallel to `list`: entry i belongs to list[i]. reload fills all three together.
  std::vector<std::string> boardIds{}, conferenceNames{};
  std::vector<int> columns = replyColumns(0);  // board, conference, receiver and subject
  // Its highlight stays lit while a button has the focus, as on the other lists.
  ms::IndexedList rows{[this] { return list.size(); }, [this](size_t n) { return line(*this, n); },
                       {ms::RowList::Paging::ByRows, false, false}};
};

// The six blanks stand above the " sent " mark that line puts before each row, so both must stay
// equally wide.
std::string heading(const std::vector<int>& columns) {
  return "      " + ms::text::pad("Board", static_cast<size_t>(columns[0])) + " " +
         ms::text::pad("Conference", static_cast<size_t>(columns[1])) + " " +
         ms::text::pad("To", static_cast<size_t>(columns[2])) + " Subject";
}

// Rows count from 1, so row n is list[n - 1]; n must lie between 1 and the size of the list.
std::string line(const ScreenView& v, size_t n) {
  const ms::store::Reply& r = v.list[n - 1];
  auto col = [&v](const std::string& s, size_t i) { return ms::text::pad(s, static_cast<size_t>(v.columns[i])); };
  return std::string(r.sent ? " sent " : "      ") + col(v.boardIds[n - 1], 0) + " " +
         col(v.conferenceNames[n - 1], 1) + " " + col(r.to, 2) + " " + col(r.subject, 3);
}

// The folder keeps its place at the top; the list takes the extra rows and
// columns.
ms::WindowDecl screenWindow(ScreenView& v, ms::Extra x) {
  ms::WindowDecl w = ms::screenAt(x);
  // The title moves right by half the extra columns, and the bars fill what is left. On 80 columns
  // the left bar takes 1 to 33, the nine characters of the title 34 to 42, and the right bar 43 to
  // 80.
  const int title = 34 + x.cols / 2;
  w.paint = {
      {1, 1, std::string(static_cast<size_t>(title - 1), '\xDB'), BarAttr},
      {1, title, " Replies ", FrameAttr},
      {1, title + 9, std::string(static_cast<size_t>(w.cols - title - 8), '\xDB'), BarAttr},
      {3, 4, "Reply &folder:", 0x70, FolderField, 0x74},
      {5, 4, heading(v.columns), FrameAttr},
      {21 + x.rows, 4, "Enter edits, Del deletes, Alt+X exports the unsent; F1 help.", FrameAttr},
  };
  ms::addScreenFrame(w, FrameAttr);
  w.fields = {ms::dataField(ms::FieldKind::Entry, 3, 19, "s58", ms::var(v.folder), EntryColors),
              v.rows.field(6, 4, 74 + x.cols, 14 + x.rows, ListColors),
              ms::buttonField(23 + x.rows, 4, "  &Edit  |", ButtonColors),
              ms::buttonField(23 + x.rows, 16, " &Delete |", ButtonColors, ms::KeyDel),
              ms::buttonField(23 + x.rows, 28, " E&xport |", ButtonColors),
              ms::buttonField(23 + x.rows, 40, " &Names  |", ButtonColors),
              ms::buttonField(23 + x.rows, 52, "&Taglines|", ButtonColors),
              ms::buttonField(23 + x.rows, 69 + x.cols, "  Ex&it  |", ButtonColors, ms::KeyEsc)};
  w.help = {"Enter, Alt+E  read and edit the message highlighted",
            "Del, Alt+D    delete it",
            "Alt+X        export: <bbsid>.rep for each board with unsent",
            "             messages, into the reply folder",
            "Alt+F        the reply folder; blank: the start folder",
            "Alt+N        your name on each board, the sender of its messages",
            "Alt+T        the taglines, one a line, put under new messages",
            "Esc          back to the menu"};
  return w;
}

// Replaces the list, so a pointer or reference to one of its messages is invalid afterwards. A
// board or conference the store no longer knows shows as blank, which keeps the three vectors the
// same length.
void reload(ScreenView& v) {
  v.list = v.store.replies();
  v.boardIds.clear();
  v.conferenceNames.clear();
  for (const ms::store::Reply& r : v.list) {
    auto b = v.store.board(r.board);
    v.boardIds.push_back(b ? b->id : std::string());
    auto c = v.store.conference(r.conference);
    v.conferenceNames.push_back(c ? c->name : std::string());
  }
}

// A blank field, or one with only spaces, means the store's own folder.
std::string folderOrStart(const ScreenView& v) {
  const std::string f = ms::text::trim(v.folder);
  return f.empty() ? v.store.folder() : f;
}

void saveFolder(ScreenView& v) {
  // The settings are read anew and only the folder is changed, so the others are written back as
  // they stand. An unchanged folder writes nothing.
  ms::store::Settings s = v.store.settings();
  if (s.replyFolder == ms::text::trim(v.folder)) return;
  s.replyFolder = ms::text::trim(v.folder);
  v.store.saveSettings(s);
}

void exportAll(ScreenView& v) {
  // The folder is saved first, as the export may be chosen straight after typing it. The reload at
  // the end brings in the new sent marks.
  saveFolder(v);
  const ExportReport r = exportReplies(v.store, folderOrStart(v), [](const Replacing& packet) {
    return ms::dialogs::yesOrNo(replaceQuestion(packet));
  });
  ms::dialogs::notice(exportSummary(r));
  reload(v);
}

}  // namespace

void repliesScreen(ms::store::MailStore& store) {
  ScreenView v{store, store.settings().replyFolder};
  reload(v);
  ms::WindowDecl decl = screenWindow(v, {0, 0});
  ms::stretch(decl, [&v](ms::Extra x) {
    // The columns are set before the window is built, since both its heading and the rows drawn
    // later take their widths from them.
    v.columns = replyColumns(x.cols);
    return screenWindow(v, x);
  });
  // The window is bound to v.folder and v.rows, so `v` is declared before it and outlives it.
  ms::Window window(std::move(decl));
  window.open();
  window.select(ListField);
  window.display();
  for (;;) {
    window.accept();
    const int field = window.field();
    const int key = ms::ui::keyCode();
    if (field == ExitButton || key == ms::KeyEsc) break;
    const size_t row = window.listRow(ListField);
    // Null when no row is highlighted, as in an empty list; the branches for deleting and editing
    // then do nothing.
    ms::store::Reply* chosen = row >= 1 && row <= v.list.size() ? &v.list[row - 1] : nullptr;
    if (field == FolderField) {
      saveFolder(v);
    } else if (field == ExportButton) {
      exportAll(v);
    } else if (field == NamesButton) {
      boardNames(store);
    } else if (field == TaglinesButton) {
      // Del counts only while the list has the focus, whereas the button works by its field alone.
      // This test must come before the one for editing, which would take any key in the list.
      editTaglines(store);
    } else if (chosen && (field == DeleteButton || (field == ListField && key == ms::KeyDel))) {
      if (ms::dialogs::yesOrNo({"Delete the message to " + chosen->to + "?", chosen->subject, ""})) {
        store.removeReply(chosen->number);
        // `chosen` points into the list just replaced and can't be used from here on.
        reload(v);
      }
    } else if (chosen && (field == EditButton || field == ListField)) {
      editReply(store, *chosen);
      // Done whether the draft was saved or not. An edited message that had been sent shows as
      // unsent again.
      reload(v);
    }
    // After a deletion the highlight stays on the same row, or goes to the new last one: on row 5
    // of 5 it moves to 4, and in an emptied list to 0.
    window.setListRow(ListField, std::min(row, v.list.size()));
    // Back from a button's work (its notice, question or form) the arrows
    // move the list again.
    if (field != FolderField) window.select(ListField);
    window.display();
  }
  window.close();
}

}  // namespace ms::replies
