#include "tools/unpack.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include "platform/host/host.h"

namespace ms::unpack {
namespace {

using ms::host::PlainFile;

constexpr unsigned long long kLeastMargin = 64ULL << 20;
constexpr size_t kChunk = 65536;

// The member's file name without any directory part; packets made on DOS
// may separate directories with backslashes.
std::string baseName(const char* path) {
  const std::string name = path;
  const size_t cut = name.find_last_of("/\\");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

// The reason to skip a member, or empty when it is a plain file to unpack.
std::string skipReason(archive_entry* e, const std::string& name) {
  if (archive_entry_hardlink(e) || archive_entry_filetype(e) != AE_IFREG) return "not a plain file";
  if (name.empty() || name == "." || name == "..") return "no usable file name";
  return "";
}

// libarchive leaves the reason out for some failures.
std::string reasonOf(archive* a, const char* otherwise) {
  const char* reason = archive_error_string(a);
  return reason && *reason ? reason : otherwise;
}

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// Every archive format libarchive reads except mtree, which would take any
// text file for a file list (and read the files it names), and "empty",
// because a zero-length file is no packet.
void supportArchiveFormats(archive* a) {
  archive_read_support_format_7zip(a);
  archive_read_support_format_ar(a);
  archive_read_support_format_cab(a);
  archive_read_support_format_cpio(a);
  archive_read_support_format_iso9660(a);
  archive_read_support_format_lha(a);
  archive_read_support_format_rar(a);
  archive_read_support_format_rar5(a);
  archive_read_support_format_tar(a);
  archive_read_support_format_warc(a);
  archive_read_support_format_xar(a);
  archive_read_support_format_zip(a);
  archive_read_support_filter_all(a);
}

class Run {
 public:
  Run(const std::string& archivePath, const Limits& limits, const Complain& complain)
      : path_(archivePath), limits_(limits), complain_(complain) {}

  Outcome unpack() {
    switch (archive_.openForReading(path_)) {
      case PlainFile::Status::Open: break;
      case PlainFile::Status::CannotOpen: return fail(systemError("cannot open"));
      default: return fail("not an archive file");
    }
    margin_ = limits_.minFree ? *limits_.minFree : defaultMargin();
    archive* a = archive_read_new();
    supportArchiveFormats(a);
    const Outcome outcome = archive_read_open_fd(a, archive_.descriptor(), kChunk) == ARCHIVE_OK
                                ? unpackMembers(a)
                                : fail(reasonOf(a, "not an archive"));
    archive_read_free(a);
    if (outcome != Outcome::Unpacked) removeWritten();
    return outcome;
  }

 private:
  static unsigned long long defaultMargin() {
    ms::host::DiskSpace space;
    if (!ms::host::diskSpace(".", space)) return kLeastMargin;
    return std::max(kLeastMargin, space.total / 20);
  }

  Outcome unpackMembers(archive* a) {
    for (;;) {
      archive_entry* e = nullptr;
      const int status = archive_read_next_header(a, &e);
      if (status == ARCHIVE_EOF) return Outcome::Unpacked;
      if (status != ARCHIVE_OK && status != ARCHIVE_WARN) return fail(reasonOf(a, "damaged archive"));
      if (status == ARCHIVE_WARN) warn(reasonOf(a, "damaged member header"));
      const char* stored = archive_entry_pathname(e);
      const std::string name = stored ? baseName(stored) : "";
      const std::string reason = skipReason(e, name);
      if (!reason.empty()) {
        warn("skipped " + std::string(stored ? stored : "(unnamed member)") + ": " + reason);
        continue;
      }
      const Outcome outcome = extract(a, name);
      if (outcome != Outcome::Unpacked) return outcome;
    }
  }

  // Unpacks the member just read into `name` in the current directory.
  Outcome extract(archive* a, const std::string& name) {
    PlainFile file;
    switch (file.openForWriting(name, archive_)) {
      case PlainFile::Status::Open: break;
      case PlainFile::Status::CannotOpen: return fail(systemError("cannot create " + name));
      case PlainFile::Status::NotPlainFile: return fail(name + ": not a plain file, not overwritten");
      case PlainFile::Status::SameFile: return fail(name + ": is the archive itself, not overwritten");
    }
    written_.insert(name);
    const Outcome outcome = copyData(a, file, name);
    if (!file.close() && outcome == Outcome::Unpacked) return fail(systemError("cannot write " + name));
    return outcome;
  }

  Outcome copyData(archive* a, PlainFile& file, const std::string& name) {
    char buffer[kChunk];
    for (;;) {
      const la_ssize_t n = archive_read_data(a, buffer, sizeof buffer);
      if (n == 0) return Outcome::Unpacked;
      if (n < 0) return fail(name + ": " + reasonOf(a, "damaged data"));
      const size_t size = static_cast<size_t>(n);
      if (const std::string passed = limitPassed(size); !passed.empty())
        return fail("unpacking stopped: " + passed, Outcome::Stopped);
      if (!file.write(buffer, size)) return fail(systemError("cannot write " + name));
      total_ += size;
    }
  }

  // Which limit writing `size` bytes more would pass, or empty. A disk whose
  // free space can't be told is left to fail the write when it is full.
  std::string limitPassed(size_t size) const {
    if (size > limits_.maxBytes - total_) return "more than " + std::to_string(limits_.maxBytes) + " bytes";
    ms::host::DiskSpace space;
    if (ms::host::diskSpace(".", space) && (space.available < margin_ || space.available - margin_ < size))
      return "would leave less than " + std::to_string(margin_) + " bytes free on the disk";
    return "";
  }

  void removeWritten() {
    for (const std::string& name : written_) ms::host::deleteFile(name);
    written_.clear();
  }

  void warn(const std::string& what) const { complain_(path_ + ": " + what); }

  Outcome fail(const std::string& reason, Outcome outcome = Outcome::Failed) const {
    warn(reason);
    return outcome;
  }

  const std::string path_;
  const Limits limits_;
  const Complain& complain_;
  PlainFile archive_;
  unsigned long long margin_ = kLeastMargin;
  unsigned long long total_ = 0;
  std::set<std::string> written_;
};

}  // namespace

Outcome unpackArchive(const std::string& archivePath, const Limits& limits, const Complain& complain) {
  return Run(archivePath, limits, complain).unpack();
}

}  // namespace ms::unpack
