/*
 * Forwards notices to the dialogs module and words the platform's error state as it stands when
 * called.
 */
#include "import/notice.h"

#include "dialogs/dialogs.h"
#include "platform/records/fileError.h"
#include "platform/text/text.h"

void notice(const std::string& line1, const std::string& line2, const std::string& line3) {
  dialogs::notice({line1, line2, line3});
}

std::string fileErrorLine() {
  return "Error " + std::to_string(ms::errorCode()) + ": " + ms::errorText();
}
