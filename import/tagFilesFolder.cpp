// Moving the packet dialog to another folder: a sub-directory picked from
// the list, or a folder typed into the Directory field.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "dialogs/dialogs.h"
#include "import/tagFiles.h"
#include "platform/host/host.h"
#include "platform/text/text.h"

namespace ms::import {

namespace {

std::string whyNotEntered(int error) {
  switch (error) {
    case ENOENT: return "There is no such folder";
    case ENOTDIR: return "It is a file, not a folder";
    case EACCES: return "Permission denied";
    default: return std::strerror(error);
  }
}

// "~" at the start stands for the home folder; a relative name is taken
// from the directory shown, which is the current one.
std::string expandHome(const std::string& folder) {
  const char* home = std::getenv("HOME");
  if (!home || !*home || (folder != "~" && !folder.starts_with("~/"))) return folder;
  return home + folder.substr(1);
}

}  // namespace

std::string TagFiles::withSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string TagFiles::openFolder(const std::string& folder) {
  if (!ms::host::changeDirectory(folder)) return whyNotEntered(errno);
  const std::string before = directoryShown_;
  directoryShown_ = withSlash(ms::host::currentDirectory());
  if (refreshLists()) return "";
  directoryShown_ = before;
  ms::host::changeDirectory(before);
  refreshLists();
  return "It cannot be read";
}

// A directory that can't be entered is listed again.
bool TagFiles::enterDirectory() {
  std::string entry;
  if (!dirList.get(window_.listRow(DirectoriesList), entry)) return true;
  return openFolder(directoryShown_ + entry).empty() || refreshLists();
}

// The field keeps a folder that can't be opened, for the user to correct;
// left unedited, it shows the directory shown again.
void TagFiles::openTypedFolder() {
  const std::string folder = expandHome(ms::text::trim(folderTyped));
  if (!window_.changed() || folder.empty()) {
    folderTyped = directoryShown_;
    window_.display(DirectoryField, DirectoryField);
    return;
  }
  if (const std::string why = openFolder(folder); !why.empty()) {
    ms::dialogs::notice({"Cannot open the folder", folder, why});
    window_.select(DirectoryField);
  }
}

}  // namespace ms::import
