/*
 * Opens an archive through libarchive and settles which members count as files and what they are
 * called. openArchive gives back a handle that reads through the caller's PlainFile, and the
 * caller frees that handle when done. The other functions look at one member's entry or at one
 * failure and keep no state between calls. A name goes through baseName first, and skipReason then
 * judges the result.
 */
#include "tools/archiveRules.h"

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstring>

namespace ms::unpack {

namespace {

constexpr size_t kBlock = 65536;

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

}  // namespace

std::string baseName(const char* path) {
  const std::string name = path;
  // Without a separator the whole string is the name. A path that ends in one, such as "dir/",
  // gives an empty name, which skipReason turns away.
  const size_t cut = name.find_last_of("/\\");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

std::string skipReason(archive_entry* e, const std::string& name) {
  // The hard link is tested by itself because such an entry may still carry the regular file type.
  if (archive_entry_hardlink(e) || archive_entry_filetype(e) != AE_IFREG) return "not a plain file";
  if (name.empty() || name == "." || name == "..") return "no usable file name";
  return "";
}

std::string reasonOf(archive* a, const char* otherwise) {
  const char* reason = archive_error_string(a);
  return reason && *reason ? reason : otherwise;
}

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

unsigned long long plus(unsigned long long a, unsigned long long b) {
  // Stops at the largest value instead of wrapping, so a huge size in a header can't make a total
  // look small.
  return b > ~0ULL - a ? ~0ULL : a + b;
}

unsigned long long declaredSize(archive_entry* e) {
  return archive_entry_size_is_set(e) && archive_entry_size(e) > 0 ? static_cast<unsigned long long>(archive_entry_size(e))
                                                                    : 0;
}

archive* openArchive(const std::string& path, ms::host::PlainFile& file, std::string& reason) {
  switch (file.openForReading(path)) {
    case ms::host::PlainFile::Status::Open: break;
    case ms::host::PlainFile::Status::CannotOpen: reason = systemError("cannot open"); return nullptr;
    default: reason = "not an archive file"; return nullptr;
  }
  archive* a = archive_read_new();
  supportArchiveFormats(a);
  // The archive reads through this descriptor but does not own it, so `file` must stay open until
  // the archive is freed.
  if (archive_read_open_fd(a, file.descriptor(), kBlock) == ARCHIVE_OK) return a;
  // The message belongs to the archive object and has to be copied before that is freed.
  reason = reasonOf(a, "not an archive");
  archive_read_free(a);
  return nullptr;
}

}  // namespace ms::unpack
