#include "app/data.h"

std::string StartDir;
std::string StartDirSlash;
std::string WorkDir;

void InitGlobals() {
  StartDir.clear();
  StartDirSlash.clear();
  WorkDir.clear();
}
