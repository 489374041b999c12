// A plain zip archive's members where they lie, from its central directory,
// and a deflated member's data inflated straight from the file by a
// decompressor three times as fast as the archive library's. Anything else
// (zip64, encryption, a directory that does not add up) is not described
// here, and the archive library reads such an archive as before.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/host.h"

namespace ms::unpack {

struct ZipEntry {
  std::string name;  // as stored, directory part and all
  uint16_t flags = 0;
  uint16_t method = 0;
  uint32_t crc = 0;
  uint64_t compressedSize = 0;
  uint64_t size = 0;
  uint64_t headerOffset = 0;  // of its local header
};

constexpr uint16_t ZipDeflated = 8;
constexpr uint16_t ZipEncrypted = 1;  // a flag

// Every entry of the archive's central directory; nullopt when the file is
// no plain zip (or one the entries of which don't fit in it).
std::optional<std::vector<ZipEntry>> readZipDirectory(const ms::host::PlainFile& file);

// Where the entry's data starts, by its local header; nullopt when that
// header does not agree with the directory or the data runs past the file.
std::optional<uint64_t> zipDataOffset(const ms::host::PlainFile& file, const ZipEntry& entry);

// A deflated entry's data, read from `file` (which must outlive it) from
// `dataOffset` on and checked against the entry's size and CRC at its end.
class DeflatedMember {
 public:
  DeflatedMember(const ms::host::PlainFile& file, uint64_t dataOffset, const ZipEntry& entry);
  ~DeflatedMember();
  DeflatedMember(const DeflatedMember&) = delete;
  DeflatedMember& operator=(const DeflatedMember&) = delete;

  // Up to `n` bytes; 0 at the end; -1 when the data is damaged or can't be
  // read, failure() saying why in the archive library's manner.
  long read(char* to, size_t n);
  const std::string& failure() const { return failure_; }

 private:
  struct Inflating;
  long fail(const char* why);

  const ms::host::PlainFile& file_;
  const ZipEntry entry_;
  uint64_t next_;       // offset of the compressed bytes not yet read
  uint64_t left_;       // compressed bytes not yet read
  uint64_t produced_ = 0;
  uint32_t crc_ = 0;
  bool finished_ = false;
  std::string failure_;
  std::unique_ptr<Inflating> inflating_;
};

}  // namespace ms::unpack
