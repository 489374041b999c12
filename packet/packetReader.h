// Reads a QWK packet's messages: CONTROL.DAT first, then MESSAGES.DAT
// from start to end with the index files saying where each header belongs,
// HEADERS.DAT and the extended lines giving the long To, From and Subject.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "packet/headersDat.h"
#include "packet/messageText.h"
#include "packet/packetContents.h"
#include "packet/packetMembers.h"
#include "packet/qwkHeader.h"

namespace ms::packet {

constexpr size_t BlockSize = 128;

// A message as the packet gives it.
struct PacketMessage {
  long block = 0;       // of its header, from 1
  long conference = 0;  // the listed conference it belongs to
  long number = 0, replyTo = 0;
  char status = ' ';
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  bool dateValid = false, timeValid = false;
  std::string to, from, subject;  // the longest values the packet gives
  std::string messageId, inReplyTo;  // from HEADERS.DAT; blank when it gives none
  int columns = 0;  // the width HEADERS.DAT says the text was written for; 0: none
  std::string text;
  bool inShortLastBlock = false;  // it ends in MESSAGES.DAT's short last block
};

// The conference of every indexed header, sorted by block: a vector
// takes a quarter of what a map would for a large packet.
class HeaderIndex {
 public:
  void reserve(size_t n) { entries_.reserve(n); }
  void add(long block, long conference) { entries_.push_back({block, conference}); }
  // Sorts by block; where two entries name one block, the first added wins.
  void seal();
  std::optional<long> conferenceAt(long block) const;
  // The first indexed header past `block`.
  std::optional<long> nextAfter(long block) const;

 private:
  struct Entry {
    long block, conference;
  };
  std::vector<Entry>::const_iterator after(long block) const;
  std::vector<Entry> entries_;
};

class PacketReader {
 public:
  explicit PacketReader(PacketMembers& members) : members_(members) {}

  // Reads CONTROL.DAT; false when it is missing or unreadable.
  bool readControl();
  // What it says; its `error` tells whether it can be used.
  const ControlFile& control() const { return control_; }

  // Opens MESSAGES.DAT and reads the index files and HEADERS.DAT; the
  // messages of the listed conferences `wanted` holds are read, the others
  // passed over. False when MESSAGES.DAT can't be opened.
  bool openMessages(const std::vector<bool>& wanted);

  enum class Found { Message, BadHeader, End };
  // The next message into `message`, or a header that can't be read as one
  // (its block in `message.block`, why in `problem`), or the end.
  Found next(PacketMessage& message, std::string& problem);

 private:
  void readIndexes();
  size_t readBlock(long at, char (&block)[BlockSize]);
  std::optional<long> conferenceOf(long block, const PacketHeader& h) const;
  Found scanOne(PacketMessage& message, std::string& problem);
  // The message of the header (whose strings it takes) and its text.
  void build(long headerBlock, PacketHeader& h, long conference, PacketMessage& m);

  PacketMembers& members_;
  ControlFile control_;
  std::unique_ptr<MemberStream> messages_;
  long blocksInFile_ = 0;
  bool shortLastBlock_ = false;
  HeaderIndex index_;                          // block of a header: its conference
  std::unordered_set<long> hasIndex_;     // listed conferences with an index file
  std::unordered_map<long, bool> wanted_;  // by listed number; the first listing wins
  std::map<uint64_t, ExtendedHeader> extended_;
  MessageText text_;
  long at_ = 2;            // the next header
  long header_ = 0;        // the header being read
  uint64_t position_ = 0;  // where the stream is
  bool ended_ = false;
};

}  // namespace ms::packet
