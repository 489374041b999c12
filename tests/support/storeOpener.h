// A mail store opener for tests: opens a data file, creating it when
// missing, with no dialogs.
#pragma once
#include "platform/records/fileError.h"
#include "platform/records/recordFile.h"

namespace mstest {

inline bool openOrCreate(ms::RecordFile& file) {
  file.open(ms::ReadWriteDenyWrite);
  if (ms::errorCode() == ms::ErrFileNotFound) {
    file.create();
    file.open(ms::ReadWriteDenyWrite);
  }
  return file.isOpen();
}

}  // namespace mstest
