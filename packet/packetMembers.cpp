/*
 * Reads packet members from a plain folder through the C file functions, and gathers a member's
 * stream into one string. Opening measures the file first, then hands it to a stream object that
 * closes it when destroyed.
 */
#include "packet/packetMembers.h"

#include "platform/host/host.h"

namespace ms::packet {

namespace {

class FileStream : public MemberStream {
 public:
  FileStream(std::FILE* file, uint64_t size) : file_(file), size_(size) {
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
  }
  ~FileStream() override { std::fclose(file_); }
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  uint64_t size() const override { return size_; }
  size_t read(char* to, size_t n) override { return std::fread(to, 1, n, file_); }
  bool skipTo(uint64_t offset) override { return std::fseek(file_, long(offset), SEEK_SET) == 0; }

 private:
  std::FILE* file_;
  const uint64_t size_;
};

}  // namespace

std::optional<std::string> readMember(PacketMembers& members, std::string_view name) {
  const std::unique_ptr<MemberStream> stream = members.open(name);
  if (!stream) return std::nullopt;
  std::string data;
  char buffer[65536];
  for (size_t n; (n = stream->read(buffer, sizeof buffer)) > 0;) data.append(buffer, n);
  // A read of 0 bytes can mean the end or a failure, so the length is checked against the stated
  // size: a member cut short is refused, not returned in part.
  if (data.size() != stream->size()) return std::nullopt;
  return data;
}

std::vector<std::string> FolderMembers::names() const {
  std::vector<std::string> found;
  ms::host::FileFinder finder;
  for (bool more = finder.first(folder_ + "/*", ms::host::AttrNormal); more; more = finder.next())
    found.push_back(finder.entry().name);
  return found;
}

std::unique_ptr<MemberStream> FolderMembers::open(std::string_view name) {
  std::FILE* file = ms::host::openFile(where(name), "rb");
  if (!file) return nullptr;
  long size = -1;
  // The size stays -1 when the seek to the end fails; the check below turns that, or a failed
  // ftell, into null.
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
    // No stream object owns the file yet, so it must be closed here.
    std::fclose(file);
    return nullptr;
  }
  return std::make_unique<FileStream>(file, uint64_t(size));
}

std::string FolderMembers::where(std::string_view name) const {
  return ms::host::findCaseInsensitive(folder_ + "/" + std::string(name));
}

}  // namespace ms::packet
