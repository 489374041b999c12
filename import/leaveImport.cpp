#include "import/importForm.h"
#include "platform/host/host.h"

void ImportForm::LeaveImport() {
  if (window.isOpen()) window.close();
  CleanUpWorkDir();
}

// A decompressor may leave what the file search does not see (hidden
// files, sub-directories, links); the work directory goes with all of it,
// a link as a link.
void ImportForm::CleanUpWorkDir() {
  ms::host::changeDirectory(store_.folder());
  ms::host::removeTree(workDir_);
}
