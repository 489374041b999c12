// In-process harness for the import: a scratch directory as start directory
// with a mail store over it, the bundled decompressor, and a memory terminal
// that keeps the screen as it stood at each wait for a key, so that every
// notice shown can be read back.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "import/importForm.h"
#include "platform/screen/terminal.h"
#include "store/mailStore.h"
#include "tests/support/packetBuilder.h"
#include "tests/support/recordingTerminal.h"
#include "tests/support/tempDir.h"

namespace importtest {

using namespace ms::import;

using mstest::RecordingTerminal;

// The three lines of a notice or question box, trimmed.
struct Notice {
  std::string line1, line2, line3;
  bool operator==(const Notice&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Notice& n);

// The run's summary: "N QWK files[, M not processed]", the messages.
Notice summary(int files, int messages, int notProcessed = 0);

// One stored message and its text rows, trailing blank rows dropped.
struct Stored {
  ms::store::Message message;
  std::vector<std::string> lines;
  const std::string& subject() const { return message.subject; }
};

class ImportTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a packet as a zip archive in the packets folder; its path.
  std::string packet(const mstest::TestPacket& p, const std::string& name = "TEST.QWK");
  // Imports the packets as Ok on the import form does, with `options` as
  // the stored settings; `keys` answer the boxes in turn, Enter answers
  // any further one.
  void runImport(const std::vector<std::string>& paths, std::vector<int> keys = {});
  // Every notice and question shown so far, in order.
  std::vector<Notice> notices() const;
  // The messages in the store's conference `num`, by date.
  std::vector<Stored> messages(long num);
  bool workDirExists() const;
  // Removes the data files and opens the store again, empty.
  void freshStore();

  // A file unpacked into the work folder.
  std::string workFile(const std::string& name) const;

  mstest::TempDir dir;
  std::string startDir, startDirSlash, workDir;  // as the program sets them up
  std::string packets;  // where packet() writes
  std::optional<mstest::InDirectory> in;
  RecordingTerminal* term = nullptr;
  std::optional<ms::store::MailStore> store;
  ms::store::Settings options;  // allConferences on
  ImportForm::Totals totals;  // of the last run
};

// A file's path in WORK$DIR, which is made with a lower-case name as every
// new name is.

// The lines of a message's text.
std::vector<std::string> textRows(const std::string& text);

}  // namespace importtest
