/*
 * Turns a TestPacket into named byte strings and writes them as loose files or, through
 * libarchive, as an archive. packetFiles gathers the parts, and both packet writers take their
 * input from it. Positions rest on textBlocks: it sets the padding of the text, the count in each
 * header and the offsets from headerBlocks, which the index entries and HEADERS.DAT sections use.
 * Change one of these and the others must follow, or the pointers miss their headers. No state is
 * kept between calls, and failed writes throw.
 */
#include "tests/support/packetBuilder.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace mstest {

namespace {

constexpr std::size_t kBlock = 128;

// `s` cut or space-padded to exactly `width` characters.
std::string field(const std::string& s, std::size_t width) {
  std::string out = s.substr(0, width);
  out.resize(width, ' ');
  return out;
}

std::string fileName(const std::string& name, bool lowerCase) {
  if (!lowerCase) return name;
  std::string out = name;
  // Changes ASCII letters only, so the result does not depend on the locale.
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string storedText(const TestMessage& m) {
  if (m.rawText) return m.text;
  std::string out = m.text;
  // One byte replaces one byte, so the length, and with it the block count, stays the same.
  for (char& c : out)
    if (c == '\n') c = static_cast<char>(0xE3);
  return out;
}

long textBlocks(const TestMessage& m) {
  // Rounds up to whole blocks: 0 characters take 0 blocks, 128 take 1 and 129 take 2.
  return static_cast<long>((storedText(m).size() + kBlock - 1) / kBlock);
}

// Low byte first, and only the low 16 bits: 300 is stored as 2C 01.
void putLe16(std::string& block, std::size_t at, int value) {
  block[at] = static_cast<char>(value & 0xFF);
  block[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

std::string headerBlock(const TestMessage& m, long number) {
  if (m.number != 0) number = m.number;
  // The count includes the header, so 129 characters of text give 3. An override changes only this
  // number, while the text keeps its real length, which lets a test write a header that lies.
  long count = m.blockCountOverride >= 0 ? m.blockCountOverride : textBlocks(m) + 1;
  std::string h;
  h += m.status;
  h += field(std::to_string(number), 7);
  h += field(m.date, 8);
  h += field(m.time, 5);
  h += field(m.to, 25);
  h += field(m.from, 25);
  h += field(m.subject, 25);
  h += field("", 12);                    // password
  h += field(m.replyTo ? std::to_string(m.replyTo) : "", 8);  // reference
  h += field(std::to_string(count), 6);  // blocks, header included
  h += static_cast<char>(0xE1);          // active
  // The fields above add up to 123 bytes, so the two numbers written below land directly behind
  // them, at 123 and 125. Changing any width would shift the text fields against these fixed
  // offsets.
  h.resize(kBlock, '\0');
  putLe16(h, 123, m.conference);
  putLe16(h, 125, static_cast<int>(number));
  return h;
}

int listedIn(const TestMessage& m) {
  return m.indexConference >= 0 ? m.indexConference : m.conference;
}

// Sections for the messages that have links, by header offset.
std::string headersDat(const TestPacket& p) {
  std::string out;
  const std::vector<long> blocks = headerBlocks(p);
  for (size_t i = 0; i < p.messages.size(); ++i) {
    const TestMessage& m = p.messages[i];
    if (m.messageId.empty() && m.inReplyTo.empty() && m.columns.empty()) continue;
    char name[24];
    // Blocks count from 1 and offsets from 0: the first header, in block 2, starts at byte 128 and
    // gives "[80]".
    std::snprintf(name, sizeof name, "[%lx]\r\n", (blocks[i] - 1) * kBlock);
    out += name;
    if (!m.messageId.empty()) out += "Message-ID: " + m.messageId + "\r\n";
    if (!m.inReplyTo.empty()) out += "In-Reply-To: " + m.inReplyTo + "\r\n";
    if (!m.columns.empty()) out += "Columns: " + m.columns + "\r\n";
    out += "\r\n";
  }
  return out;
}

std::string messagesDat(const TestPacket& p) {
  // Fills block 1, which is why the first message header is in block 2.
  std::string out = field("Produced by the Mailsift packet builder", kBlock);
  long number = 1;
  for (const TestMessage& m : p.messages) {
    // The counter advances for messages with their own number too, so a later message without one
    // still gets its place in the packet.
    out += headerBlock(m, number++);
    std::string text = storedText(m);
    text.resize(static_cast<std::size_t>(textBlocks(m)) * kBlock, ' ');
    out += text;
  }
  return out;
}

std::string indexData(const TestPacket& p, int conference) {
  std::vector<long> blocks = headerBlocks(p);
  std::string out;
  for (std::size_t i = 0; i < p.messages.size(); ++i) {
    const TestMessage& m = p.messages[i];
    // Goes by the listed conference, not the one in the header, so one message can appear in
    // another conference's index.
    if (!m.indexed || listedIn(m) != conference) continue;
    unsigned char mbf[4];
    mbfFromBlock(blocks[i], mbf);
    out.append(reinterpret_cast<const char*>(mbf), 4);
    // Each entry is five bytes: the four of the block number, then the low byte of the conference.
    out += static_cast<char>(conference & 0xFF);
  }
  return out;
}

void check(int status, archive* a, const std::string& path) {
  // libarchive's codes fall as errors get worse, so a warning passes and anything below it throws.
  if (status < ARCHIVE_WARN)
    throw std::runtime_error("writing " + path + ": " + archive_error_string(a));
}

}  // namespace

std::string indexName(int conference, bool lowerCase) {
  std::string digits = std::to_string(conference);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return digits + (lowerCase ? ".ndx" : ".NDX");
}

void mbfFromBlock(long block, unsigned char out[4]) {
  // Zero has to be four zero bytes. The general path would add 2 to its exponent and store
  // something else.
  if (block == 0) {
    std::memset(out, 0, 4);
    return;
  }
  // A float holds whole numbers exactly up to 2 to the 24th. Block 5 has exponent 129 and mantissa
  // 0x200000, which gives the bytes 00 00 20 83.
  float value = static_cast<float>(block);
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  std::uint32_t sign = bits >> 31;
  std::uint32_t exponent = (bits >> 23) & 0xFF;
  std::uint32_t mantissa = bits & 0x7FFFFF;
  out[0] = static_cast<unsigned char>(mantissa & 0xFF);
  out[1] = static_cast<unsigned char>((mantissa >> 8) & 0xFF);
  out[2] = static_cast<unsigned char>(((mantissa >> 16) & 0x7F) | (sign << 7));
  out[3] = static_cast<unsigned char>(exponent + 2);  // MBF's bias is two more
}

std::string controlText(const TestPacket& p) {
  if (!p.controlOverride.empty()) return p.controlOverride;
  // The last line is the conference count less one, so a single conference gives "0". The cast
  // comes before the subtraction so that an empty list gives -1 and not a huge unsigned number.
  std::vector<std::string> lines = {
      p.boardName, "Testville", "555-0100", "SYSOP", "12345," + p.boardId,
      "03-25-1994,12:34:56", "TEST USER", "", "0",
      std::to_string(p.messages.size()),
      std::to_string(static_cast<long>(p.conferences.size()) - 1)};
  for (const TestConference& c : p.conferences) {
    lines.push_back(std::to_string(c.number));
    lines.push_back(c.name);
  }
  for (const char* name : {"HELLO", "NEWS", "GOODBYE"}) lines.push_back(name);
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

std::vector<long> headerBlocks(const TestPacket& p) {
  std::vector<long> blocks;
  long next = 2;
  for (const TestMessage& m : p.messages) {
    blocks.push_back(next);
    // Follows the real text size and ignores blockCountOverride, so the index still points at true
    // headers when a count is false.
    next += 1 + textBlocks(m);
  }
  return blocks;
}

std::vector<std::pair<std::string, std::string>> packetFiles(const TestPacket& p) {
  std::vector<std::pair<std::string, std::string>> files;
  files.emplace_back(fileName("CONTROL.DAT", p.lowerCaseNames), controlText(p));
  files.emplace_back(fileName("MESSAGES.DAT", p.lowerCaseNames), messagesDat(p));
  for (const TestConference& c : p.conferences)
    if (c.writeIndex)
      files.emplace_back(indexName(c.number, p.lowerCaseNames), indexData(p, c.number));
  // With no links or columns in any message the text is empty and the packet gets no HEADERS.DAT.
  if (std::string headers = headersDat(p); !headers.empty())
    files.emplace_back(fileName("HEADERS.DAT", p.lowerCaseNames), std::move(headers));
  for (const auto& extra : p.extraFiles) files.push_back(extra);
  return files;
}

void writePacketFiles(const TestPacket& p, const std::string& dir) {
  for (const auto& [name, contents] : packetFiles(p)) {
    std::string path = dir + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // One check covers a failed open and a failed write. The directory must already exist, since
    // the stream does not create it.
    if (!out) throw std::runtime_error("cannot write " + path);
  }
}

void writePacketZip(const TestPacket& p, const std::string& path) {
  writeZip(path, packetFiles(p));
}

void writeZip(const std::string& path,
              const std::vector<std::pair<std::string, std::string>>& members) {
  std::vector<ArchiveMember> all;
  for (const auto& [name, contents] : members) all.push_back({name, contents, "", false});
  writeArchive(path, ArchiveFormat::Zip, all);
}

void writeArchive(const std::string& path, ArchiveFormat format,
                  const std::vector<ArchiveMember>& members) {
  archive* a = archive_write_new();
  switch (format) {
    case ArchiveFormat::Zip: archive_write_set_format_zip(a); break;
    case ArchiveFormat::ZipStored:
      archive_write_set_format_zip(a);
      archive_write_set_format_option(a, "zip", "compression", "store");
      break;
    case ArchiveFormat::SevenZip: archive_write_set_format_7zip(a); break;
    case ArchiveFormat::TarGz:
      archive_write_set_format_pax_restricted(a);
      archive_write_add_filter_gzip(a);
      break;
  }
  // The archive handle has to be freed on both ways out, so errors are caught, the handle released
  // and the same exception passed on.
  try {
    check(archive_write_open_filename(a, path.c_str()), a, path);
    for (const ArchiveMember& m : members) {
      archive_entry* e = archive_entry_new();
      archive_entry_set_pathname(e, m.name.c_str());
      archive_entry_set_mtime(e, 764591696, 0);  // a fixed 1994 date
      if (m.linkTarget.empty()) {
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        // The size goes into the entry before its header is written, and must match the bytes that
        // follow.
        archive_entry_set_size(e, static_cast<la_int64_t>(m.contents.size()));
      } else if (m.hardLink) {
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_hardlink(e, m.linkTarget.c_str());
      } else {
        archive_entry_set_filetype(e, AE_IFLNK);
        archive_entry_set_perm(e, 0777);
        archive_entry_set_symlink(e, m.linkTarget.c_str());
      }
      int status = archive_write_header(a, e);
      // Freed before the status is checked, because check may throw and the entry would then leak.
      archive_entry_free(e);
      check(status, a, path);
      // Links and empty files have no data to write. A negative result is an error and is turned
      // into a throw by passing a fatal status.
      if (m.linkTarget.empty() && !m.contents.empty() &&
          archive_write_data(a, m.contents.data(), m.contents.size()) < 0)
        check(ARCHIVE_FATAL, a, path);
    }
    // Closing writes the end of the archive, such as a zip's directory, so its status is checked
    // here and not left to the free call, whose result is ignored.
    check(archive_write_close(a), a, path);
  } catch (...) {
    archive_write_free(a);
    throw;
  }
  archive_write_free(a);
}

}  // namespace mstest
