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

void tagPackets(ms::Queue<std::string>& result) {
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
  refreshLists();
  while (!done_) {
    window_.accept();
    const int key = ms::ui::keyCode();
    switch (window_.field()) {
      case MaskField:
        if (window_.changed() || ms::text::clip(ms::text::view(mask)) != lastMask_) refreshLists();
        break;
      case DirectoriesList:
        if (window_.focus() == DirectoriesList && (key == ms::KeyEnter || key == ms::KeyMouseSelect)) {
          enterDirectory();
          refreshLists();
        }
        break;
      case FilesList:
        if (pickedFromList(TagButton)) tag();
        break;
      case TaggedFilesList:
        if (pickedFromList(UntagButton)) untag();
        break;
      case TagButton: tag(); break;
      case UntagButton: untag(); break;
      case TagAllButton: tagAll(); break;
      case UntagAllButton: untagAll(); break;
      case OkButton: ok(); break;
      case CancelButton:
        result_.free();
        leaveSelection();
        break;
      default:
        break;
    }
  }
}

// Enter on a list moves to its button; a double click or the space bar
// presses it as well (true).
bool TagFiles::pickedFromList(int button) {
  const int key = ms::ui::keyCode();
  if (key != ms::KeyMouseSelect && key != ' ' && key != ms::KeyEnter) return false;
  window_.select(button);
  return key != ms::KeyEnter;
}

void TagFiles::enterDirectory() {
  std::string entry;
  if (!dirList.get(window_.listRow(DirectoriesList), entry)) return;
  std::string target = directoryShown + entry;
  if (target.size() > 1 && target.back() == '/') target.pop_back();
  ms::host::changeDirectory(target);  // a directory that can't be entered is listed again
  directoryShown = withSlash(ms::host::currentDirectory());
}

void TagFiles::ok() {
  if (taggedList.count() == 0) {
    window_.select(DirectoriesList);
    return;
  }
  result_.free();
  for (size_t i = 1; i <= taggedList.count(); ++i) result_.append(taggedList[i]);
  leaveSelection();
}

void TagFiles::leaveSelection() {
  std::string start = startingDirectory_;
  if (start.size() > 1) start.pop_back();
  ms::host::changeDirectory(start);
  dirList.free();
  fileList.free();
  taggedList.free();
  window_.close();
  done_ = true;
}
