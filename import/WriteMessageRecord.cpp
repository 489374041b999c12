/*
 * Adds the current message to QWKFile unless its text has no lines; failure raises a notice.
 */
#include "app/data.h"
#include "import/importForm.h"
#include "import/notice.h"
#include "platform/records/fileError.h"

void ImportForm::WriteMessageRecord() {
  if (text.lineCount() == 0) return;
  QWKFile.add();
  if (ms::errorCode() != ms::ErrNone) notice("Failed to add record to database", fileErrorLine(), "");
}
