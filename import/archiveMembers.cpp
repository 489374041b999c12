/*
 * Serves a packet's members straight from its archive. list() comes first, as names() and open()
 * work from the archive's member list. open() hands out a forward-only stream that reads through a
 * 64 KiB buffer. A stream reports a read error back to its ArchiveMembers, which must therefore
 * outlive it.
 */
#include "import/archiveMembers.h"

#include <algorithm>

#include "platform/text/text.h"
#include "tools/unpack.h"

namespace ms::import {

namespace {

// The packet reader reads a block of 128 bytes at a time: the member's data
// comes through a buffer of many.
class ArchiveStream : public ms::packet::MemberStream {
 public:
  ArchiveStream(std::unique_ptr<ms::unpack::MemberReader> reader, uint64_t size, ArchiveMembers& members)
      : reader_(std::move(reader)), size_(size), members_(members) {}

  uint64_t size() const override { return size_; }

  // Comes back short only when the data ends or a read fails; failure() tells the two apart. Asked
  // for 128 bytes with 100 held, it copies 100, refills and copies 28 more.
  size_t read(char* to, size_t n) override {
    size_t got = 0;
    while (got < n && (next_ < held_ || refill())) {
      const size_t part = std::min(n - got, held_ - next_);
      std::copy_n(buffer_.data() + next_, part, to + got);
      next_ += part;
      got += part;
    }
    position_ += got;
    return got;
  }

  // Forward only: what lies between is read and let go.
  bool skipTo(uint64_t offset) override {
    while (position_ < offset && (next_ < held_ || refill())) {
      const size_t part = static_cast<size_t>(std::min<uint64_t>(held_ - next_, offset - position_));
      next_ += part;
      position_ += part;
    }
    // False when the data ran out first or the offset is already behind: at position 256,
    // skipTo(128) moves nothing.
    return position_ == offset;
  }

 private:
  bool refill() {
    // Called only once the buffer is used up, so no unread bytes are lost, and a failed read
    // leaves it empty.
    next_ = held_ = 0;
    const long got = reader_->read(buffer_.data(), buffer_.size());
    // Negative is an error and zero the plain end: both stop the caller's loop, but only the error
    // is recorded.
    if (got < 0) members_.failed(reader_->failure());
    if (got <= 0) return false;
    held_ = static_cast<size_t>(got);
    return true;
  }

  std::unique_ptr<ms::unpack::MemberReader> reader_;
  const uint64_t size_;
  ArchiveMembers& members_;
  std::vector<char> buffer_ = std::vector<char>(1 << 16);
  size_t next_ = 0, held_ = 0;
  uint64_t position_ = 0;
};

}  // namespace

ArchiveMembers::ArchiveMembers(std::string packet)
    : packet_(std::move(packet)), archive_(packet_, ms::unpack::Limits{}.maxBytes) {}

ArchiveMembers::Listing ArchiveMembers::list() {
  if (!archive_.list()) return Listing::Unreadable;
  const auto& members = archive_.members();
  const bool sized = std::all_of(members.begin(), members.end(), [](const ms::unpack::ArchiveMember& m) { return m.sizeKnown; });
  return sized ? Listing::Listed : Listing::SizesUnknown;
}

std::vector<std::string> ArchiveMembers::names() const {
  std::vector<std::string> names;
  for (const ms::unpack::ArchiveMember& m : archive_.members()) names.push_back(m.name);
  return names;
}

// A name the archive holds twice is read from its last copy, which an
// unpacking would have left.
std::unique_ptr<ms::packet::MemberStream> ArchiveMembers::open(std::string_view name) {
  const auto& members = archive_.members();
  const std::string wanted = ms::text::upper(std::string(name));
  // The test comes before the decrement takes effect, so the unsigned index visits 0 and the loop
  // still ends.
  for (size_t i = members.size(); i-- > 0;) {
    if (ms::text::upper(members[i].name) != wanted) continue;
    auto reader = archive_.open(i);
    if (!reader) return nullptr;
    return std::make_unique<ArchiveStream>(std::move(reader), members[i].size, *this);
  }
  return nullptr;
}

// The import screen names the packet's path already.
std::string ArchiveMembers::where(std::string_view name) const {
  const size_t cut = packet_.find_last_of('/');
  return std::string(name) + " in " + packet_.substr(cut == std::string::npos ? 0 : cut + 1);
}

std::string ArchiveMembers::failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

void ArchiveMembers::failed(const std::string& why) {
  std::lock_guard lock(mutex_);
  // Later failures don't replace the first.
  if (failure_.empty()) failure_ = why;
}

}  // namespace ms::import
