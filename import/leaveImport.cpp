#include <memory>

#include "import/import.h"
#include "import/importForm.h"
#include "platform/host/host.h"

namespace ms::import {

void ImportForm::leaveImport() {
  if (window.isOpen()) window.close();
  cleanUpWorkDir();
}

// A decompressor may leave what the file search does not see (hidden
// files, sub-directories, links); the work directory goes with all of it,
// a link as a link.
void removeWorkDir(const std::string& startFolder, const std::string& workDir) {
  ms::host::changeDirectory(startFolder);
  ms::host::removeTree(workDir);
}

void ImportForm::cleanUpWorkDir() {
  if (exitCleanUp_) *exitCleanUp_ = false;
  removeWorkDir(store_.folder(), workDir_);
}

// A data file that can't be made ends the program in the middle of a run;
// the unpacked packet goes then too.
void ImportForm::removeWorkDirAtExit() {
  exitCleanUp_ = std::make_shared<bool>(true);
  ms::host::atProgramExit([armed = exitCleanUp_, folder = store_.folder(), dir = workDir_] {
    if (*armed) removeWorkDir(folder, dir);
  });
}

}  // namespace ms::import
