/*
 * Lays outgoing messages out as 128-byte blocks and writes the result into a zip.
 * buildReplyMessages and buildReplyHeaders both call textBlocks, one for the bytes and the other
 * for their length, so the offsets agree only when both are given the same messages in the same
 * order. writeReplyPacket then packs those bytes with the other members by way of a temporary
 * file, and the last functions find a packet by name or compare paths.
 */
#include "packet/repPacket.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "packet/qwkHeader.h"
#include "packet/wrap.h"
#include "platform/text/text.h"

namespace ms::packet {

namespace fs = std::filesystem;

namespace {

constexpr size_t BlockSize = 128;
constexpr size_t HeaderFieldWidth = 25;
constexpr char LineEnd = static_cast<char>(0xE3);

// Pads `bytes` with spaces to whole blocks.
void padToBlock(std::string& bytes) {
  // The outer remainder makes a full block add nothing: 130 bytes get 126 spaces, 128 get none.
  bytes.append((BlockSize - bytes.size() % BlockSize) % BlockSize, ' ');
}

void addExtendedLine(std::vector<std::string>& top, const char* key, const std::string& value) {
  // A value of exactly 25 characters fits the header and adds no line. Lines added here are not
  // wrapped, unlike the message's own.
  if (value.size() > HeaderFieldWidth) top.push_back(key + value);
}

// The message's text as it goes into the packet, whole blocks. Even an
// empty message gets one block, so no header stands without text.
std::string textBlocks(const OutgoingMessage& m) {
  std::vector<std::string> top;
  addExtendedLine(top, "To: ", m.to);
  addExtendedLine(top, "From: ", m.from);
  addExtendedLine(top, "Subject: ", m.subject);
  if (!top.empty()) top.emplace_back();
  std::string bytes;
  for (const std::string& line : top) bytes += line + LineEnd;
  for (const std::string& line : m.lines)
    for (const std::string& piece : wrapLine(line, ReplyLineWidth)) bytes += piece + LineEnd;
  if (bytes.empty()) bytes += LineEnd;
  padToBlock(bytes);
  return bytes;
}

std::string referenceField(long replyTo) {
  // A number of more than eight digits would not fit the field, so it is left blank rather than
  // cut to a different number.
  return replyTo > 0 && replyTo <= 99999999 ? std::to_string(replyTo) : std::string();
}

// The widths below must add up to 128 and keep the columns parseHeader reads, so a change to one
// moves everything after it. textBytes has to be whole blocks: 256 bytes of text give a count of
// 3, the header included.
std::string headerBlock(const OutgoingMessage& m, size_t textBytes) {
  const size_t blocks = 1 + textBytes / BlockSize;
  std::string h;
  h += m.isPrivate ? '+' : ' ';
  h += text::pad(std::to_string(m.conference), 7);
  h += headerDate(m.year, m.month, m.day);
  h += headerTime(m.hour, m.minute);
  h += text::pad(m.to, HeaderFieldWidth);
  h += text::pad(m.from, HeaderFieldWidth);
  h += text::pad(m.subject, HeaderFieldWidth);
  h += std::string(12, ' ');
  h += text::pad(referenceField(m.replyTo), 8);
  h += text::pad(std::to_string(blocks), 6);
  h += static_cast<char>(0xE1);
  // Low byte first, as parseHeader reads it: conference 300 is stored as 0x2C 0x01.
  h += static_cast<char>(m.conference & 0xFF);
  h += static_cast<char>(m.conference >> 8);
  h += std::string(2, '\0');
  h += ' ';
  return h;
}

std::string lowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

ExportResult failed(ExportFailure failure, std::string error, std::string path = {}) {
  return {false, failure, std::move(error), std::move(path)};
}

// Entries of `folder` whose names are `name` without regard to case.
std::vector<fs::path> sameNameAnyCase(const std::string& folder, const std::string& name) {
  // Only the entry's name is lowered before comparing, so `name` must already be in lower case. A
  // folder that can't be read gives an empty list.
  std::vector<fs::path> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (lowerCase(it->path().filename().string()) == name) found.push_back(it->path());
  return found;
}

// A new file in `folder` that did not exist before, opened for writing.
std::FILE* createTemporary(const std::string& folder, const std::string& stem, std::string& path) {
  // The "x" mode makes fopen fail on an existing file, so a leftover or another writer's temporary
  // is never overwritten; the next number is tried instead. Any other error ends the search at
  // once, with errno left for the caller's message.
  for (int n = 0; n < 100; ++n) {
    path = folder + "/." + stem + "." + std::to_string(n) + ".tmp";
    if (std::FILE* f = std::fopen(path.c_str(), "wbx")) return f;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

// Holds a reference to the bytes, not a copy, so the string behind it must live until the zip is
// written.
struct Member {
  std::string name;
  const std::string& bytes;
};

bool writeMember(archive* a, const Member& m) {
  archive_entry* e = archive_entry_new();
  archive_entry_set_pathname(e, m.name.c_str());
  archive_entry_set_filetype(e, AE_IFREG);
  archive_entry_set_perm(e, 0644);
  archive_entry_set_size(e, static_cast<la_int64_t>(m.bytes.size()));
  archive_entry_set_mtime(e, std::time(nullptr), 0);
  // A short write counts as a failure too, since the entry would hold less than the size it
  // declares.
  const bool ok = archive_write_header(a, e) == ARCHIVE_OK &&
                  archive_write_data(a, m.bytes.data(), m.bytes.size()) == static_cast<la_ssize_t>(m.bytes.size());
  archive_entry_free(e);
  return ok;
}

// The zip holding the members; an empty string on success, else the error.
std::string writeZip(std::FILE* file, const std::vector<Member>& members) {
  archive* a = archive_write_new();
  archive_write_set_format_zip(a);
  archive_write_set_options(a, "zip:!zip64");
  // No padding after the zip's end record: old unzippers take it for damage.
  archive_write_set_bytes_in_last_block(a, 1);
  bool ok = archive_write_open_FILE(a, file) == ARCHIVE_OK;
  // After the first failure the remaining members are skipped, which keeps that failure's message
  // for the caller.
  for (const Member& m : members) ok = ok && writeMember(a, m);
  std::string error;
  // Closing writes the zip's central directory, so its result matters as much as the members'. The
  // message belongs to the archive and is copied before the archive is freed.
  if (!ok || archive_write_close(a) != ARCHIVE_OK) {
    const char* message = archive_error_string(a);
    error = message ? message : "the archive could not be written";
  }
  archive_write_free(a);
  return error;
}

// Writes the zip to a temporary file and renames it onto `target`.
std::string writeInPlace(const std::string& folder, const std::string& stem, const std::string& target,
                         const std::vector<Member>& members) {
  std::string temporary;
  std::FILE* file = createTemporary(folder, stem, temporary);
  if (!file) return std::strerror(errno);
  std::string error = writeZip(file, members);
  // Buffered bytes may reach the disk only here, so a full disk can show up this late. The file is
  // closed whatever happened before, and the first error is the one reported.
  if (std::fflush(file) != 0 && error.empty()) error = std::strerror(errno);
  if (std::fclose(file) != 0 && error.empty()) error = std::strerror(errno);
  std::error_code ec;
  if (error.empty()) {
    // Both names are in one folder, so the rename swaps the finished file in and a failed write
    // never touches the old packet.
    fs::rename(temporary, target, ec);
    if (ec) error = ec.message();
  }
  if (!error.empty()) fs::remove(temporary, ec);
  return error;
}

}  // namespace

std::string buildReplyMessages(std::string_view bbsId, const std::vector<OutgoingMessage>& messages) {
  std::string out = text::pad(bbsId, BlockSize);
  for (const OutgoingMessage& m : messages) {
    const std::string body = textBlocks(m);
    out += headerBlock(m, body.size());
    out += body;
  }
  return out;
}

std::string buildReplyHeaders(const std::vector<OutgoingMessage>& messages) {
  std::string out;
  // The first header follows the block that names the board, at hex 80. If that message's text
  // takes one block, the next header is at hex 180.
  uint64_t at = BlockSize;
  for (const OutgoingMessage& m : messages) {
    if (!m.inReplyTo.empty()) {
      // Room for the longest case: 16 hex digits, the brackets, CRLF and the ending null make 21.
      char name[24];
      std::snprintf(name, sizeof name, "[%llx]\r\n", static_cast<unsigned long long>(at));
      out += name + ("In-Reply-To: " + m.inReplyTo) + "\r\n\r\n";
    }
    // Messages without a Message-ID take up space as well, so the offset moves on for each of
    // them.
    at += BlockSize + textBlocks(m).size();
  }
  return out;
}

std::string_view packetId(std::string_view boardId) { return boardId.substr(0, 8); }

std::string replyPacketName(std::string_view bbsId) { return lowerCase(bbsId) + ".rep"; }

// With '/' and '.' ruled out, the identifier can't lead to another folder when it becomes part of
// a path.
bool validBoardId(std::string_view bbsId) {
  if (bbsId.empty() || bbsId.size() > 8) return false;
  for (char c : bbsId) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != '-' && c != '_') return false;
  }
  return true;
}

ExportResult writeReplyPacket(const std::string& folder, std::string_view bbsId,
                              const std::string& msgBytes, bool overwrite, const std::vector<ReplyMember>& beside) {
  if (!validBoardId(bbsId))
    return failed(ExportFailure::BadBoardId, "\"" + std::string(bbsId) + "\" is not a board identifier");
  std::error_code ec;
  if (!fs::is_directory(folder, ec))
    return failed(ExportFailure::NoFolder, "there is no folder " + folder);
  const std::string stem = lowerCase(bbsId);
  const std::string name = replyPacketName(bbsId);
  const std::string target = (fs::absolute(folder, ec) / name).lexically_normal().string();
  const std::vector<fs::path> existing = sameNameAnyCase(folder, name);
  if (!existing.empty() && !overwrite)
    return failed(ExportFailure::Exists, existing.front().string() + " exists", existing.front().string());
  // The members refer to msgBytes and to the strings in `beside`, which outlive this call's use of
  // them.
  std::vector<Member> members{{text::upper(bbsId) + ".MSG", msgBytes}};
  for (const ReplyMember& m : beside)
    if (!m.bytes.empty()) members.push_back({m.name, m.bytes});
  // Old spellings are removed only after this succeeds. Where the file system ignores case, an old
  // spelling may be the new file itself, which is why the loop below asks fs::equivalent before
  // removing.
  const std::string error = writeInPlace(folder, stem, target, members);
  if (!error.empty())
    return failed(ExportFailure::WriteFailed, target + " could not be written: " + error, target);
  // The old packet under another spelling would otherwise lie beside the new one.
  for (const fs::path& old : existing)
    if (old.filename() != name && fs::is_regular_file(old, ec) && !fs::equivalent(old, target, ec))
      fs::remove(old, ec);
  return {true, ExportFailure::None, {}, target};
}

std::string existingReplyPacket(const std::string& folder, std::string_view bbsId) {
  // With several spellings present, the one the directory happens to list first is given.
  const std::vector<fs::path> found = sameNameAnyCase(folder, replyPacketName(bbsId));
  return found.empty() ? std::string() : found.front().string();
}

bool packetGone(const std::string& path) {
  std::error_code ec;
  // The path needs its folder part, as in the one writeReplyPacket returns: a bare file name has
  // an empty parent and gives false.
  return !path.empty() && fs::is_directory(fs::path(path).parent_path(), ec) && !fs::exists(path, ec);
}

bool samePacket(const std::string& a, const std::string& b) {
  std::error_code ec;
  // Compares the files themselves, so different spellings or links to one file match, and a
  // missing file matches nothing.
  return !a.empty() && !b.empty() && fs::equivalent(a, b, ec) && !ec;
}

}  // namespace ms::packet
