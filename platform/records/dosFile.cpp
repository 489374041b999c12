#include "platform/records/dosFile.h"

#include <sys/stat.h>

#include <cerrno>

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

// Both drivers only ever read their files, so any access mode opens them
// for reading. A directory under the name is refused as DOS refuses it.
std::FILE* openForReading(std::FILE* current, const char* nameVar, std::string& openName) {
  const std::string name = nameVar ? nameVar : "";
  if (current) {
    setFileError(ErrFileAlreadyOpen, name);
    return current;
  }
  if (name.empty()) {
    setFileError(ErrInvalidFilename, name);
    return nullptr;
  }
  std::FILE* f = host::openFile(name, "rb");
  if (!f) {
    setFileError(codeForErrno(errno), name);
    return nullptr;
  }
  struct stat st;
  if (::fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(f);
    setFileError(ErrAccessDenied, name);
    return nullptr;
  }
  openName = name;
  clearFileError();
  return f;
}

void closeFile(std::FILE*& f) {
  if (f) std::fclose(f);
  f = nullptr;
  clearFileError();
}

}  // namespace

DosFile::DosFile(void* record, size_t recordSize, const char* name)
    : record_(record), size_(recordSize), nameVar_(name) {}

DosFile::~DosFile() {
  if (file_) std::fclose(file_);
}

void DosFile::open(int) { file_ = openForReading(file_, nameVar_, openName_); }

void DosFile::close() { closeFile(file_); }

bool DosFile::isOpen() const { return file_ != nullptr; }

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

std::string DosFile::name() const { return file_ ? openName_ : (nameVar_ ? nameVar_ : ""); }

AsciiFile::AsciiFile(char* record, size_t width, const char* name)
    : record_(record), width_(width), nameVar_(name) {}

AsciiFile::~AsciiFile() {
  if (file_) std::fclose(file_);
}

void AsciiFile::open(int) { file_ = openForReading(file_, nameVar_, openName_); }

void AsciiFile::close() { closeFile(file_); }

bool AsciiFile::isOpen() const { return file_ != nullptr; }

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

std::string AsciiFile::name() const { return file_ ? openName_ : (nameVar_ ? nameVar_ : ""); }

}  // namespace ms
