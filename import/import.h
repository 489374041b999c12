// The import's procedures.
#pragma once
#include <string>

#include "platform/text/queue.h"
#include "store/mailStore.h"

namespace ms::import {

// Tags packets, asks for the options and imports the packets into `store`;
// WORK$DIR is `workDir`.
void importPackets(ms::store::MailStore& store, const std::string& workDir);
// The tag dialog, opening in `startFolder` (blank, or one that can't be
// listed: the current directory): `result` holds the tagged paths, none
// when cancelled. Returns the folder the packets came from, empty when
// cancelled.
std::string tagPackets(ms::Queue<std::string>& result, const std::string& startFolder);
// Deletes the plain files in `directory` (blank: the current one) matching
// `mask`: how many went, or minus how many could not be deleted, or -999
// when the directory can't be entered.
long deleteFiles(const std::string& directory, const std::string& mask);
// Counts again the conferences an import marked (MailStore::recountMarked),
// and says so when that fails: the next start tries again.
void recountConferences(ms::store::MailStore& store);
// Removes WORK$DIR and all in it (links as links), from the start folder.
void removeWorkDir(const std::string& startFolder, const std::string& workDir);

}  // namespace ms::import
