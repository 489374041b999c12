/*
 * Builds a short report of a file error, with its cause, file and error text, and shows it in a
 * stop window. reportFileError takes the error from the current error state; showFileError takes
 * it from its arguments.
 */
#include <string>

#include "dialogs/dialogs.h"
#include "platform/records/fileError.h"
#include "platform/text/text.h"
#include "platform/window/window.h"

namespace {

constexpr size_t ReportSize = 180;
const std::string LineEnd = "\n\r";

void append(std::string& report, const std::string& text) {
  report = ms::text::clip(report) + text;
  // The limit holds after each addition, so the line added last is cut first.
  if (report.size() > ReportSize) report.resize(ReportSize);
}

}  // namespace

// Returns whether there was an error to show, which lets openDataFile call it after success too.
bool dialogs::reportFileError(const std::string& cause) {
  if (ms::errorCode() == ms::ErrNone) return false;
  showFileError(cause, ms::errorCode(), ms::errorText(), ms::errorFile());
  return true;
}

void dialogs::showFileError(const std::string& cause, int code, const std::string& text,
                            const std::string& file) {
  std::string report = "Cause: " + cause + LineEnd;
  if (report.size() > ReportSize) report.resize(ReportSize);
  if (!ms::text::isBlank(file)) append(report, "File : " + file + LineEnd);
  append(report, "Error: " + std::to_string(code) + " - " + text + LineEnd);
  ms::ui::stopWindow(report);
}
