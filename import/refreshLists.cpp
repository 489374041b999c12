/*
 * Rebuilds the dialog's two lists from disk for the directory shown, in two searches: one over all
 * names for sub-directories, one with the mask for files. Only a failure of the first returns
 * false; a mask that finds nothing still counts as listed.
 */
#include <functional>

#include "import/tagFiles.h"
#include "platform/host/host.h"
#include "platform/text/text.h"

namespace ms::import {

bool TagFiles::refreshLists() {
  folderTyped = directoryShown_;
  dirList.free();
  fileList.free();
  window_.setListRow(DirectoriesList, 1);
  window_.setListRow(FilesList, 1);
  if (directoryShown_ != "/") dirList.append("../");

  ms::host::FileFinder finder;
  if (!finder.first(directoryShown_ + "*.*", ms::host::AttrDirectory)) {
    dirList.free();
    window_.display();
    return false;
  }
  do {
    const ms::host::FoundEntry& e = finder.entry();
    if (e.name == "." || e.name == ".." || !e.directory) continue;
    dirList.append(e.name);
  } while (finder.next());
  dirList.sort(std::less<std::string>());

  // Drawn before the search and freed after it, so the placeholder never mixes with file names.
  fileList.append(SearchingLine);
  window_.display();
  ms::ui::refresh();
  fileList.free();

  // Kept so that run() can tell an edited mask from the one listed.
  lastMask_ = ms::text::clip(ms::text::view(mask));
  if (!finder.first(directoryShown_ + lastMask_, ms::host::AttrNormal)) {
    fileList.append(NoMatchLine);
    window_.select(MaskField);
  } else {
    do {
      if (!finder.entry().directory) fileList.append(finder.entry().name);
    } while (finder.next());
    window_.select(FilesList);
    fileList.sort(std::less<std::string>());
  }
  window_.display();
  return true;
}

}  // namespace ms::import
