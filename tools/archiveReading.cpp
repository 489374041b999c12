#include "tools/archiveReading.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>

#include "tools/archiveRules.h"

namespace ms::unpack {

// An opening of the archive, at some member's data: the archive library's,
// or a deflated member's own.
struct MemberReader::Opening {
  ms::host::PlainFile file;
  archive* a = nullptr;
  std::unique_ptr<DeflatedMember> deflated;
  ~Opening() {
    if (a) archive_read_free(a);
  }
};

namespace {

// Calls `each(entry, name)` for every plain-file member in the archive's
// order until it returns false; false with `reason` set when the archive
// can't be read that far.
template <typename Each>
bool walkMembers(archive* a, std::string& reason, Each each) {
  for (;;) {
    archive_entry* e = nullptr;
    const int status = archive_read_next_header(a, &e);
    if (status == ARCHIVE_EOF) return true;
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
      reason = reasonOf(a, "damaged archive");
      return false;
    }
    const char* stored = archive_entry_pathname(e);
    const std::string name = stored ? baseName(stored) : "";
    if (skipReason(e, name).empty() && !each(e, name)) return true;
  }
}

}  // namespace

MemberReader::MemberReader(std::unique_ptr<Opening> opening, std::atomic<unsigned long long>& budget,
                           unsigned long long maxBytes)
    : opening_(std::move(opening)), read_(budget), maxBytes_(maxBytes) {}

MemberReader::~MemberReader() = default;

long MemberReader::read(char* to, size_t n) {
  if (!failure_.empty()) return -1;
  DeflatedMember* deflated = opening_->deflated.get();
  const la_ssize_t got = deflated ? deflated->read(to, n) : archive_read_data(opening_->a, to, n);
  if (got < 0) {
    failure_ = deflated ? deflated->failure() : reasonOf(opening_->a, "damaged data");
    return -1;
  }
  // The same bound as the unpacker's on what a packet may expand to.
  if (read_.fetch_add(static_cast<unsigned long long>(got)) + static_cast<unsigned long long>(got) > maxBytes_) {
    failure_ = "more than " + std::to_string(maxBytes_) + " bytes";
    return -1;
  }
  return static_cast<long>(got);
}

ArchiveReader::ArchiveReader(std::string path, unsigned long long maxBytes)
    : path_(std::move(path)), maxBytes_(maxBytes) {}

bool ArchiveReader::list() {
  members_.clear();
  ms::host::PlainFile file;
  archive* a = openArchive(path_, file, reason_);
  if (!a) return false;
  const bool whole = walkMembers(a, reason_, [&](archive_entry* e, const std::string& name) {
    members_.push_back({name, declaredSize(e), archive_entry_size_is_set(e) != 0});
    return true;
  });
  archive_read_free(a);
  zip_ = whole ? readZipDirectory(file) : std::nullopt;
  return whole;
}

// The member's one directory entry, deflated and not encrypted, with the
// size the archive library read; else null, for the library to read it.
std::unique_ptr<MemberReader> ArchiveReader::openDeflated(size_t index) {
  if (!zip_ || index >= members_.size()) return nullptr;
  const ArchiveMember& member = members_[index];
  const ZipEntry* found = nullptr;
  for (const ZipEntry& entry : *zip_) {
    if (baseName(entry.name.c_str()) != member.name) continue;
    if (found) return nullptr;
    found = &entry;
  }
  if (!found || found->method != ZipDeflated || (found->flags & ZipEncrypted) != 0 || found->size != member.size ||
      std::count_if(members_.begin(), members_.end(), [&](const ArchiveMember& m) { return m.name == member.name; }) != 1)
    return nullptr;
  auto opening = std::make_unique<MemberReader::Opening>();
  if (opening->file.openForReading(path_) != ms::host::PlainFile::Status::Open) return nullptr;
  const auto data = zipDataOffset(opening->file, *found);
  if (!data) return nullptr;
  opening->deflated = std::make_unique<DeflatedMember>(opening->file, *data, *found);
  return std::unique_ptr<MemberReader>(new MemberReader(std::move(opening), read_, maxBytes_));
}

std::unique_ptr<MemberReader> ArchiveReader::open(size_t index) {
  if (auto deflated = openDeflated(index)) return deflated;
  auto opening = std::make_unique<MemberReader::Opening>();
  opening->a = openArchive(path_, opening->file, reason_);
  if (!opening->a) return nullptr;
  size_t at = 0;
  bool found = false;
  const bool read = walkMembers(opening->a, reason_, [&](archive_entry*, const std::string&) {
    found = at++ == index;
    return !found;
  });
  if (!read || !found) {
    if (read) reason_ = "the archive changed while it was read";
    return nullptr;
  }
  return std::unique_ptr<MemberReader>(new MemberReader(std::move(opening), read_, maxBytes_));
}

}  // namespace ms::unpack
