// An archive's plain files read where they lie, under the rules the
// unpacker keeps: a member is named without its directory part, links,
// devices and the like are passed over, and at most a limit of bytes is read
// in all. Each member is read on an opening of the archive of its own, so
// that members are read in any order, and while others are. A plain zip's
// deflated member is inflated straight from the file (zipMembers.h).
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/zipMembers.h"

struct archive;

namespace ms::unpack {

struct ArchiveMember {
  std::string name;   // without a directory part
  uint64_t size = 0;  // as its header gives it
  bool sizeKnown = false;
};

// One member's data from its start.
class MemberReader {
 public:
  ~MemberReader();
  MemberReader(const MemberReader&) = delete;
  MemberReader& operator=(const MemberReader&) = delete;

  // Up to `n` bytes; 0 at the member's end; -1 when it can't be read
  // further, failure() saying why.
  long read(char* to, size_t n);
  const std::string& failure() const { return failure_; }

 private:
  friend class ArchiveReader;
  struct Opening;
  MemberReader(std::unique_ptr<Opening> opening, std::atomic<unsigned long long>& budget,
               unsigned long long maxBytes);

  std::unique_ptr<Opening> opening_;
  std::atomic<unsigned long long>& read_;
  const unsigned long long maxBytes_;
  std::string failure_;
};

class ArchiveReader {
 public:
  ArchiveReader(std::string path, unsigned long long maxBytes);

  // Lists the members; false when the archive can't be read, reason()
  // saying why in the unpacker's words.
  bool list();
  const std::vector<ArchiveMember>& members() const { return members_; }
  const std::string& reason() const { return reason_; }
  // The `index`th member of the list; null (reason() says why) when the
  // archive can't be opened again or the member is not found.
  std::unique_ptr<MemberReader> open(size_t index);

 private:
  std::unique_ptr<MemberReader> openDeflated(size_t index);

  const std::string path_;
  const unsigned long long maxBytes_;
  std::vector<ArchiveMember> members_;
  std::optional<std::vector<ZipEntry>> zip_;  // a plain zip's directory
  std::string reason_;
  std::atomic<unsigned long long> read_{0};  // by every reader
};

}  // namespace ms::unpack
