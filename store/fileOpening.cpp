#include "store/fileOpening.h"

#include <filesystem>

#include "platform/records/fileError.h"
#include "platform/text/text.h"

namespace ms::store {

namespace {

FileProblem lastProblem() { return {ms::errorCode(), ms::errorText(), ms::errorFile()}; }

OpenResult opened() { return {Opening::Opened, ms::ErrNone}; }
OpenResult endWith(int code) { return {Opening::EndProgram, code}; }

void openShared(ms::RecordFile& file) { file.open(ms::ReadWriteDenyWrite); }

// A refused creation is told; the open that follows gives the code.
OpenResult createAndOpen(ms::RecordFile& file, const std::string& name, OpeningNotices& notices) {
  file.create();
  if (ms::errorCode() != ms::ErrNone) notices.creationFailed(name, lastProblem());
  openShared(file);
  return ms::errorCode() == ms::ErrNone ? opened() : endWith(ms::errorCode());
}

// The rebuild needs the file to itself.
OpenResult rebuildKeys(ms::RecordFile& file, const std::string& name, OpeningNotices& notices) {
  notices.keysInvalid(name);
  file.open(ms::ReadWriteDenyAll);
  if (ms::errorCode() == ms::ErrNone) file.build();
  if (ms::errorCode() != ms::ErrNone) {
    notices.cannotRepair(name);
    return endWith(ms::ErrKeyFileMustBeRebuilt);
  }
  file.close();
  openShared(file);
  return opened();
}

}  // namespace

OpenResult openDataFile(ms::RecordFile& file, OpeningNotices& notices) {
  // Every data file is in the start directory: its name alone says which.
  const std::string name = std::filesystem::path(ms::text::clip(file.name())).filename().string();
  openShared(file);
  switch (ms::errorCode()) {
    case ms::ErrFileAlreadyOpen:
      return {file.isOpen() ? Opening::Opened : Opening::NotOpened, ms::ErrFileAlreadyOpen};
    case ms::ErrFileNotFound:
      return createAndOpen(file, name, notices);
    case ms::ErrInvalidRecordDeclaration:
      notices.otherLayout(name, lastProblem());
      return endWith(ms::ErrInvalidRecordDeclaration);
    case ms::ErrKeyFileMustBeRebuilt:
      if (const OpenResult r = rebuildKeys(file, name, notices); r.outcome != Opening::Opened) return r;
      break;
    default:
      break;
  }
  const int code = ms::errorCode();
  if (code == ms::ErrNone) return opened();
  if (file.heldElsewhere())
    notices.folderInUse();
  else
    notices.cannotOpen(name, lastProblem());
  // The program ends with the error's code, so that a script sees it failed.
  return endWith(code);
}

FileOpener policyOpener(OpeningNotices& notices) {
  return [&notices](ms::RecordFile& file) {
    const OpenResult r = openDataFile(file, notices);
    if (r.outcome == Opening::EndProgram) throw DataFileRefused(r.code);
    return r.outcome == Opening::Opened;
  };
}

}  // namespace ms::store
