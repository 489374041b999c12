// The packet selection dialog's screen and local state: the directory
// shown, its sub-directories and matching files, and the tagged paths.
#pragma once
#include <string>

#include "platform/text/queue.h"
#include "platform/window/window.h"

class TagFiles {
 public:
  enum Field {
    TitleField = 1, MaskField, DirectoryField, DirectoriesList, FilesList, TaggedFilesList,
    TagButton, UntagButton, TagAllButton, UntagAllButton, OkButton, CancelButton,
  };

  explicit TagFiles(ms::Queue<std::string>& result);
  void run();

  char title[64];
  char mask[12];
  std::string directoryShown;  // with a trailing '/'
  ms::Queue<std::string> dirList, fileList, taggedList;

 private:
  // Lists the directory shown; one that can't be listed ends the dialog.
  void refreshLists();
  void enterDirectory();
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
  std::string startingDirectory_;  // with a trailing '/'
  std::string lastMask_;
  bool done_ = false;
  ms::Window window_;
};

ms::WindowDecl tagFilesScreen(TagFiles& dialog);

// Placeholder lines of the Files list.
inline const char* const SearchingLine = "Searching...";
inline const char* const NoMatchLine = "  NO MATCH  ";
