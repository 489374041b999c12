#include "platform/records/dosFile.h"

#include <cerrno>
#include <filesystem>

#include "platform/host/host.h"
#include "platform/records/fileError.h"

namespace ms {

namespace {

int codeForErrno(int e) {
  switch (e) {
    case ENOENT: return ErrFileNotFound;
    case ENOTDIR: return ErrPathNotFound;
    case EMFILE:
    case ENFILE: return ErrTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ErrAccessDenied;
    case ENOMEM: return ErrInsufficientMemory;
    case ENAMETOOLONG: return ErrInvalidFilename;
    default: return ErrUnknown;
  }
}

}  // namespace

PacketFile::~PacketFile() {
  if (file_) std::fclose(file_);
}

// A directory under the name is refused as DOS refuses it.
void PacketFile::open(int) {
  const std::string name = nameVar_ ? nameVar_ : "";
  if (file_) return setFileError(ErrFileAlreadyOpen, name);
  if (name.empty()) return setFileError(ErrInvalidFilename, name);
  std::error_code ec;
  if (std::filesystem::is_directory(host::findCaseInsensitive(name), ec))
    return setFileError(ErrAccessDenied, name);
  std::FILE* f = host::openFile(name, "rb");
  if (!f) return setFileError(codeForErrno(errno), name);
  file_ = f;
  openName_ = name;
  clearFileError();
}

void PacketFile::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  clearFileError();
}

std::string PacketFile::name() const { return file_ ? openName_ : (nameVar_ ? nameVar_ : ""); }

// A short read leaves what it did read at the front of the record and the
// rest as it was.
void DosFile::get(long position) {
  if (!file_) return setFileError(ErrFileNotOpen, name());
  if (position < 1 || std::fseek(file_, position - 1, SEEK_SET) != 0)
    return setFileError(ErrRecordNotAvailable, name());
  const size_t got = std::fread(record_, 1, size_, file_);
  if (got < size_) return setFileError(ErrRecordNotAvailable, name());
  clearFileError();
}

void AsciiFile::set() {
  if (!file_) return setFileError(ErrFileNotOpen, name());
  std::rewind(file_);
  clearFileError();
}

// A line ends at CR, LF or CRLF, or at the end of the file when it has at
// least one byte; the part beyond the record's width is skipped.
void AsciiFile::next() {
  if (!file_) return setFileError(ErrFileNotOpen, name());
  int c = std::fgetc(file_);
  if (c == EOF) return setFileError(ErrRecordNotAvailable, name());
  size_t n = 0;
  for (; c != EOF && c != '\n' && c != '\r'; c = std::fgetc(file_)) {
    if (n < width_) record_[n] = static_cast<char>(c);
    ++n;
  }
  if (c == '\r') {
    const int after = std::fgetc(file_);
    if (after != '\n' && after != EOF) std::ungetc(after, file_);
  }
  for (size_t i = n; i < width_; ++i) record_[i] = ' ';
  clearFileError();
}

}  // namespace ms
