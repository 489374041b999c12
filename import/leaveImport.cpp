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

void ImportForm::CleanUpWorkDir() {
  ms::host::changeDirectory(store_.folder());
  DeleteFiles(workDir_, "*.*");
  if (!ms::host::removeDirectory(workDir_)) removeLeftovers(workDir_);
}
