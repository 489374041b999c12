// In-process harness for message reading: fresh globals, a message file in
// a scratch directory filled through the record layer, and a memory
// terminal that keeps the screen as it stood at each wait for a key.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/data.h"
#include "platform/screen/terminal.h"
#include "tests/support/recordingTerminal.h"
#include "tests/support/tempDir.h"

namespace readingtest {

struct Message {
  std::string date, subject, from, to;
  std::string flag = "*";
  std::string text = "Hello world";
};

int alt(char letter);

class ReadingTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void add(const Message& m);
  // The messages of the file in the order of `key`, as "date subject flag".
  std::vector<QwkRecord> inOrder(int key);
  // Reads the message dated `date` into the record buffer as the current record.
  void read(const std::string& date);

  // Columns of a screen row (CP437 bytes), and the same as UTF-8.
  static std::string cells(const ms::Grid& g, int row, int col, int count);
  static std::string utf8(const ms::Grid& g, int row, int col, int count);
  // Whether any screen the program waited on shows `text` (UTF-8) somewhere.
  bool shown(const std::string& text) const;

  mstest::TempDir dir;
  std::optional<mstest::InDirectory> in;
  mstest::RecordingTerminal* term = nullptr;
};

}  // namespace readingtest
