#include "import/import.h"
#include "import/tagFiles.h"
#include "platform/host/host.h"
#include "platform/text/text.h"

namespace {

std::string withSlash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace

void TagFilesScreen(ms::Queue<std::string>& result) {
  TagFiles dialog(result);
  dialog.run();
}

TagFiles::TagFiles(ms::Queue<std::string>& result)
    : result_(result), window_(tagFilesScreen(*this)) {
  ms::text::assign(title, ms::text::centre("Tag Files for Processing", sizeof title));
  ms::text::assign(mask, "*.q??");
  startingDirectory_ = withSlash(ms::host::currentDirectory());
  directoryShown = startingDirectory_;
}

void TagFiles::run() {
  window_.open();
  RefreshLists();
  while (!done_) {
    window_.accept();
    const int key = ms::ui::keyCode();
    switch (window_.field()) {
      case MaskField:
        if (window_.changed() || ms::text::clip(ms::text::view(mask)) != lastMask_) RefreshLists();
        break;
      case DirectoriesList:
        if (window_.focus() == DirectoriesList && (key == ms::KeyEnter || key == ms::KeyMouseSelect)) {
          enterDirectory();
          RefreshLists();
        }
        break;
      case FilesList:
        pickedFromList(TagButton);
        break;
      case TaggedList_:
        pickedFromList(UntagButton);
        break;
      case TagButton: tag(); break;
      case UntagButton: untag(); break;
      case TagAllButton: tagAll(); break;
      case UntagAllButton: untagAll(); break;
      case OkButton: ok(); break;
      case CancelButton:
        result_.free();
        LeaveSelection();
        break;
      default:
        break;
    }
  }
}

// Enter on a list moves to its button; a double click or the space bar
// presses it as well.
void TagFiles::pickedFromList(int button) {
  const int key = ms::ui::keyCode();
  if (key == ms::KeyMouseSelect || key == ' ') {
    window_.select(button);
    ms::ui::pressKey(ms::KeyEnter);
  } else if (key == ms::KeyEnter) {
    window_.select(button);
  }
}

void TagFiles::enterDirectory() {
  std::string entry;
  if (!DirList.get(window_.listRow(DirectoriesList), entry)) return;
  std::string target = directoryShown + entry;
  if (target.size() > 1 && target.back() == '/') target.pop_back();
  ms::host::changeDirectory(target);  // a directory that can't be entered is listed again
  directoryShown = withSlash(ms::host::currentDirectory());
}

void TagFiles::ok() {
  if (TaggedList.count() == 0) {
    window_.select(DirectoriesList);
    return;
  }
  result_.free();
  for (size_t i = 1; i <= TaggedList.count(); ++i) result_.append(TaggedList[i]);
  LeaveSelection();
}

void TagFiles::LeaveSelection() {
  std::string start = startingDirectory_;
  if (start.size() > 1) start.pop_back();
  ms::host::changeDirectory(start);
  DirList.free();
  FileList.free();
  TaggedList.free();
  window_.close();
  done_ = true;
}
