#include "import/notice.h"

#include "app/app.h"
#include "app/data.h"
#include "platform/records/fileError.h"
#include "platform/text/text.h"

void notice(const std::string& line1, const std::string& line2, const std::string& line3) {
  ms::text::assign(MessageLine1, line1);
  ms::text::assign(MessageLine2, line2);
  ms::text::assign(MessageLine3, line3);
  OkMessageBox();
}

std::string fileErrorLine() {
  return "Error " + std::to_string(ms::errorCode()) + ": " + ms::errorText();
}
