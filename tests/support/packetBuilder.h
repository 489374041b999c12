// Writes QWK packets for tests: CONTROL.DAT, MESSAGES.DAT and the index
// files, loose in a directory or zipped into one packet file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mstest {

struct TestMessage {
  int conference = 0;   // number in the header (16-bit)
  char status = ' ';
  std::string date = "03-25-94";
  std::string time = "12:34";
  std::string to = "ALL";
  std::string from = "SYSOP";
  std::string subject = "Hello";
  std::string text;     // lines joined by '\n', stored with 0xE3 line ends
  bool rawText = false; // true: `text` is stored as given (no '\n' mapping)
  bool indexed = true;  // false: no index entry points to it
  int blockCountOverride = -1;  // >= 0: written instead of the real count
  // >= 0: listed in this conference's index instead of `conference`'s, so a
  // header can disagree with the index that points to it.
  int indexConference = -1;
  long number = 0;      // the board's number; 0: its place in the packet
  long replyTo = 0;     // the number it answers; 0: none
  // Not blank: a HEADERS.DAT section gives them.
  std::string messageId, inReplyTo, columns;
};

struct TestConference {
  int number = 0;
  std::string name = "MAIN";
  bool writeIndex = true;  // false: no nnn.NDX file
};

struct TestPacket {
  std::string boardName = "Test Board";
  std::string boardId = "TESTBBS";
  std::vector<TestConference> conferences{TestConference{}};
  std::vector<TestMessage> messages;
  // Replaces the generated CONTROL.DAT when not empty.
  std::string controlOverride;
  bool lowerCaseNames = false;  // control.dat, messages.dat, 000.ndx
  std::vector<std::pair<std::string, std::string>> extraFiles;  // name, contents
};

// One file of an archive; a non-empty `linkTarget` makes it a symbolic link,
// or a hard link with `hardLink`.
struct ArchiveMember {
  std::string name;
  std::string contents;
  std::string linkTarget;
  bool hardLink = false;
};

// ZipStored: a zip whose members are stored, not deflated.
enum class ArchiveFormat { Zip, ZipStored, SevenZip, TarGz };

// Index file name of a conference: three digits at least ("007.NDX").
std::string indexName(int conference, bool lowerCase = false);
// The MBF single for a block number, as stored in an index entry.
void mbfFromBlock(long block, unsigned char out[4]);
// The CONTROL.DAT text of a packet (CRLF lines).
std::string controlText(const TestPacket& p);

// The packet's files (name, contents) in the order they are written.
std::vector<std::pair<std::string, std::string>> packetFiles(const TestPacket& p);
// Block number of each message's header in MESSAGES.DAT (the first is 2).
std::vector<long> headerBlocks(const TestPacket& p);

// Writes the packet's files into `dir`.
void writePacketFiles(const TestPacket& p, const std::string& dir);
// Writes the packet as a zip archive at `path`.
void writePacketZip(const TestPacket& p, const std::string& path);
// Writes a zip of the given members (name, contents) at `path`.
void writeZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& members);
// Writes an archive of any format libarchive writes; throws on failure.
void writeArchive(const std::string& path, ArchiveFormat format,
                  const std::vector<ArchiveMember>& members);

}  // namespace mstest
