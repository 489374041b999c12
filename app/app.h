// The application shell's procedures.
#pragma once
#include <string>


void Main();
// StartDir, StartDirSlash and WorkDir from the current directory.
void SetStartDirectories(const std::string& currentDirectory);
