#include <cstring>

#include "app/app.h"
#include "app/data.h"
#include "platform/records/fileError.h"

void LoadConfig() {
  OpenDataFile(CFGFile);
  CFG.SYSID = 1;
  CFGFile.get(CFG_KEY);
  if (ms::errorCode() != ms::ErrNone) {
    SetDefaultConfig();
    // A failed add goes unnoticed: the defaults are in the buffer anyway.
    CFGFile.add();
  }
  OptAllConf = CFG.ALLCONF;
  CurConfNum = CFG.CONFNUM;
  std::memcpy(ConfName, CFG.CONFNAME, sizeof ConfName);
  OptSkipDup = CFG.SKIPDUP;
  std::memcpy(OptUnzipPgm, CFG.UNZIPPGM, sizeof OptUnzipPgm);
  std::memcpy(OptUnzipParam, CFG.UNZIPPARAM, sizeof OptUnzipParam);
}
