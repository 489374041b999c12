#include <functional>

#include "import/tagFiles.h"
#include "platform/host/host.h"
#include "platform/text/text.h"

void TagFiles::RefreshLists() {
  DirList.free();
  FileList.free();
  window_.setListRow(DirectoriesList, 1);
  window_.setListRow(FilesList, 1);
  if (directoryShown != "/") DirList.append("../");

  ms::host::FileFinder finder;
  if (!finder.first(directoryShown + "*.*", ms::host::AttrDirectory)) {
    DirList.free();
    window_.display();
    LeaveSelection();
    return;
  }
  do {
    const ms::host::FoundEntry& e = finder.entry();
    if (e.name == "." || e.name == ".." || !e.directory) continue;
    DirList.append(e.name);
  } while (finder.next());
  DirList.sort(std::less<std::string>());

  FileList.append(SearchingLine);
  window_.display();
  ms::ui::refresh();
  FileList.free();

  lastMask_ = ms::text::clip(ms::text::view(mask));
  if (!finder.first(directoryShown + lastMask_, ms::host::AttrNormal)) {
    FileList.append(NoMatchLine);
    window_.select(MaskField);
  } else {
    do {
      if (!finder.entry().directory) FileList.append(finder.entry().name);
    } while (finder.next());
    window_.select(FilesList);
    FileList.sort(std::less<std::string>());
  }
  window_.display();
}
