// Drives the real program through an import of a large generated packet,
// for the tests that stop or kill it part way: the packet, the keys that
// start the run, the counters read off the screen and the files checked
// afterwards with the sqlite3 shell.
#pragma once
#include <string>
#include <vector>

#include "tests/support/packetBuilder.h"
#include "tests/support/pty.h"

namespace importdriver {

// Conferences of the packet, in the order their messages come.
extern const std::vector<std::string> ConferenceNames;
constexpr long PerConference = 12000;
constexpr long PacketMessages = PerConference * 4;

// The packet: each conference's messages together, short texts.
mstest::TestPacket largePacket();

// From the main screen: Import, the packet in the start folder tagged,
// all conferences on and duplicates skipped as asked, Ok; returns once the
// run's counters show a first message.
bool startImport(mstest::PtyProgram& p, bool skipDuplicates);

// The counters of the import screen; -1 when the field is not a number.
long totalShown(const mstest::PtyProgram& p);
long inConferenceShown(const mstest::PtyProgram& p);
std::string conferenceShown(const mstest::PtyProgram& p);

// The closing notice's figures; -1 when not shown.
long summaryImported(const mstest::PtyProgram& p);
long summarySkipped(const mstest::PtyProgram& p);

// The message files of the store in `dir` (qwk4nnn.db).
std::vector<std::string> messageFiles(const std::string& dir);
// Records of a message file, through the sqlite3 shell.
long recordsIn(const std::string& db);
// "ok" when the file checks clean.
std::string integrity(const std::string& db);
// The engine's check that the full-text index holds exactly the messages'
// words: "ok", or what it found.
std::string fullTextIntegrity(const std::string& db);

}  // namespace importdriver
