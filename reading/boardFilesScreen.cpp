// What a board sent besides mail: its screens, bulletins and new-files
// list, listed for one board; Enter shows one as the board drew it.
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "platform/screen/ansiCanvas.h"
#include "platform/text/softWrap.h"
#include "platform/text/text.h"
#include "platform/window/rowList.h"
#include "platform/window/window.h"
#include "reading/reading.h"
#include "reading/readingScreen.h"

namespace ms::reading {

namespace {

using namespace listScreen;

// The numbers are one-based positions in the window's `fields`, so the order here and the order in
// `w.fields` must change together.
enum FilesField { FilesList = 1, ShowButton, ExitButton };
enum ViewerFieldNumber { ViewerField = 1 };

constexpr int ArtColumns = 80;  // the canvas boards draw their screens for
constexpr int TextColumns = 78;
constexpr uint8_t ScreenAttr = 0x07;

const char* kindName(ms::store::BoardFile::Kind kind) {
  switch (kind) {
    case ms::store::BoardFile::Kind::Welcome: return "Welcome";
    case ms::store::BoardFile::Kind::News: return "News";
    case ms::store::BoardFile::Kind::Goodbye: return "Goodbye";
    case ms::store::BoardFile::Kind::Bulletin: return "Bulletin";
    case ms::store::BoardFile::Kind::NewFiles: return "New files";
    // These two kinds have no name to show: they leave the switch and get the same empty text as a
    // value outside the enum.
    case ms::store::BoardFile::Kind::Offered:
    case ms::store::BoardFile::Kind::DoorId: break;
  }
  return "";
}

void openOn(ms::Window& window, int field) {
  window.open();
  window.select(field);
  window.display();
}

ms::CellRows rendered(const std::string& text) {
  // Art is rendered on 80 columns, two more than the viewer shows, so its right edge is reached
  // with Left and Right. Other text is split into lines first and rendered to the viewer's own 78.
  if (ms::isArt(text)) return ms::renderArt(text, ArtColumns, ScreenAttr);
  return ms::renderAnsi(ms::text::splitLines(text), TextColumns, ScreenAttr);
}

// The file on the whole screen below a title bar, until Esc.
void showFile(const std::string& title, const ms::store::BoardFile& file) {
  // The viewer field keeps a pointer to these cells, so they must outlive the window that shows
  // them.
  const ms::CellRows cells = rendered(file.text);
  ms::WindowDecl w;
  w.row = 1;
  w.col = 1;
  w.attr = ScreenAttr;
  titleBar(w, title + ": " + file.name);
  ms::FieldDecl viewer;
  viewer.kind = ms::FieldKind::Viewer;
  viewer.row = 2, viewer.col = 2, viewer.width = TextColumns, viewer.height = 23;
  viewer.cells = &cells;
  viewer.colors = {ScreenAttr, ScreenAttr, ScreenAttr, ScreenAttr, ScreenAttr};
  w.fields = {viewer};
  w.helpTitle = "Board file keys";
  w.help = {"Up, Down, PgUp, PgDn   scroll", "Left, Right            art wider than the screen",
            "Esc                    back to the list"};
  ms::Window window(w);
  openOn(window, ViewerField);
  // A cycle that ends for another reason than Esc just starts the next one.
  do window.accept();
  while (ms::ui::keyCode() != ms::KeyEsc);
  window.close();
}

std::string fileLine(const ms::store::BoardFile& f) {
  // Padding the kind to 12 lines the names up: "News" gets eight blanks after it, "Welcome" five.
  return ms::text::pad("  " + ms::text::pad(kindName(f.kind), 12) + f.name, LineWidth);
}

}  // namespace

void boardFilesScreen(ms::store::MailStore& store, long board) {
  std::vector<ms::store::BoardFile> files = store.boardFiles().list(board);
  // This rests on the declaration order of Kind: whatever is declared after NewFiles is dropped.
  // It runs before the test for an empty list, so a board with nothing but such files gets the
  // notice instead of an empty window.
  std::erase_if(files, [](const ms::store::BoardFile& f) { return f.kind > ms::store::BoardFile::Kind::NewFiles; });
  const auto found = store.board(board);
  const std::string boardName = found ? found->name : std::string("the board");
  if (files.empty()) {
    ms::dialogs::notice({boardName + " sent nothing", "besides mail in the packets imported", "since this version."});
    return;
  }
  ms::WindowDecl w;
  w.row = 1;
  w.col = 1;
  w.attr = 0x70;
  titleBar(w, "From " + boardName);
  w.paint.push_back({21, 4, "Enter shows the highlighted one. Esc goes back, F1 help.", FrameAttr});
  ms::addScreenFrame(w, FrameAttr);
  // Both functions hold `files` by reference and are asked for rows counted from 1, hence the n -
  // 1. The vector must stay as it is while the window is open.
  ms::IndexedList rows{[&files] { return files.size(); }, [&files](size_t n) { return fileLine(files[n - 1]); }};
  w.fields = {rows.field(3, 4, static_cast<int>(LineWidth), 17, ListColors), ms::buttonField(23, 4, "  &Show  |", ButtonColors),
              ms::buttonField(23, 69, "  E&xit  |", ButtonColors, ms::KeyEsc)};
  w.helpTitle = "Board file keys";
  w.help = {"Up, Down, PgUp, PgDn   move through the files", "Enter, Alt+S           show the highlighted one",
            "Esc, Alt+X             back to the conferences"};
  ms::Window window(w);
  openOn(window, FilesList);
  for (;;) {
    window.accept();
    const int field = window.field(), key = ms::ui::keyCode();
    if (field == ExitButton || key == ms::KeyEsc) break;
    // The list field can complete on other keys too; only Enter or a mouse selection counts as a
    // choice there, while the Show button counts however it was pressed.
    const bool show = field == ShowButton || (field == FilesList && (key == ms::KeyEnter || key == ms::KeyMouseSelect));
    const size_t row = window.listRow(FilesList);
    // The range test guards the index row - 1, which for row 0 would wrap round to a huge number.
    if (show && row >= 1 && row <= files.size()) {
      showFile(boardName, files[row - 1]);
      window.display();
    }
  }
  window.close();
}

}  // namespace ms::reading
