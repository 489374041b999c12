/*
 * Keeps the format error's number in FormatErrorNumber and shows it in a notice.
 */
#include "app/data.h"
#include "import/importForm.h"
#include "import/notice.h"

void ImportForm::ReportFormatError(qwk::FormatError k) {
  FormatErrorNumber = k;
  notice(ControlFileName, "has invalid record format " + std::to_string(int(k)),
         "QWK file will not be processed");
}
