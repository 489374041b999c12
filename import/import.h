// The import's procedures.
#pragma once
#include <string>

#include "platform/text/queue.h"

void qwkFmImportMemForm();
void TagFilesScreen(ms::Queue<std::string>& result);
long DeleteFiles(const std::string& directory, const std::string& mask);
