// What the application shell keeps while it runs: the start directory.
#pragma once
#include <cstdint>
#include <string>

extern std::string StartDir;
extern std::string StartDirSlash;
extern std::string WorkDir;

// Sets every global to its initial value (program start and tests).
void InitGlobals();
