/*
 * Moves files between the Files list, which holds bare names in the directory shown, and the
 * tagged list, which holds whole paths and so outlasts a change of folder. Tagging puts the
 * directory in front of the name; untagging strips it and puts back only files lying directly in
 * that directory. Rows count from 1, and a find that returns 0 found nothing.
 */
#include <functional>

#include "import/tagFiles.h"
#include "platform/text/text.h"
#include "platform/window/window.h"

namespace ms::import {

namespace {

bool same(const std::string& a, const std::string& b) { return a == b; }

}  // namespace

bool TagFiles::hasNoMatchLine() const { return fileList.find(NoMatchLine, same) != 0; }

void TagFiles::beep(int listField) {
  ms::ui::tone(150, 16);
  window_.select(listField);
}

void TagFiles::addTagged(const std::string& path) {
  // Listing a folder again shows files already tagged, so the same path can arrive twice; it is
  // kept once.
  if (taggedList.find(path, same) == 0) taggedList.insertSorted(path, std::less<std::string>());
}

bool TagFiles::nameInDirectoryShown(const std::string& path, std::string& name) const {
  // With "/a/" shown, "/a/x.qwk" gives "x.qwk" and true. "/a/b/x.qwk" gives false but leaves
  // "b/x.qwk" in name, so name counts only after true.
  if (path.compare(0, directoryShown_.size(), directoryShown_) != 0) return false;
  name = path.substr(directoryShown_.size());
  return name.find('/') == std::string::npos;
}

void TagFiles::putBackFile(const std::string& name) {
  // A file back in the list makes the no-match line untrue.
  if (size_t n = fileList.find(NoMatchLine, same)) fileList.remove(n);
  if (fileList.find(name, same) == 0) fileList.insertSorted(name, std::less<std::string>());
}

void TagFiles::tag() {
  if (hasNoMatchLine()) {
    window_.select(DirectoriesList);
    return;
  }
  const size_t row = window_.listRow(FilesList);
  std::string name;
  if (!fileList.get(row, name)) return beep(FilesList);
  fileList.remove(row);
  addTagged(directoryShown_ + name);
  window_.display(FilesList, TaggedFilesList);
  window_.select(FilesList);
}

void TagFiles::untag() {
  const size_t row = window_.listRow(TaggedFilesList);
  std::string path, name;
  if (!taggedList.get(row, path)) return beep(TaggedFilesList);
  taggedList.remove(row);
  if (nameInDirectoryShown(path, name)) putBackFile(name);
  window_.display(FilesList, TaggedFilesList);
  window_.select(TaggedFilesList);
}

void TagFiles::tagAll() {
  // The no-match line is skipped, or it would be tagged as a path.
  for (size_t i = 1; i <= fileList.count(); ++i)
    if (fileList[i] != NoMatchLine) addTagged(directoryShown_ + fileList[i]);
  fileList.free();
  window_.display(FilesList, TaggedFilesList);
  window_.select(TaggedFilesList);
}

void TagFiles::untagAll() {
  std::string name;
  // Must run before taggedList is freed, as it reads the paths to put back.
  for (size_t i = 1; i <= taggedList.count(); ++i)
    if (nameInDirectoryShown(taggedList[i], name)) putBackFile(name);
  taggedList.free();
  window_.display(FilesList, TaggedFilesList);
  window_.select(FilesList);
}

}  // namespace ms::import
