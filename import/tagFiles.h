// The packet selection dialog's screen and local state: the directory
// shown, its sub-directories and matching files, and the tagged paths.
#pragma once
#include <string>

#include "platform/text/queue.h"
#include "platform/window/rowList.h"
#include "platform/window/window.h"

namespace ms::import {

class TagFiles {
 public:
  enum Field {
    TitleField = 1, MaskField, DirectoryField, DirectoriesList, FilesList, TaggedFilesList,
    TagButton, UntagButton, TagAllButton, UntagAllButton, OkButton, CancelButton,
  };

  // Opens in `startFolder` when it can be listed, else in the current
  // directory, to which it returns when it ends.
  TagFiles(ms::Queue<std::string>& result, const std::string& startFolder);
  void run();
  // After Ok: the folder the tagged packets came from; else empty.
  const std::string& packetsFolder() const { return packetsFolder_; }

  char title[64];
  char mask[12];
  std::string folderTyped;  // the Directory field: the directory shown, or a folder to open
  ms::Queue<std::string> dirList, fileList, taggedList;
  ms::IndexedList dirRows{dirList}, fileRows{fileList}, taggedRows{taggedList};

 private:
  // A directory as the dialog keeps it: with a trailing '/'.
  static std::string withSlash(std::string dir);
  // Lists the directory shown: false when it can't be listed.
  bool refreshLists();
  // Moves to `folder` and lists it: why it can't, or empty. A folder that
  // can't be listed leaves the directory shown as it was.
  std::string openFolder(const std::string& folder);
  // False when nothing can be listed any more.
  bool enterDirectory();
  void openTypedFolder();
  void tag();
  void untag();
  void tagAll();
  void untagAll();
  void ok();
  void leaveSelection();
  void beep(int listField);
  bool hasNoMatchLine() const;
  // The file name of a tagged path that lies directly in the directory shown.
  bool nameInDirectoryShown(const std::string& path, std::string& name) const;
  void putBackFile(const std::string& name);
  void addTagged(const std::string& path);
  bool pickedFromList(int button);

  ms::Queue<std::string>& result_;
  const std::string startFolder_;
  std::string startingDirectory_;  // with a trailing '/'
  std::string directoryShown_;     // with a trailing '/'
  std::string lastMask_;
  std::string packetsFolder_;
  bool done_ = false;
  ms::Window window_;
};

ms::WindowDecl tagFilesScreen(TagFiles& dialog);

// Placeholder lines of the Files list.
inline const char* const SearchingLine = "Searching...";
inline const char* const NoMatchLine = "  NO MATCH  ";

}  // namespace ms::import
