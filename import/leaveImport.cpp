#include <filesystem>
#include <system_error>

#include "import/import.h"
#include "import/importForm.h"
#include "platform/host/host.h"

void ImportForm::LeaveImport() {
  if (window.isOpen()) window.close();
  CleanUpWorkDir();
}

namespace {

// A decompressor may leave what the file search does not see (hidden
// files, sub-directories); the work directory goes all the same. Only a
// real directory is removed: a file or link of that name is not ours.
void removeLeftovers(const std::string& workDir) {
  namespace fs = std::filesystem;
  const fs::path dir = ms::host::findCaseInsensitive(workDir);
  std::error_code ec;
  if (fs::is_directory(fs::symlink_status(dir, ec))) fs::remove_all(dir, ec);
}

}  // namespace

void removeWorkDir(const std::string& startFolder, const std::string& workDir) {
  ms::host::changeDirectory(startFolder);
  DeleteFiles(workDir, "*.*");
  if (!ms::host::removeDirectory(workDir)) removeLeftovers(workDir);
}

void ImportForm::CleanUpWorkDir() {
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
