/*
 * Ends an import by closing its window and files, stepping back to StartDir, then emptying and
 * removing WorkDir.
 */
#include "app/data.h"
#include "import/import.h"
#include "import/importForm.h"
#include "platform/host/host.h"

void ImportForm::LeaveImport() {
  if (window.isOpen()) window.close();
  CleanUpWorkDir();
}

void ImportForm::CleanUpWorkDir() {
  ControlFile.close();
  MessagesFile.close();
  IndexFile.close();
  ms::host::changeDirectory(StartDir);
  DeleteFiles(WorkDir, "*.*");
  ms::host::removeDirectory(WorkDir);
}
