/*
 * Takes a reply packet apart: libarchive unpacks the members into memory, and the message file is
 * then walked in 128-byte blocks, where each header's block count leads to the next header. A bad
 * count ends the walk, keeping the messages before it and leaving wellFormed false.
 */
#include "tests/support/repReader.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdlib>
#include <cstring>

namespace mstest {

std::vector<ZipMember> readArchiveMembers(const std::string& path) {
  std::vector<ZipMember> members;
  archive* a = archive_read_new();
  archive_read_support_format_all(a);
  archive_read_support_filter_all(a);
  // An archive that does not open leaves the list empty; the reader is freed either way.
  if (archive_read_open_filename(a, path.c_str(), 10240) == ARCHIVE_OK) {
    archive_entry* e;
    while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
      ZipMember m{archive_entry_pathname(e), {}};
      char buffer[4096];
      la_ssize_t n;
      while ((n = archive_read_data(a, buffer, sizeof buffer)) > 0) m.bytes.append(buffer, size_t(n));
      members.push_back(std::move(m));
    }
  }
  archive_read_free(a);
  return members;
}

namespace {

// Needs a full 128-byte block, as the fixed offsets are not checked here.
RepHeader readHeader(const std::string& b) {
  RepHeader h;
  h.status = b[0];
  h.number = b.substr(1, 7);
  h.date = b.substr(8, 8);
  h.time = b.substr(16, 5);
  h.to = b.substr(21, 25);
  h.from = b.substr(46, 25);
  h.subject = b.substr(71, 25);
  h.password = b.substr(96, 12);
  h.reference = b.substr(108, 8);
  h.blocks = b.substr(116, 6);
  h.active = static_cast<unsigned char>(b[122]);
  // Low byte first: 2C 01 is 300. The casts keep bytes above 7F from turning negative.
  h.conference = static_cast<uint16_t>(static_cast<unsigned char>(b[123]) |
                                       static_cast<unsigned char>(b[124]) << 8);
  h.tail = b.substr(125, 3);
  return h;
}

// Empty lines are kept, and text without a separator all becomes padding.
void splitText(const std::string& text, RepMessage& m) {
  size_t start = 0;
  for (size_t end; (end = text.find('\xE3', start)) != std::string::npos; start = end + 1)
    m.lines.push_back(text.substr(start, end - start));
  m.padding = text.substr(start);
}

}  // namespace

RepMessages parseRepMessages(const std::string& msg) {
  RepMessages out;
  if (msg.size() < 128 || msg.size() % 128 != 0) return out;
  out.firstBlock = msg.substr(0, 128);
  size_t at = 128;
  while (at < msg.size()) {
    RepMessage m;
    m.header = readHeader(msg.substr(at, 128));
    // The count includes the header: "3" means two text blocks and a step of 384 bytes. A field
    // that is no number gives 0 and is turned away below.
    const long blocks = std::strtol(m.header.blocks.c_str(), nullptr, 10);
    if (blocks < 1 || at + size_t(blocks) * 128 > msg.size()) return out;
    m.textBlocks = size_t(blocks) - 1;
    splitText(msg.substr(at + 128, m.textBlocks * 128), m);
    out.messages.push_back(std::move(m));
    at += size_t(blocks) * 128;
  }
  out.wellFormed = true;
  return out;
}

std::vector<std::string> packetSubjects(const std::string& path) {
  const std::vector<ZipMember> members = readArchiveMembers(path);
  if (members.size() != 1) return {"no packet"};
  std::vector<std::string> subjects;
  for (const RepMessage& m : parseRepMessages(members[0].bytes).messages) {
    std::string subject = m.header.subject;
    // An all-blank subject becomes empty, since npos + 1 is 0.
    subject.erase(subject.find_last_not_of(' ') + 1);
    subjects.push_back(subject);
  }
  return subjects;
}

}  // namespace mstest
