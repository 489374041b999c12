// Reading one unpacked packet into the mail store, with no screen: the
// caller hears of progress and problems through an ImportProgress, always
// on its own thread, and gets the counts back.
#pragma once
#include <string>
#include <vector>

#include "packet/packetMembers.h"
#include "store/mailStore.h"

namespace ms::import {

struct ImportOptions {
  bool allConferences = true;
  std::string conferenceName;  // the one conference taken otherwise
  bool skipDuplicates = false;
};

class ImportProgress {
 public:
  virtual ~ImportProgress() = default;
  virtual void conferenceStarted(const std::string& /*name*/) {}
  // Messages stored so far in the conference and in the packet; called for
  // every message, so a screen coalesces what it draws.
  virtual void messageStored(long /*inConference*/, long /*inPacket*/) {}
  // Every message is handed on; the writers now store what they hold and
  // commit.
  virtual void messagesSaving() {}
  // A problem the user is told of (three lines of the notice box).
  virtual void notice(const std::string& /*line1*/, const std::string& /*line2*/,
                      const std::string& /*line3*/) {}
  // Asked between messages: true ends the run once the messages already
  // handed to the writers (a few per conference) are stored.
  virtual bool stopRequested() { return false; }
};

enum class PacketOutcome {
  Processed,     // read to its end (some messages may have been bad)
  NotProcessed,  // unreadable or malformed: nothing or part of it was stored
  Stopped,       // the user stopped the run
  StoreFailed,   // the store can't take more (disk full, read-only): end the run
};

struct PacketResult {
  PacketOutcome outcome = PacketOutcome::Processed;
  long stored = 0;       // committed to the store
  long duplicates = 0;   // skipped as already stored
  long lost = 0;         // counted as added, then rolled back by a failure
  long badMessages = 0;  // headers that could not be read as a message
  bool conferenceFound = false;  // the one conference asked for is in the packet
  std::vector<std::string> conferencesHeld;  // every conference the packet lists
};

// Messages added to one file between two commits. Large enough that a
// commit costs little per message, small enough that the counters and a
// stop key stay live and memory stays flat.
constexpr long CommitEvery = 2000;

// Imports the packet whose members (CONTROL.DAT, MESSAGES.DAT, the index
// files and HEADERS.DAT when present) `members` gives. Each conference added
// to is marked for a recount, which is the caller's (MailStore::recountMarked).
PacketResult importPacket(ms::store::MailStore& store, ms::packet::PacketMembers& members,
                          const ImportOptions& options, ImportProgress& progress);
// Imports the packet unpacked in `folder`.
PacketResult importUnpackedPacket(ms::store::MailStore& store, const std::string& folder,
                                  const ImportOptions& options, ImportProgress& progress);

}  // namespace ms::import
