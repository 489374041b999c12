// A packet's members read from its archive as the import goes, in place of
// the files the bundled decompressor would have unpacked into WORK$DIR:
// the same reading, so the unpacking overlaps the adds and nothing is
// written but the store.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "packet/packetMembers.h"
#include "tools/archiveReading.h"

namespace ms::import {

class ArchiveMembers : public ms::packet::PacketMembers {
 public:
  explicit ArchiveMembers(std::string packet);
  enum class Listing { Listed, Unreadable, SizesUnknown };
  // Reads the archive's list of members: Unreadable with reason() saying
  // why; SizesUnknown when a member's header leaves its size out, which
  // the reading needs (such a packet is unpacked instead).
  Listing list();
  const std::string& reason() const { return archive_.reason(); }

  std::vector<std::string> names() const override;
  std::unique_ptr<ms::packet::MemberStream> open(std::string_view name) override;
  std::string where(std::string_view name) const override;
  std::string failure() const override;
  void failed(const std::string& why);

 private:
  const std::string packet_;
  ms::unpack::ArchiveReader archive_;
  mutable std::mutex mutex_;
  std::string failure_;  // the first
};

}  // namespace ms::import
