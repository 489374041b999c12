// Reads reply packets back for tests: the members of the zip and the
// header fields and text lines of its <BBSID>.MSG, as raw bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mstest {

struct ZipMember {
  std::string name;
  std::string bytes;
};

// Every member of the archive at `path`; empty when it can't be read.
std::vector<ZipMember> readArchiveMembers(const std::string& path);

struct RepHeader {
  char status;
  std::string number, date, time, to, from, subject, password, reference, blocks;  // as stored
  unsigned char active;
  uint16_t conference;
  std::string tail;  // offsets 125-127
};

struct RepMessage {
  RepHeader header;
  size_t textBlocks = 0;           // blocks that followed the header
  std::vector<std::string> lines;  // text split at 0xE3
  std::string padding;             // what followed the last 0xE3
};

struct RepMessages {
  std::string firstBlock;
  std::vector<RepMessage> messages;
  bool wellFormed = false;  // whole blocks, every block count a number that fits
};

RepMessages parseRepMessages(const std::string& msg);

// The subjects (trailing blanks dropped) of the messages in the packet at
// `path`, in order; {"no packet"} when it holds no single member.
std::vector<std::string> packetSubjects(const std::string& path);

}  // namespace mstest
