#include <optional>
#include <string>

#include "app/app.h"
#include "dialogs/dialogs.h"
#include "import/import.h"
#include "platform/host/host.h"
#include "platform/text/text.h"
#include "platform/window/window.h"
#include "reading/reading.h"
#include "replies/replies.h"
#include "store/fileOpening.h"
#include "store/mailStore.h"

namespace ms::app {

namespace {

enum MenuItem {
  ReadItem = -1,
  ImportItem = -2,
  SearchItem = -3,
  TaggedItem = -4,
  RepliesItem = -5,
  SettingsItem = -6,
  ExitItem = -7,
};

constexpr uint8_t BackgroundAttr = 0x70;

ms::WindowDecl backgroundScreen() {
  ms::WindowDecl d;
  d.row = 1;
  d.col = 1;
  d.growth = ms::Growth::Stretch;  // the background fills the terminal
  d.attr = BackgroundAttr;
  d.paint = {{4, 8, "Mailsift version 1.0", BackgroundAttr},
             {6, 8, "This program imports messages in QWK packets into its own store.", BackgroundAttr}};
  d.help = {
      "R  Read: the list of conferences, then their messages",
      "I  Import: bring in QWK packets",
      "S  Search: find messages by their words",
      "G  Tagged: the messages you tagged, to read and print",
      "P  Replies: the messages you wrote, and reply packets",
      "T  Settings: the read marks, import and reply folder",
      "X  Exit (Esc does the same)",
      "Left, Right, Enter  move along the menu bar and choose",
  };
  return d;
}

ms::MenuDecl menuBar() {
  ms::MenuDecl m;
  m.items = {"Read", "Import", "Search", "Ta&gged", "Re&plies", "Se&ttings", "E&xit"};
  m.bar = {0x31, 0x07, 0x38, 0x3E, 0x0E};
  return m;
}

}  // namespace

StartFolders startFolders(const std::string& currentDirectory) {
  StartFolders f;
  f.dir = ms::text::clip(currentDirectory);
  if (f.dir.empty()) {
    // No path known: names relative to wherever the process is.
  } else if (f.dir.size() == 1) {
    f.dirSlash = f.dir;  // the root
  } else if (f.dir.back() == '/') {
    f.dirSlash = f.dir;
    f.dir.pop_back();
  } else {
    f.dirSlash = f.dir + "/";
  }
  f.workDir = f.dirSlash + "WORK$DIR";
  return f;
}

namespace {

void readMail(ms::store::MailStore& store) {
  if (store.conferences().empty()) {
    ms::dialogs::notice({"There is no mail yet.", "Choose Import to bring in QWK packets;",
                     "then Read lists their conferences."});
    return;
  }
  ms::reading::conferenceList(store);
}

}  // namespace

void mainScreen() {
  ms::Window background(backgroundScreen());
  const ms::MenuDecl menu = menuBar();
  background.open();
  const StartFolders folders = startFolders(ms::host::currentDirectory());
  ms::dialogs::OpeningDialogs notices;
  ms::store::MailStore store(folders.dirSlash, ms::store::policyOpener(notices));
  store.settings();
  // An import ended by a signal or a kill leaves its unpacked packet; the
  // settings file is ours alone now (a second instance has stopped above),
  // so the folder is no other run's.
  ms::host::removeTree(folders.workDir);
  // A run that a full disk or a kill stopped left its counts to be taken.
  ms::import::recountConferences(store);
  // Imports leave the full-text index behind; waits for keys catch it up.
  ms::ui::setIdleWork([&store] { return store.indexText(); });
  ms::ui::openMenu(menu);
  int remembered = 0;
  for (;;) {
    if (remembered != 0) {
      ms::ui::selectMenuItem(remembered);
      remembered = 0;
    }
    background.display();
    background.accept();
    // Esc on the menu is Exit.
    const int chosen = ms::ui::keyCode() == ms::KeyEsc ? ExitItem : background.field();
    if (chosen < 0) remembered = chosen;
    ms::ui::closeMenu();
    if (chosen == ExitItem) break;
    if (chosen == ReadItem) {
      readMail(store);
    } else if (chosen == SearchItem) {
      ms::reading::searchMail(store, 0);
    } else if (chosen == TaggedItem) {
      ms::reading::taggedList(store);
    } else if (chosen == RepliesItem) {
      ms::replies::repliesScreen(store);
    } else if (chosen == SettingsItem) {
      settingsScreen(store);
    } else if (chosen == ImportItem) {
      background.close();
      ms::import::importPackets(store, folders.workDir);
      background.open();
    }
    ms::ui::openMenu(menu);
  }
  if (ms::ui::menuOpen()) ms::ui::closeMenu();
  ms::ui::setIdleWork({});
  background.close();
}

}  // namespace ms::app
