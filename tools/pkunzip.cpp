// The bundled decompressor: pkunzip [-o] [other options ignored] ARCHIVE
//
// Unpacks every plain file of ARCHIVE (zip, 7z, rar, lha, tar and the other
// archive formats libarchive reads, under any compression it reads) into the
// current directory and nothing else: a member's directory part is dropped,
// links, devices, FIFOs and directories are skipped with a warning. An
// existing file of the same name is overwritten whether or not -o is given,
// because the tool runs with no one to ask. Exit code 0 on success; 1 when
// the archive cannot be read or a file cannot be written (the unpack stops
// there); 2 for a missing archive argument. Messages go to standard error.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

void complain(const std::string& what) { std::fprintf(stderr, "pkunzip: %s\n", what.c_str()); }

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// The member's file name without any directory part; packets made on DOS
// may separate directories with backslashes.
std::string baseName(const char* path) {
  std::string name = path;
  std::size_t cut = name.find_last_of("/\\");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

bool writeAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

class Unpacker {
 public:
  explicit Unpacker(const struct stat& archiveStat) : archiveStat_(archiveStat) {}

  // Unpacks the member just read into `name` in the current directory.
  bool extract(archive* a, const std::string& name) {
    // No O_TRUNC yet: the file is checked to be a plain file first, so that
    // opening a FIFO or device cannot block or act on it; O_NOFOLLOW keeps
    // a planted symlink from redirecting the write.
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return fail(systemError("cannot create " + name));
    bool ok = fillFile(a, fd, name);
    if (close(fd) != 0 && ok) ok = fail(systemError("cannot write " + name));
    return ok;
  }

 private:
  bool fillFile(archive* a, int fd, const std::string& name) {
    struct stat st;
    if (fstat(fd, &st) != 0) return fail(systemError("cannot examine " + name));
    if (!S_ISREG(st.st_mode)) return fail(name + ": not a plain file, not overwritten");
    if (st.st_dev == archiveStat_.st_dev && st.st_ino == archiveStat_.st_ino)
      return fail(name + ": is the archive itself, not overwritten");
    if (ftruncate(fd, 0) != 0) return fail(systemError("cannot write " + name));
    char buffer[65536];
    for (;;) {
      la_ssize_t n = archive_read_data(a, buffer, sizeof buffer);
      if (n == 0) return true;
      if (n < 0) return fail(name + ": " + archive_error_string(a));
      if (!writeAll(fd, buffer, static_cast<std::size_t>(n)))
        return fail(systemError("cannot write " + name));
    }
  }

  static bool fail(const std::string& what) {
    complain(what);
    return false;
  }

  struct stat archiveStat_;
};

// The reason to skip a member, or empty when it is a plain file to unpack.
std::string skipReason(archive_entry* e, const std::string& name) {
  if (archive_entry_hardlink(e) || archive_entry_filetype(e) != AE_IFREG)
    return "not a plain file";
  if (name.empty() || name == "." || name == "..") return "no usable file name";
  return "";
}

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
}

int unpack(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    complain(systemError("cannot open " + path));
    return kFailed;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    complain(path + ": not an archive file");
    close(fd);
    return kFailed;
  }
  archive* a = archive_read_new();
  supportArchiveFormats(a);
  archive_read_support_filter_all(a);
  Unpacker unpacker(st);
  bool ok = true;
  if (archive_read_open_fd(a, fd, 65536) != ARCHIVE_OK) {
    complain(path + ": " + archive_error_string(a));
    ok = false;
  }
  for (archive_entry* e; ok;) {
    int status = archive_read_next_header(a, &e);
    if (status == ARCHIVE_EOF) break;
    if (status == ARCHIVE_WARN) complain(path + ": " + archive_error_string(a));
    if (status < ARCHIVE_WARN) {
      complain(path + ": " + archive_error_string(a));
      ok = false;
      break;
    }
    const char* stored = archive_entry_pathname(e);
    std::string shown = stored ? stored : "(unnamed member)";
    std::string name = stored ? baseName(stored) : "";
    std::string reason = skipReason(e, name);
    if (!reason.empty())
      complain("skipped " + shown + ": " + reason);
    else if (!unpacker.extract(a, name))
      ok = false;
  }
  archive_read_free(a);
  close(fd);
  return ok ? 0 : kFailed;
}

}  // namespace

int main(int argc, char** argv) {
  // Everything before the last argument is an option; PKUNZIP's -o
  // (overwrite) is what this tool always does, so none changes anything.
  if (argc < 2) {
    complain("usage: pkunzip [-o] ARCHIVE");
    return kUsage;
  }
  return unpack(argv[argc - 1]);
}
