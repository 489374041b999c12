#include <map>

#include "dialogs/dialogs.h"
#include "platform/records/fileError.h"
#include "platform/text/text.h"
#include "platform/window/scrollingList.h"
#include "reading/reading.h"
#include "reading/readingScreen.h"

namespace reading {

namespace {

enum ListField { LocatorField = 1, CountField, ListField, ReadButton, SearchButton, ExitButton };

using namespace listScreen;
constexpr int LocatorWidth = 30;

struct ListView {
  store::MailStore& store;
  store::ConRecord& record;
  int32_t count = 0;
  std::map<long, std::string> boardNames{};

  const std::string& boardName(long number) {
    auto found = boardNames.find(number);
    if (found != boardNames.end()) return found->second;
    auto board = store.board(number);
    return boardNames[number] = board ? board->name : std::string();
  }
};

ms::WindowDecl listWindow(ListView& v, ms::ScrollingList& list) {
  ms::WindowDecl w;
  w.row = 1;
  w.col = 1;
  w.attr = 0x70;
  w.paint = {
      {1, 1, repeat(29, 0xDB), BarAttr},
      {1, 30, " Conferences ", FrameAttr},
      {1, 43, repeat(38, 0xDB), BarAttr},
      {3, 5, repeat(1, 0x10), 0x70},
      {3, 51, "Conferences:", 0x70},
      {21, 4, "Type a name to find it. Enter reads, Esc goes back, F1 help.", FrameAttr},
  };
  ms::addScreenFrame(w, FrameAttr);
  // The whole key is the locator's, so a search never keeps the tail of
  // the name read last; only its first columns show.
  w.fields = {locatorField(ms::var(v.record.FULLNAME), LocatorWidth, FieldColors),
              displayField(3, 64, "n10", ms::var(v.count), FieldColors),
              list.listField(4, 4, 74, 17, ListColors),
              ms::buttonField(23, 4, "  &Read  |", ButtonColors),
              ms::buttonField(23, 16, " &Search |", ButtonColors),
              ms::buttonField(23, 69, "  E&xit  |", ButtonColors, ms::KeyEsc)};
  w.helpTitle = "Conference keys";
  w.help = {
      "Up, Down, PgUp, PgDn   move through the conferences",
      "Ctrl+PgUp, Ctrl+PgDn   the first or the last one",
      "typing                 find a conference by its name",
      "Enter, Alt+R           read the highlighted conference",
      "Alt+S                  search the messages",
      "Esc, Alt+X             back to the main menu",
  };
  return w;
}

std::string listLine(ListView& v) {
  const store::Conference c = store::MailStore::toConference(v.record);
  std::string line = " " + ms::text::pad(c.name, 36) + " " + ms::text::pad(v.boardName(c.board), 16);
  line += ms::text::format(c.total, "n9") + " " + ms::text::format(c.unread, "n8");
  return ms::text::pad(line, LineWidth);
}

void positionAt(ms::RecordFile& file, store::ConRecord& record, const std::string& name) {
  ms::text::assign(record.FULLNAME, name);
  file.setAtValue(store::CON_BYNAME);
}

}  // namespace

void conferenceList(store::MailStore& store) {
  ms::RecordFile* file = store.conferenceFile();
  if (!file) return;
  ListView v{store, store.conferenceRecord()};
  const store::Settings settings = store.settings();
  std::string startAt;
  if (auto last = store.conference(settings.lastConference)) startAt = last->name;
  for (bool leave = false; !leave;) {
    v.count = static_cast<int32_t>(file->records());
    std::string line(LineWidth, ' ');
    ms::Queue<std::string> display;
    ms::ScrollingList list(line);
    ms::Window window(listWindow(v, list));
    window.open();
    window.select(ListField);
    window.display();
    // The headings sit over the columns of listLine().
    display.append(ms::text::pad(" " + ms::text::pad("Conference", 36) + " " + ms::text::pad("Board", 16) +
                                     ms::text::right("Total", 9) + " " + ms::text::right("Unread", 8),
                                 LineWidth));
    display.append(ms::text::pad(" " + repeat(36, 0xC4) + " " + repeat(16, 0xC4) + " " + repeat(8, 0xC4) +
                                     " " + repeat(8, 0xC4), LineWidth));
    list.start(window, ListField, LocatorField, {false, true});
    bool firstPositioning = true;
    long chosen = 0;
    for (bool done = false; !done;) {
      switch (list.step(display, store::CON_BYNAME, *file)) {
        case ms::ScrollingList::BuildLine:
          line = listLine(v);
          break;
        case ms::ScrollingList::PositionForward:
          if (firstPositioning && !startAt.empty()) positionAt(*file, v.record, startAt);
          else file->set(store::CON_BYNAME);
          firstPositioning = false;
          break;
        case ms::ScrollingList::PositionBackward:
          file->set(store::CON_BYNAME);
          break;
        case ms::ScrollingList::NothingToShow:
          done = leave = true;
          break;
        case ms::ScrollingList::ReadFailed:
          reportDamage("qwk4con");
          break;
        case ms::ScrollingList::FieldCompleted: {
          const int field = window.field();
          const int key = ms::ui::keyCode();
          if (field == ExitButton || key == ms::KeyEsc) {
            done = leave = true;
          } else if (field == ReadButton ||
                     (field == ListField && (key == ms::KeyEnter || key == ms::KeyMouseSelect))) {
            chosen = v.record.NUM;
            done = true;
          } else if (field == SearchButton) {
            done = true;
            chosen = -v.record.NUM;  // the highlighted one is the one a search may keep to
          }
          break;
        }
        default:
          break;
      }
    }
    list.end();
    window.close();
    if (chosen > 0) {
      readConferences(store, chosen);
      // The list comes back on the conference read last.
      if (auto last = store.conference(store.settings().lastConference)) startAt = last->name;
    } else if (chosen < 0) {
      searchMail(store, -chosen);
    }
  }
}

}  // namespace reading
