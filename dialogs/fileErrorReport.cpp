#include <string>

#include "dialogs/dialogs.h"
#include "platform/text/text.h"
#include "platform/window/window.h"

namespace {

const std::string LineEnd = "\n\r";

}  // namespace

// The report is whole, however long the cause or the file's name: the stop
// window wraps what is wider than the screen.
void ms::dialogs::showFileError(const std::string& cause, int code, const std::string& text,
                            const std::string& file) {
  std::string report = "Cause: " + cause + LineEnd;
  if (!ms::text::isBlank(file)) report += "File : " + file + LineEnd;
  report += "Error: " + std::to_string(code) + " - " + text + LineEnd;
  ms::ui::stopWindow(report);
}
