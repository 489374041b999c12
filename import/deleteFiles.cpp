/*
 * Deletes the files in one directory that match a mask. It enters the directory, works there by
 * full path, and goes back to where it was before returning the result.
 */
#include "import/import.h"
#include "platform/host/host.h"
#include "platform/text/text.h"

namespace ms::import {

namespace {
constexpr long DirectoryNotEntered = -999;
}

long deleteFiles(const std::string& directory, const std::string& mask) {
  const std::string remembered = ms::host::currentDirectory();
  std::string dir = ms::text::clip(directory);
  // A lone "/" stays, since an empty name would mean the current directory.
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  long deleted = 0, failed = 0;
  // Never through a link: what it points to is not ours to delete.
  bool entered = dir.empty() || ms::host::enterPlainFolder(dir);
  if (entered) {
    // Read after entering, so a relative directory still gives full paths.
    const std::string here = ms::host::currentDirectory();
    const std::string folder = here == "/" ? here : here + "/";
    const std::string clippedMask = ms::text::clip(mask);
    ms::host::FileFinder finder;
    for (bool found = finder.first(folder + (clippedMask.empty() ? "*.*" : clippedMask),
                                   ms::host::AttrNormal);
         found; found = finder.next()) {
      if (finder.entry().directory) continue;
      if (ms::host::deleteFile(folder + finder.entry().name))
        ++deleted;
      else
        ++failed;
    }
  }
  ms::host::changeDirectory(remembered);
  if (!entered) return DirectoryNotEntered;
  // Failures hide the successes: 5 deleted and 2 failed gives -2.
  return failed > 0 ? -failed : deleted;
}

}  // namespace ms::import
