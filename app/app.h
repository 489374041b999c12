// The application shell: the start folder and the main screen.
#pragma once
#include <string>

namespace ms::store {
class MailStore;
}

namespace ms::app {

// The folder the program started in, which holds the data files, and its
// work folder for unpacking.
struct StartFolders {
  std::string dir;       // without a trailing '/' unless it is the root; "" when unknown
  std::string dirSlash;  // with one
  std::string workDir;   // dirSlash + "WORK$DIR"
};
StartFolders startFolders(const std::string& currentDirectory);

// The main screen and its menu, until Exit.
void mainScreen();

// The Settings screen, until Ok (which keeps the settings) or Esc.
void settingsScreen(ms::store::MailStore& store);

}  // namespace ms::app
