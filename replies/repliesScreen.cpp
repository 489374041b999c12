#include <vector>

#include "dialogs/dialogs.h"
#include "platform/text/columns.h"
#include "platform/text/text.h"
#include "platform/window/window.h"
#include "replies/replies.h"
#include "replies/replyColors.h"

namespace replies {

namespace {

enum ScreenField { FolderField = 1, ListField, EditButton, DeleteButton, ExportButton, NamesButton, ExitButton };

constexpr uint8_t FrameAttr = 0x71;
constexpr uint8_t BarAttr = 0x1F;

// The list's board, receiver and subject columns on a screen `more` columns
// wider than 80: the subject grows first, then the receiver.
std::vector<int> replyColumns(int more) { return ms::text::grownColumns({9, 20, 36}, {9, 25, 60}, more); }

struct ScreenView {
  store::MailStore& store;
  std::string folder;
  std::vector<store::Reply> list;
  std::vector<std::string> boardIds;
  std::vector<int> columns = replyColumns(0);  // board, receiver and subject
};

std::string heading(const std::vector<int>& columns) {
  return "      " + ms::text::pad("Board", static_cast<size_t>(columns[0])) +
         ms::text::pad("To", static_cast<size_t>(columns[1])) + " Subject";
}

std::string line(const ScreenView& v, size_t n) {
  const store::Reply& r = v.list[n - 1];
  return std::string(r.sent ? " sent " : "      ") + ms::text::pad(v.boardIds[n - 1], static_cast<size_t>(v.columns[0])) +
         ms::text::pad(r.to, static_cast<size_t>(v.columns[1])) + " " +
         ms::text::pad(r.subject, static_cast<size_t>(v.columns[2]));
}

// The folder keeps its place at the top; the list takes the extra rows and
// columns.
ms::WindowDecl screenWindow(ScreenView& v, ms::Extra x) {
  ms::WindowDecl w;
  w.row = 1;
  w.col = 1;
  w.rows += x.rows;
  w.cols += x.cols;
  w.attr = 0x70;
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
  ms::FieldDecl list;
  list.kind = ms::FieldKind::List;
  list.row = 6, list.col = 4, list.width = 74 + x.cols, list.height = 14 + x.rows, list.colors = ListColors;
  list.list = {[&v] { return v.list.size(); }, [&v](size_t n) { return line(v, n); }};
  w.fields = {ms::dataField(ms::FieldKind::Entry, 3, 19, "s58", ms::var(v.folder), EntryColors),
              list,
              ms::buttonField(23 + x.rows, 4, "  &Edit  |", ButtonColors),
              ms::buttonField(23 + x.rows, 16, " &Delete |", ButtonColors, ms::KeyDel),
              ms::buttonField(23 + x.rows, 28, " E&xport |", ButtonColors),
              ms::buttonField(23 + x.rows, 40, " &Names  |", ButtonColors),
              ms::buttonField(23 + x.rows, 69 + x.cols, "  Ex&it  |", ButtonColors, ms::KeyEsc)};
  w.help = {"Enter, Alt+E  read and edit the message highlighted",
            "Del, Alt+D    delete it",
            "Alt+X        export: <bbsid>.rep for each board with unsent",
            "             messages, into the reply folder",
            "Alt+F        the reply folder; blank: the start folder",
            "Alt+N        your name on each board, the sender of its messages",
            "Esc          back to the menu"};
  return w;
}

void reload(ScreenView& v) {
  v.list = v.store.replies();
  v.boardIds.clear();
  for (const store::Reply& r : v.list) {
    auto b = v.store.board(r.board);
    v.boardIds.push_back(b ? b->id : std::string());
  }
}

std::string folderOrStart(const ScreenView& v) {
  const std::string f = ms::text::trim(v.folder);
  return f.empty() ? v.store.folder() : f;
}

void saveFolder(ScreenView& v) {
  store::Settings s = v.store.settings();
  if (s.replyFolder == ms::text::trim(v.folder)) return;
  s.replyFolder = ms::text::trim(v.folder);
  v.store.saveSettings(s);
}

void exportAll(ScreenView& v) {
  saveFolder(v);
  const ExportReport r = exportReplies(v.store, folderOrStart(v), [](const Replacing& packet) {
    return dialogs::yesOrNo(replaceQuestion(packet));
  });
  dialogs::notice(exportSummary(r));
  reload(v);
}

}  // namespace

void repliesScreen(store::MailStore& store) {
  ScreenView v{store, store.settings().replyFolder, {}, {}};
  reload(v);
  ms::WindowDecl decl = screenWindow(v, {0, 0});
  ms::stretch(decl, [&v](ms::Extra x) {
    v.columns = replyColumns(x.cols);
    return screenWindow(v, x);
  });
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
    store::Reply* chosen = row >= 1 && row <= v.list.size() ? &v.list[row - 1] : nullptr;
    if (field == FolderField) {
      saveFolder(v);
    } else if (field == ExportButton) {
      exportAll(v);
    } else if (field == NamesButton) {
      boardNames(store);
    } else if (chosen && (field == DeleteButton || (field == ListField && key == ms::KeyDel))) {
      if (dialogs::yesOrNo({"Delete the message to " + chosen->to + "?", chosen->subject, ""})) {
        store.removeReply(chosen->number);
        reload(v);
      }
    } else if (chosen && (field == EditButton || field == ListField)) {
      editReply(store, *chosen);
      reload(v);
    }
    window.setListRow(ListField, std::min(row, v.list.size()));
    // Back from a button's work (its notice, question or form) the arrows
    // move the list again.
    if (field != FolderField) window.select(ListField);
    window.display();
  }
  window.close();
}

}  // namespace replies
