// Where the reader takes a packet's members from: a folder they were
// unpacked into, or the packet's archive read as it goes. Members are
// named without regard to case and may be listed in any order; each is read
// from its start to its end, skipping forward only.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ms::packet {

class MemberStream {
 public:
  virtual ~MemberStream() = default;
  virtual uint64_t size() const = 0;
  // Up to `n` bytes from where the stream is: fewer only at the end or
  // when the member can't be read further.
  virtual size_t read(char* to, size_t n) = 0;
  // Moves forward to byte `offset`; false when it can't.
  virtual bool skipTo(uint64_t offset) = 0;
};

class PacketMembers {
 public:
  virtual ~PacketMembers() = default;
  // The members' names as the packet spells them.
  virtual std::vector<std::string> names() const = 0;
  // The member named `name` in any case; null when there is none or it
  // can't be opened.
  virtual std::unique_ptr<MemberStream> open(std::string_view name) = 0;
  // How the user is told of the member (a path, for a folder).
  virtual std::string where(std::string_view name) const = 0;
  // Why a member could not be read to its end (a damaged archive read in
  // place); blank when every read went well.
  virtual std::string failure() const { return {}; }
};

// A member read whole; nullopt when it is missing or can't be read.
std::optional<std::string> readMember(PacketMembers& members, std::string_view name);

// The plain files of a folder.
class FolderMembers : public PacketMembers {
 public:
  explicit FolderMembers(std::string folder) : folder_(std::move(folder)) {}
  std::vector<std::string> names() const override;
  std::unique_ptr<MemberStream> open(std::string_view name) override;
  std::string where(std::string_view name) const override;

 private:
  std::string folder_;
};

}  // namespace ms::packet
