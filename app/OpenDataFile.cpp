/*
 * Opens a data file for shared use and starts streaming it, choosing its path by the error code
 * that the first open leaves. A missing file is created and opened, one whose keys must be rebuilt
 * is rebuilt under an exclusive open, and an invalid record declaration ends the program. The
 * notices travel through the shared MessageLine globals, so these must be filled before
 * OkMessageBox is called.
 */
#include <string>

#include "app/app.h"
#include "app/data.h"
#include "platform/host/host.h"
#include "platform/records/fileError.h"
#include "platform/text/text.h"

namespace {

std::string codeAndText() { return std::to_string(ms::errorCode()) + " - " + ms::errorText(); }

void reportCreationFailure(const std::string& name) {
  ms::text::assign(MessageLine1, "The creation of " + name);
  ms::text::assign(MessageLine2, "failed.  The error received was:");
  ms::text::assign(MessageLine3, codeAndText());
  OkMessageBox();
}

[[noreturn]] void reportInvalidDeclaration(const std::string& name) {
  ms::text::assign(MessageLine1, "Error accessing: " + name);
  ms::text::assign(MessageLine2, "Code: " + std::to_string(ms::errorCode()) + " " + ms::errorText());
  ms::text::assign(MessageLine3, "Press OK to return to DOS");
  OkMessageBox();
  ms::host::exitProgram(ms::ErrInvalidRecordDeclaration);
}

[[noreturn]] void reportCannotRepair(const std::string& name) {
  ms::text::assign(MessageLine1, name + " The file cannot be repaired");
  ms::text::assign(MessageLine2, "while other stations are using it");
  ms::text::assign(MessageLine3, "Press OK to return to DOS");
  OkMessageBox();
  ms::host::exitProgram(ms::ErrKeyFileMustBeRebuilt);
}

void openShared(ms::RecordFile& file) { file.open(ms::ReadWriteDenyWrite); }

void createAndOpen(ms::RecordFile& file, const std::string& name) {
  file.create();
  if (ms::errorCode() != ms::ErrNone) reportCreationFailure(name);
  openShared(file);
  // A failed creation is only reported; this second open decides, and its error code becomes the
  // exit code.
  if (ms::errorCode() != ms::ErrNone) ms::host::exitProgram(ms::errorCode());
  file.stream();
}

// The rebuild needs the file to itself.
void rebuildKeys(ms::RecordFile& file, const std::string& name) {
  ms::text::assign(MessageLine1, name + " Key file is invalid");
  ms::text::blank(MessageLine2);
  ms::text::assign(MessageLine3, "Press OK to rebuild keyfile");
  OkMessageBox();
  file.open(ms::ReadWriteDenyAll);
  // The build runs only if the exclusive open succeeded, so the one check after it catches a
  // failure of either step.
  if (ms::errorCode() == ms::ErrNone) file.build();
  if (ms::errorCode() != ms::ErrNone) reportCannotRepair(name);
  // The exclusive open has to end before the shared one, or other stations would stay locked out.
  file.close();
  openShared(file);
  // A failed reopen is reported below, as an unexpected open error.
  if (ms::errorCode() == ms::ErrNone) file.stream();
}

}  // namespace

void OpenDataFile(ms::RecordFile& file) {
  const std::string name = ms::text::clip(file.name());
  openShared(file);
  switch (ms::errorCode()) {
    case ms::ErrNone:
      file.stream();
      break;
    case ms::ErrFileAlreadyOpen:
      return;
    case ms::ErrFileNotFound:
      createAndOpen(file, name);
      return;
    case ms::ErrInvalidRecordDeclaration:
      // This call does not return, so control cannot fall through into the rebuild.
      reportInvalidDeclaration(name);
    case ms::ErrKeyFileMustBeRebuilt:
      rebuildKeys(file, name);
      break;
    default:
      break;
  }
  // Reached after a successful open too. A result of 1 ends the program with exit code 0; any
  // other lets the caller go on.
  if (ReportFileError(name + " File could not be opened") == 1) ms::host::exitProgram(0);
}
