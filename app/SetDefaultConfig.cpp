/*
 * Fills the CFG record buffer from DefaultConfig and leaves both the file and the working options
 * alone; LoadConfig adds the record and copies the options out. SYSID is 1 because LoadConfig
 * looks the record up by that key value.
 */
#include <cstring>

#include "app/app.h"
#include "app/data.h"
#include "platform/text/text.h"

void SetDefaultConfig() {
  std::memset(&CFG, 0, sizeof CFG);
  ms::text::blank(CFG.CONFNAME);
  ms::text::blank(CFG.UNZIPPGM);
  ms::text::blank(CFG.UNZIPPARAM);
  CFG.SYSID = 1;
  CFG.ALLCONF = DefaultConfig.AllConf;
  CFG.CONFNUM = DefaultConfig.ConfNum;
  std::memcpy(CFG.CONFNAME, DefaultConfig.ConfName, sizeof CFG.CONFNAME);
  CFG.SKIPDUP = DefaultConfig.SkipDup;
  CFG.DISPLAYSEQUENCE = DefaultConfig.DisplaySequence;
  std::memcpy(CFG.UNZIPPGM, DefaultConfig.UnzipPgm, sizeof CFG.UNZIPPGM);
  std::memcpy(CFG.UNZIPPARAM, DefaultConfig.UnzipParam, sizeof CFG.UNZIPPARAM);
}
