/*
 * Keeps the outcome of the latest file operation as a code, a file name and an optional detail
 * text, all replaced together by setFileError. The query functions only read that state, so a
 * caller must ask before its thread's next file operation overwrites it.
 */
#include "platform/records/fileError.h"

#include <map>

namespace ms {

namespace {
// Each thread has its own: the importer's writers run on threads of their own.
thread_local int lastCode = 0;
thread_local std::string lastFile;
thread_local std::string lastDetail;

// Built on the first call and only read afterwards, so threads can share the one table without a
// lock.
const std::map<int, const char*>& texts() {
  static const std::map<int, const char*> table = {
      {2, "File Not Found"},
      {3, "Path Not Found"},
      {4, "Too Many Open Files"},
      {5, "Access Denied"},
      {7, "Memory Corrupted"},
      {8, "Insufficient Memory"},
      {30, "Entry Not Found"},
      {32, "File Is Already Locked"},
      {33, "Record Not Available"},
      {35, "Record Not Found"},
      {36, "Invalid Data File"},
      {37, "File Not Open"},
      {38, "Invalid Key File"},
      {40, "Creates Duplicate Key"},
      {43, "Record Is Already Held"},
      {45, "Invalid Filename"},
      {46, "Key File Must Be Rebuilt"},
      {47, "Invalid Record Declaration"},
      {48, "Unable To Log Transaction"},
      {52, "File Already Open"},
      {53, "Invalid Data File Type"},
      {54, "No Create Attribute"},
      {55, "File Must Be Shared"},
      {56, "LOGOUT Already Active"},
      {57, "Invalid Memo File"},
      {63, "Exclusive Access Required"},
      {64, "Sharing Violation"},
      {65, "Unable To ROLLBACK Transaction"},
      {73, "Memo File Missing"},
      {75, "Invalid Field Type Descriptor"},
      {76, "Invalid Index String"},
      {77, "Unable To Access Index"},
      {78, "Invalid Number Of Parameters"},
      {79, "Unsupported Data Type In File"},
      {80, "Unsupported File Driver Function"},
      {81, "Unknown Error Posted"},
      {88, "Invalid Key Length"},
      {89, "Record Changed By Another Station"},
      {90, "The disk is full"},
  };
  return table;
}
}  // namespace

int errorCode() { return lastCode; }
// The detail wins without a look at the code, which is why setFileError must leave it empty on
// success.
std::string errorText() { return lastDetail.empty() ? errorTextFor(lastCode) : lastDetail; }
std::string errorFile() { return lastCode == 0 ? std::string() : lastFile; }

std::string errorTextFor(int code) {
  if (code == 0) return {};
  auto it = texts().find(code);
  // Code 99, for example, has no entry and gets "Unknown Error Posted". The entry for 81 must stay
  // in the table, or at() throws here.
  return it != texts().end() ? it->second : texts().at(ErrUnknown);
}

bool isPersistentFailure(int code) {
  switch (code) {
    case ErrDiskFull:
    case ErrAccessDenied:
    case ErrFileNotFound:
    case ErrPathNotFound: return true;
    default: return false;
  }
}

void setFileError(int code, const std::string& file, const std::string& detail) {
  lastCode = code;
  lastFile = file;
  // A detail passed along with ErrNone is dropped, otherwise errorText would report it after a
  // success.
  lastDetail = code == ErrNone ? std::string() : detail;
}

}  // namespace ms
