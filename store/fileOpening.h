// How the store opens its data files: a missing file is created, damaged
// keys are rebuilt, anything else that keeps a file shut ends the session.
// Where the user must hear of it, the policy tells them through Notices,
// which the dialogs implement; it never ends the program itself.
#pragma once
#include <string>

#include "store/mailStore.h"

namespace ms::store {

// A failed operation as the file layer worded it.
struct FileProblem {
  int code = 0;
  std::string text;
  std::string file;
};

// What the policy tells the user; `name` is the data file's name alone.
class OpeningNotices {
 public:
  virtual ~OpeningNotices() = default;
  virtual void creationFailed(const std::string& name, const FileProblem& problem) = 0;
  // Shown before the keys are rebuilt; the rebuild follows when it returns.
  virtual void keysInvalid(const std::string& name) = 0;
  virtual void cannotRepair(const std::string& name) = 0;
  virtual void otherLayout(const std::string& name, const FileProblem& problem) = 0;
  // Another Mailsift has the folder's files open.
  virtual void folderInUse() = 0;
  virtual void cannotOpen(const std::string& name, const FileProblem& problem) = 0;
};

enum class Opening {
  Opened,
  NotOpened,   // opened elsewhere in this process: the call fails quietly
  EndProgram,  // the user was told; the program ends with the code
};

struct OpenResult {
  Opening outcome = Opening::Opened;
  int code = 0;  // the exit code when EndProgram
};

OpenResult openDataFile(ms::RecordFile& file, OpeningNotices& notices);

// Thrown out of a store call whose data file the policy refused: the data
// folder can't be used, so the session ends with the code (main() decides).
// Not a std::exception, so that no handler for those swallows it.
class DataFileRefused {
 public:
  explicit DataFileRefused(int code) : code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// The policy as the store's opener; `notices` must outlive the store.
FileOpener policyOpener(OpeningNotices& notices);

}  // namespace ms::store
