/*
 * Walks the message file once from front to back and hands out one message or one bad header a
 * call. The control file has to be read first, since its conference list decides which index files
 * are loaded and which messages are wanted; opening the messages then builds the sorted block
 * index and the table of long headers. A header's block count leads to the next header, while the
 * index gives its conference and a place to resume after a bad one. Header and text reads share
 * one stream position, which moves forward only.
 */
#include "packet/packetReader.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "platform/text/text.h"

namespace ms::packet {

namespace {

// A width to draw art on: a number of columns a terminal may have, else 0.
int textColumns(const std::string& given) {
  int n = 0;
  for (char c : text::trim(given)) {
    // Stopping once the number passes 1000 keeps a long row of digits from overflowing it; "300"
    // is parsed but lies outside 40 to 255, so it gives 0 too.
    if (c < '0' || c > '9' || n > 1000) return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 40 && n <= 255 ? n : 0;
}

}  // namespace

void HeaderIndex::seal() {
  // The sort must be stable: entries for one block stay in the order they were added, and unique
  // keeps the first of them. The lookups below are binary searches, so they need this done first.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const Entry& a, const Entry& b) { return a.block < b.block; });
  entries_.erase(std::unique(entries_.begin(), entries_.end(),
                             [](const Entry& a, const Entry& b) { return a.block == b.block; }),
                 entries_.end());
  entries_.shrink_to_fit();
}

std::optional<long> HeaderIndex::conferenceAt(long block) const {
  auto at = after(block - 1);
  if (at == entries_.end() || at->block != block) return std::nullopt;
  return at->conference;
}

std::optional<long> HeaderIndex::nextAfter(long block) const {
  auto at = after(block);
  if (at == entries_.end()) return std::nullopt;
  return at->block;
}

std::vector<HeaderIndex::Entry>::const_iterator HeaderIndex::after(long block) const {
  return std::upper_bound(entries_.begin(), entries_.end(), block,
                          [](long b, const Entry& e) { return b < e.block; });
}

bool PacketReader::readControl() {
  const std::optional<std::string> text = readMember(members_, "CONTROL.DAT");
  if (!text) return false;
  control_ = readControlFile(*text);
  return true;
}

bool PacketReader::openMessages(const std::vector<bool>& wanted) {
  // emplace leaves a number already listed alone; a conference past the end of `wanted` counts as
  // unwanted.
  for (size_t i = 0; i < control_.conferences.size(); ++i)
    wanted_.emplace(control_.conferences[i].number, i < wanted.size() && wanted[i]);
  messages_ = members_.open("MESSAGES.DAT");
  if (!messages_) return false;
  const uint64_t size = messages_->size();
  // Rounds up: 300 bytes make 3 blocks, the last one short.
  blocksInFile_ = long((size + BlockSize - 1) / BlockSize);
  shortLastBlock_ = size % BlockSize != 0;
  readIndexes();
  if (auto headers = readMember(members_, "HEADERS.DAT")) extended_ = parseHeadersDat(*headers);
  return true;
}

void PacketReader::readIndexes() {
  std::unordered_map<std::string, std::string> present;  // upper case: as spelt
  for (const std::string& name : members_.names()) present.emplace(ms::text::upper(name), name);
  std::vector<std::pair<long, std::string>> files;
  size_t entries = 0;
  for (const ListedConference& c : control_.conferences) {
    if (c.number < 0 || c.number > 65535 || hasIndex_.count(c.number)) continue;
    const auto name = present.find(indexFileName(uint16_t(c.number)));
    if (name == present.end()) continue;
    auto data = readMember(members_, name->second);
    if (!data) continue;
    hasIndex_.insert(c.number);
    entries += data->size() / 5;
    files.emplace_back(c.number, std::move(*data));
  }
  index_.reserve(entries);
  for (const auto& [number, data] : files)
    for (size_t at = 0; at + 5 <= data.size(); at += 5) {
      const long block = blockFromMbf(reinterpret_cast<const unsigned char*>(data.data() + at));
      // The scan for headers starts at block 2, and 0 stands for an entry that can't be used.
      if (block > 1) index_.add(block, number);
    }
  index_.seal();
}

// Block `at` (from 1), blanks past the end of the member.
size_t PacketReader::readBlock(long at, char (&block)[BlockSize]) {
  const uint64_t offset = uint64_t(at - 1) * BlockSize;
  if (offset != position_) {
    if (offset < position_ || !messages_->skipTo(offset)) return 0;
    position_ = offset;
  }
  std::memset(block, ' ', sizeof block);
  const size_t n = messages_->read(block, sizeof block);
  position_ += n;
  return n;
}

// The index says where a header belongs. A header no index points to
// belongs to the listed conference its own number names when that
// conference has no index file: packets leave some out. Where the index
// exists, such headers are not messages.
std::optional<long> PacketReader::conferenceOf(long block, const PacketHeader& h) const {
  const std::optional<long> indexed = index_.conferenceAt(block);
  if (!indexed && hasIndex_.count(h.conference)) return std::nullopt;
  return indexed ? *indexed : long(h.conference);
}

PacketReader::Found PacketReader::next(PacketMessage& message, std::string& problem) {
  try {
    return scanOne(message, problem);
  } catch (const std::exception&) {
    ended_ = true;
    // `header_` still holds the block scanOne was on, whose own locals are gone by now; with
    // `ended_` set, the next call returns End.
    message.block = header_;
    problem = "could not be read";
    return Found::BadHeader;
  }
}

PacketReader::Found PacketReader::scanOne(PacketMessage& message, std::string& problem) {
  char block[BlockSize];
  while (!ended_ && at_ <= blocksInFile_) {
    const long at = header_ = at_;
    if (readBlock(at, block) == 0) {
      ended_ = true;
      message.block = at;
      problem = "could not be read";
      return Found::BadHeader;
    }
    PacketHeader h = parseHeader({block, sizeof block});
    // The count includes the header's own block: a header at 10 with a count of 3 ends at 12, and
    // the next one is at 13.
    if (h.blocks < 1 || at + h.blocks - 1 > blocksInFile_) {
      message.block = at;
      problem = h.blocks < 1 ? "has no block count" : "runs past the end of the file";
      // Go on at the next header an index points to.
      const std::optional<long> next = index_.nextAfter(at);
      if (next) at_ = *next;
      ended_ = !next;
      return Found::BadHeader;
    }
    // Moved on before the filters below, so that `continue` goes to the next header and the text
    // of a message passed over is skipped.
    at_ = at + h.blocks;
    // Votes and poll answers share the layout of a message but are none,
    // whatever index points to them.
    if (h.status == 'V') continue;
    const std::optional<long> conference = conferenceOf(at, h);
    if (!conference) continue;
    const auto listed = wanted_.find(*conference);
    if (listed == wanted_.end() || !listed->second) continue;
    build(at, h, *conference, message);
    return Found::Message;
  }
  ended_ = true;
  return Found::End;
}

void PacketReader::build(long headerBlock, PacketHeader& h, long conference, PacketMessage& m) {
  char block[BlockSize];
  // scanOne has checked the count against the file, so this reservation can't exceed the file's
  // size.
  text_.start(static_cast<size_t>(h.blocks - 1) * BlockSize);
  for (long i = 1; i < h.blocks; ++i) {
    const size_t n = readBlock(headerBlock + i, block);
    // Just the bytes read are passed on, so the blanks that fill up a short block stay out of the
    // text.
    text_.addBlock({block, n});
  }
  text_.finish();
  m.block = headerBlock;
  m.conference = conference;
  m.number = h.number;
  m.replyTo = h.replyTo;
  m.status = h.status;
  m.year = h.year, m.month = h.month, m.day = h.day, m.dateValid = h.dateValid;
  m.hour = h.hour, m.minute = h.minute, m.timeValid = h.timeValid;
  m.to = std::move(h.to);
  m.from = std::move(h.from);
  m.subject = std::move(h.subject);
  // The caller may pass the same object again, so values that no section sets are reset here.
  m.messageId.clear();
  m.inReplyTo.clear();
  m.columns = 0;
  // Sections are keyed by byte offset: a header in block 2 looks up 128.
  auto ext = extended_.find(uint64_t(headerBlock - 1) * BlockSize);
  if (ext != extended_.end()) {
    if (!ext->second.subject.empty()) m.subject = ext->second.subject;
    if (!ext->second.from.empty()) m.from = ext->second.from;
    if (!ext->second.to.empty()) m.to = ext->second.to;
    m.messageId = ext->second.messageId;
    m.inReplyTo = ext->second.inReplyTo;
    m.columns = textColumns(ext->second.columns);
  }
  // Lines from the text itself come last and win over HEADERS.DAT, which wins over the fixed
  // header; an empty value replaces nothing.
  if (!text_.subject().empty()) m.subject = text_.subject();
  if (!text_.from().empty()) m.from = text_.from();
  if (!text_.to().empty()) m.to = text_.to();
  m.text = text_.takeText();
  m.inShortLastBlock = shortLastBlock_ && headerBlock + h.blocks - 1 == blocksInFile_;
}

}  // namespace ms::packet
