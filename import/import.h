// The import's procedures.
#pragma once
#include <string>

#include "platform/text/queue.h"
#include "store/mailStore.h"

// Tags packets, asks for the options and imports the packets into `store`;
// WORK$DIR is `workDir`.
void importPackets(store::MailStore& store, const std::string& workDir);
void TagFilesScreen(ms::Queue<std::string>& result);
long DeleteFiles(const std::string& directory, const std::string& mask);
// Removes WORK$DIR and all in it (links as links), from the start folder.
void removeWorkDir(const std::string& startFolder, const std::string& workDir);
