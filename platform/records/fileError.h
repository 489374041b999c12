// The error state that every file operation leaves behind: a code (0 = no
// error), the file it concerns and the text the file layer gives the code.
// It is the calling thread's: operations on other threads leave it alone.
#pragma once
#include <string>

namespace ms {

enum FileErrorCode : int {
  ErrNone = 0,
  ErrFileNotFound = 2,
  ErrPathNotFound = 3,
  ErrTooManyOpenFiles = 4,
  ErrAccessDenied = 5,
  ErrInsufficientMemory = 8,
  ErrRecordNotAvailable = 33,
  ErrRecordNotFound = 35,
  ErrInvalidDataFile = 36,
  ErrFileNotOpen = 37,
  ErrCreatesDuplicateKey = 40,
  ErrInvalidFilename = 45,
  ErrKeyFileMustBeRebuilt = 46,
  ErrInvalidRecordDeclaration = 47,
  ErrUnableToLogTransaction = 48,
  ErrFileAlreadyOpen = 52,
  ErrNoCreateAttribute = 54,
  ErrExclusiveAccessRequired = 63,
  ErrUnknown = 81,
  ErrRecordChangedByAnotherStation = 89,
  ErrDiskFull = 90,
};

// Code of the last file operation.
int errorCode();
// The wording of the last error ("" for 0): the engine's own words where it
// gave them (e.g. for damage behind code 36, or a system error behind 81),
// else the file layer's wording of the code.
std::string errorText();
// Name of the file the last error concerns ("" when none).
std::string errorFile();

// The file layer's wording of any code 0..299; codes without a text of their
// own are worded as code 81.
std::string errorTextFor(int code);

// Failures the next write will meet too: a full disk, a file or folder
// that is gone, access refused or read-only.
bool isPersistentFailure(int code);

// Set by the drivers after each operation; `detail` is the engine's or the
// system's own wording, when there is one.
void setFileError(int code, const std::string& file = {}, const std::string& detail = {});
inline void clearFileError() { setFileError(ErrNone); }

}  // namespace ms
