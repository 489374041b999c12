// In-process harness for the import: fresh globals, a scratch directory as
// start directory, the bundled decompressor, and a memory terminal that
// keeps the screen as it stood at each wait for a key, so that every notice
// shown can be read back.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/data.h"
#include "platform/screen/terminal.h"
#include "tests/support/packetBuilder.h"
#include "tests/support/recordingTerminal.h"
#include "tests/support/tempDir.h"

namespace importtest {

using mstest::RecordingTerminal;

// The three lines of a notice or question box, trimmed.
struct Notice {
  std::string line1, line2, line3;
  bool operator==(const Notice&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Notice& n);

// One stored message: its record and its text lines up to the last used.
struct Stored {
  QwkRecord record;
  std::vector<std::string> lines;
  std::string subject() const;
};

class ImportTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a packet as a zip archive in the packets folder; its path.
  std::string packet(const mstest::TestPacket& p, const std::string& name = "TEST.QWK");
  // Imports the packets as Ok on the import form does; `keys` answer the
  // boxes in turn, Enter answers any further one.
  void runImport(const std::vector<std::string>& paths, std::vector<int> keys = {});
  // Every notice and question shown so far, in order.
  std::vector<Notice> notices() const;
  // The messages in the file of conference number `num`, by date.
  std::vector<Stored> messages(int num);
  bool workDirExists() const;

  mstest::TempDir dir;
  std::string packets;  // where packet() writes
  std::optional<mstest::InDirectory> in;
  RecordingTerminal* term = nullptr;
};

}  // namespace importtest
