#include <functional>

#include "import/tagFiles.h"
#include "platform/text/text.h"
#include "platform/window/window.h"

namespace {

bool same(const std::string& a, const std::string& b) { return a == b; }

}  // namespace

bool TagFiles::hasNoMatchLine() const { return FileList.find(NoMatchLine, same) != 0; }

void TagFiles::beep(int listField) {
  ms::ui::tone(150, 16);
  window_.select(listField);
}

void TagFiles::addTagged(const std::string& path) {
  if (TaggedList.find(path, same) == 0) TaggedList.insertSorted(path, std::less<std::string>());
}

bool TagFiles::nameInDirectoryShown(const std::string& path, std::string& name) const {
  if (path.compare(0, directoryShown.size(), directoryShown) != 0) return false;
  name = path.substr(directoryShown.size());
  return name.find('/') == std::string::npos;
}

void TagFiles::putBackFile(const std::string& name) {
  // A file back in the list makes the no-match line untrue.
  if (size_t n = FileList.find(NoMatchLine, same)) FileList.remove(n);
  if (FileList.find(name, same) == 0) FileList.insertSorted(name, std::less<std::string>());
}

void TagFiles::tag() {
  if (hasNoMatchLine()) {
    window_.select(DirectoriesList);
    return;
  }
  const size_t row = window_.listRow(FilesList);
  std::string name;
  if (!FileList.get(row, name)) return beep(FilesList);
  FileList.remove(row);
  addTagged(directoryShown + name);
  window_.display(FilesList, TaggedList_);
  window_.select(FilesList);
}

void TagFiles::untag() {
  const size_t row = window_.listRow(TaggedList_);
  std::string path, name;
  if (!TaggedList.get(row, path)) return beep(TaggedList_);
  TaggedList.remove(row);
  if (nameInDirectoryShown(path, name)) putBackFile(name);
  window_.display(FilesList, TaggedList_);
  window_.select(TaggedList_);
}

void TagFiles::tagAll() {
  for (size_t i = 1; i <= FileList.count(); ++i)
    if (FileList[i] != NoMatchLine) addTagged(directoryShown + FileList[i]);
  FileList.free();
  window_.display(FilesList, TaggedList_);
  window_.select(TaggedList_);
}

void TagFiles::untagAll() {
  std::string name;
  for (size_t i = 1; i <= TaggedList.count(); ++i)
    if (nameInDirectoryShown(TaggedList[i], name)) putBackFile(name);
  TaggedList.free();
  window_.display(FilesList, TaggedList_);
  window_.select(FilesList);
}
