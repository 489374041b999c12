/*
 * Opens a data file for shared use and deals with the failures that can be mended. A missing file
 * is created, and one with an invalid key file is rebuilt under an exclusive open. The steps talk
 * through ms::errorCode(), so each check has to come right after the operation it judges. What
 * can't be mended is shown to the user and ends the program.
 */
#include <filesystem>
#include <string>

#include "dialogs/dialogs.h"
#include "platform/host/host.h"
#include "platform/records/fileError.h"
#include "platform/text/text.h"

namespace dialogs {

namespace {

std::string codeAndText() { return std::to_string(ms::errorCode()) + " - " + ms::errorText(); }

void reportCreationFailure(const std::string& name) {
  dialogs::notice({"The creation of " + name, "failed.  The error received was:", codeAndText()});
}

[[noreturn]] void reportInvalidDeclaration(const std::string& name) {
  dialogs::notice({"Error accessing: " + name, "Code: " + std::to_string(ms::errorCode()) + " " + ms::errorText(), "Press OK to end the program"});
  ms::host::exitProgram(ms::ErrInvalidRecordDeclaration);
}

[[noreturn]] void reportCannotRepair(const std::string& name) {
  dialogs::notice({name + " The file cannot be repaired", "while another program has it open", "Press OK to end the program"});
  ms::host::exitProgram(ms::ErrKeyFileMustBeRebuilt);
}

void openShared(ms::RecordFile& file) { file.open(ms::ReadWriteDenyWrite); }

// A failed create is reported but does not stop here: the open that follows decides whether the
// program ends.
void createAndOpen(ms::RecordFile& file, const std::string& name) {
  file.create();
  if (ms::errorCode() != ms::ErrNone) reportCreationFailure(name);
  openShared(file);
  if (ms::errorCode() != ms::ErrNone) ms::host::exitProgram(ms::errorCode());
}

// The rebuild needs the file to itself.
void rebuildKeys(ms::RecordFile& file, const std::string& name) {
  dialogs::notice({name + " Key file is invalid", "", "Press OK to rebuild keyfile"});
  file.open(ms::ReadWriteDenyAll);
  if (ms::errorCode() == ms::ErrNone) file.build();
  // Reached when the exclusive open failed, which skips the build, or when the build itself
  // failed.
  if (ms::errorCode() != ms::ErrNone) reportCannotRepair(name);
  // The exclusive open must end before the file can be opened again for sharing.
  file.close();
  openShared(file);
}

}  // namespace

void openDataFile(ms::RecordFile& file) {
  // Every data file is in the start directory: its name alone says which.
  const std::string name = std::filesystem::path(ms::text::clip(file.name())).filename().string();
  openShared(file);
  switch (ms::errorCode()) {
    case ms::ErrNone:
      break;
    // An open file is as good as a newly opened one, so this returns without a report.
    case ms::ErrFileAlreadyOpen:
      return;
    case ms::ErrFileNotFound:
      createAndOpen(file, name);
      return;
    case ms::ErrInvalidRecordDeclaration:
      // Needs no break, because the function never returns.
      reportInvalidDeclaration(name);
    case ms::ErrKeyFileMustBeRebuilt:
      rebuildKeys(file, name);
      // Leaves the switch instead of returning, so that the shared open after the rebuild is
      // checked below.
      break;
    default:
      break;
  }
  // The program ends with the error's code, so that a script sees it failed.
  const int code = ms::errorCode();
  if (reportFileError(name + " File could not be opened")) ms::host::exitProgram(code);
}

// Asks the file itself, since the error code is still set when the file was already open.
bool openStoreFile(ms::RecordFile& file) {
  openDataFile(file);
  return file.isOpen();
}

}  // namespace dialogs
