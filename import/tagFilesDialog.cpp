/*
 * Runs the packet selection dialog: a loop accepts a field, acts on it and goes on until
 * leaveSelection sets done_. Paths gather in taggedList and reach the caller's queue only through
 * Ok, while Cancel empties that queue. The dialog changes the process's current directory as the
 * user moves about, so each way out goes through leaveSelection, which restores it.
 */
#include "import/import.h"
#include "import/tagFiles.h"
#include "platform/host/host.h"
#include "platform/text/text.h"

namespace ms::import {

std::string tagPackets(ms::Queue<std::string>& result, const std::string& startFolder) {
  TagFiles dialog(result, startFolder);
  dialog.run();
  return dialog.packetsFolder();
}

TagFiles::TagFiles(ms::Queue<std::string>& result, const std::string& startFolder)
    : result_(result), startFolder_(startFolder), window_(tagFilesScreen(*this)) {
  ms::text::assign(title, ms::text::centre("Tag Files for Processing", sizeof title));
  ms::text::assign(mask, "*.q??");
  startingDirectory_ = withSlash(ms::host::currentDirectory());
  // Set before run() so that there is a directory to list when the start folder is empty or can't
  // be opened.
  directoryShown_ = startingDirectory_;
}

void TagFiles::run() {
  window_.open();
  // openFolder returns the reason for a failure, so an empty string means the folder is open and
  // listed. If the fallback can't be listed either, done_ is set and the loop below is never
  // entered.
  const bool started = !startFolder_.empty() && openFolder(startFolder_).empty();
  if (!started && !refreshLists()) leaveSelection();
  while (!done_) {
    window_.accept();
    const int key = ms::ui::keyCode();
    switch (window_.field()) {
      case MaskField:
        if ((window_.changed() || ms::text::clip(ms::text::view(mask)) != lastMask_) && !refreshLists())
          leaveSelection();
        break;
      case DirectoryField:
        openTypedFolder();
        break;
      case DirectoriesList:
        if (window_.focus() == DirectoriesList && (key == ms::KeyEnter || key == ms::KeyMouseSelect) &&
            !enterDirectory())
          leaveSelection();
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

// The packets' folder is the directory shown when a tagged packet lies in
// it, else the folder of the first one tagged.
void TagFiles::ok() {
  if (taggedList.count() == 0) {
    window_.select(DirectoriesList);
    return;
  }
  result_.free();
  std::string name;
  bool inDirectoryShown = false;
  for (size_t i = 1; i <= taggedList.count(); ++i) {
    result_.append(taggedList[i]);
    inDirectoryShown = inDirectoryShown || nameInDirectoryShown(taggedList[i], name);
  }
  // For a first path "/a/b/x.qwk" the cut after the last slash gives "/a/b/", and the next line
  // makes it "/a/b". The size test keeps the root "/" whole.
  packetsFolder_ = inDirectoryShown ? directoryShown_ : taggedList[1].substr(0, taggedList[1].rfind('/') + 1);
  if (packetsFolder_.size() > 1) packetsFolder_.pop_back();
  // Comes last because it frees taggedList, which the lines above still read.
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

}  // namespace ms::import
