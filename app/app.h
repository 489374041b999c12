// The application shell's procedures.
#pragma once
#include <cstdint>
#include <string>

#include "platform/records/recordFile.h"

void Main();
// StartDir, StartDirSlash and WorkDir from the current directory.
void SetStartDirectories(const std::string& currentDirectory);
void LoadConfig();
void SetDefaultConfig();
// Opens a data file, creating a missing one and rebuilding damaged keys;
// ends the program when the file can't be opened.
void OpenDataFile(ms::RecordFile& file);
uint8_t ReportFileError(const std::string& cause);
void OkMessageBox();
void ProceedOrNotScreen();
void YesOrNoScreen();
