/*
 * Finds the members of a plain zip from its central directory and inflates a deflated one with
 * ISA-L. readZipDirectory locates the end record, loads the directory it points to and turns it
 * into entries, giving up on the whole archive at the first thing that does not fit. zipDataOffset
 * then checks one entry against its local header and gives the data's start, from which a
 * DeflatedMember reads. That object carries the decompressor's state, the place in the file and
 * the running size and CRC from one read to the next.
 */
#include "tools/zipMembers.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <array>

namespace ms::unpack {

namespace {

constexpr uint32_t EndSignature = 0x06054b50;
constexpr uint32_t EntrySignature = 0x02014b50;
constexpr uint32_t LocalSignature = 0x04034b50;
// The fixed parts of the three records; names, extra fields and comments follow them.
constexpr size_t EndSize = 22, EntrySize = 46, LocalSize = 30;
constexpr size_t MaxComment = 0xffff;
// A directory larger than this is left to the archive library.
constexpr uint64_t MaxDirectory = 64ULL << 20;
constexpr size_t InputSize = 1 << 16;

// Zip numbers are little-endian and may lie at odd addresses, so they are put together byte by
// byte.
uint16_t u16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t u32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

bool readExactly(const ms::host::PlainFile& file, uint64_t offset, std::vector<unsigned char>& into, size_t size) {
  into.resize(size);
  // A short read counts as failure, so callers may index the whole of `into` afterwards.
  return file.readAt(offset, reinterpret_cast<char*>(into.data()), size) == static_cast<long>(size);
}

// The end record's offset: the last signature whose comment reaches the
// file's end exactly.
std::optional<uint64_t> findEnd(const ms::host::PlainFile& file, uint64_t fileSize, std::vector<unsigned char>& tail) {
  // This also keeps the subtraction that starts the search below from wrapping.
  if (fileSize < EndSize) return std::nullopt;
  const uint64_t tailSize = std::min<uint64_t>(fileSize, EndSize + MaxComment);
  const uint64_t tailStart = fileSize - tailSize;
  if (!readExactly(file, tailStart, tail, static_cast<size_t>(tailSize))) return std::nullopt;
  // Goes backwards from the last place a whole record fits; a tail of 22 bytes leaves only offset
  // 0 to try. A chance signature inside the comment is passed over unless the length after it also
  // leads exactly to the file's end.
  for (size_t at = tail.size() - EndSize + 1; at-- > 0;)
    if (u32(&tail[at]) == EndSignature && at + EndSize + u16(&tail[at + 20]) == tail.size()) {
      // Leaves the record at index 0, where readZipDirectory expects it.
      tail.erase(tail.begin(), tail.begin() + static_cast<std::ptrdiff_t>(at));
      return tailStart + at;
    }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<ZipEntry>> readZipDirectory(const ms::host::PlainFile& file) {
  const uint64_t fileSize = file.size();
  std::vector<unsigned char> end;
  const auto endAt = findEnd(file, fileSize, end);
  if (!endAt) return std::nullopt;
  const unsigned char* e = end.data();
  const uint16_t count = u16(e + 10);
  const uint32_t directorySize = u32(e + 12), directoryOffset = u32(e + 16);
  // Split archives and zip64 (whose markers are these all-ones values).
  if (u16(e + 4) != 0 || u16(e + 6) != 0 || u16(e + 8) != count || count == 0xffff ||
      directorySize == 0xffffffff || directoryOffset == 0xffffffff)
    return std::nullopt;
  // Added in 64 bits, since two 32-bit values could wrap. The directory must end no later than the
  // end record begins.
  if (directorySize > MaxDirectory || uint64_t{directoryOffset} + directorySize > *endAt) return std::nullopt;
  std::vector<unsigned char> directory;
  if (!readExactly(file, directoryOffset, directory, directorySize)) return std::nullopt;

  std::vector<ZipEntry> entries;
  size_t at = 0;
  for (uint16_t i = 0; i < count; ++i) {
    // `at` never passes the directory's end, because the check of the variable parts below comes
    // before each advance; so the subtraction can't wrap.
    if (directory.size() - at < EntrySize || u32(&directory[at]) != EntrySignature) return std::nullopt;
    const unsigned char* d = &directory[at];
    const size_t nameSize = u16(d + 28), rest = size_t{u16(d + 30)} + u16(d + 32);
    if (directory.size() - at - EntrySize < nameSize + rest) return std::nullopt;
    ZipEntry entry;
    entry.flags = u16(d + 8);
    entry.method = u16(d + 10);
    entry.crc = u32(d + 16);
    entry.compressedSize = u32(d + 20);
    entry.size = u32(d + 24);
    entry.headerOffset = u32(d + 42);
    // One entry with a zip64 marker gives up the whole directory, so a caller never gets a partial
    // list.
    if (entry.compressedSize == 0xffffffff || entry.size == 0xffffffff || entry.headerOffset == 0xffffffff)
      return std::nullopt;
    entry.name.assign(reinterpret_cast<const char*>(d + EntrySize), nameSize);
    entries.push_back(std::move(entry));
    at += EntrySize + nameSize + rest;
  }
  return entries;
}

std::optional<uint64_t> zipDataOffset(const ms::host::PlainFile& file, const ZipEntry& entry) {
  std::vector<unsigned char> local;
  if (!readExactly(file, entry.headerOffset, local, LocalSize) || u32(local.data()) != LocalSignature ||
      u16(&local[8]) != entry.method)
    return std::nullopt;
  // The extra field's length is taken from the local header because it may differ from the
  // directory's. With the header at 100, a name of 5 and an extra field of 20, the data starts at
  // 155.
  const size_t nameSize = u16(&local[26]), extraSize = u16(&local[28]);
  std::vector<unsigned char> name;
  if (nameSize != entry.name.size() || !readExactly(file, entry.headerOffset + LocalSize, name, nameSize) ||
      !std::equal(name.begin(), name.end(), entry.name.begin(), entry.name.end(),
                  [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); }))
    return std::nullopt;
  const uint64_t data = entry.headerOffset + LocalSize + nameSize + extraSize;
  if (data + entry.compressedSize > file.size()) return std::nullopt;
  return data;
}

// The decompressor keeps a pointer into `input` between calls, so the two live together at a fixed
// place on the heap.
struct DeflatedMember::Inflating {
  inflate_state state{};
  std::array<unsigned char, InputSize> input{};
};

DeflatedMember::DeflatedMember(const ms::host::PlainFile& file, uint64_t dataOffset, const ZipEntry& entry)
    : file_(file), entry_(entry), next_(dataOffset), left_(entry.compressedSize),
      inflating_(std::make_unique<Inflating>()) {
  isal_inflate_init(&inflating_->state);
  // Zip members are raw deflate with no gzip or zlib wrapping, so read() works out the CRC itself.
  inflating_->state.crc_flag = ISAL_DEFLATE;
}

// Defined here because destroying the unique_ptr needs the complete Inflating type.
DeflatedMember::~DeflatedMember() = default;

long DeflatedMember::fail(const char* why) {
  // The first reason is kept, and as long as one is set every later read returns -1.
  if (failure_.empty()) failure_ = why;
  return -1;
}

long DeflatedMember::read(char* to, size_t n) {
  if (!failure_.empty()) return -1;
  if (finished_ || n == 0) return 0;
  inflate_state& s = inflating_->state;
  // The cap keeps the count within the decompressor's 32-bit field; a larger request just gets
  // fewer bytes.
  const uint32_t room = static_cast<uint32_t>(std::min<size_t>(n, 1U << 30));
  for (;;) {
    // Refilled only once the old input is used up, as the new bytes overwrite the buffer.
    if (s.avail_in == 0 && left_ > 0) {
      const size_t part = static_cast<size_t>(std::min<uint64_t>(left_, InputSize));
      if (file_.readAt(next_, reinterpret_cast<char*>(inflating_->input.data()), part) != static_cast<long>(part))
        return fail("Truncated ZIP file data");
      next_ += part;
      left_ -= part;
      s.next_in = inflating_->input.data();
      s.avail_in = static_cast<uint32_t>(part);
    }
    s.next_out = reinterpret_cast<uint8_t*>(to);
    s.avail_out = room;
    const uint32_t input = s.avail_in;
    // Only negative results are errors; positive ones ask for more input or more output room.
    if (isal_inflate(&s) < 0) return fail("ZIP decompression failed");
    const uint32_t got = room - s.avail_out;
    crc_ = crc32_gzip_refl(crc_, reinterpret_cast<const unsigned char*>(to), got);
    produced_ += got;
    // Tested on every pass, so data that inflates far beyond its declared size is stopped early.
    if (produced_ > entry_.size) return fail("ZIP data longer than its header says");
    if (s.block_state == ISAL_BLOCK_FINISH) {
      finished_ = true;
      // Size and CRC can be judged only here, after earlier reads have handed out their bytes, so
      // a caller knows the data is sound only when it has read to the end.
      if (produced_ != entry_.size) return fail("Truncated ZIP file data");
      if (crc_ != entry_.crc) return fail("ZIP bad CRC");
      return got;
    }
    // Zero would mean the member's end to the caller, so a pass that yields nothing goes round
    // again for more input.
    if (got > 0) return got;
    if (s.avail_in == 0 && left_ == 0) return fail("Truncated ZIP file data");
    // Input was there but none was taken and nothing came out; another pass would be the same and
    // the loop would never end.
    if (s.avail_in == input && input > 0) return fail("ZIP decompression failed");  // no headway
  }
}

}  // namespace ms::unpack
