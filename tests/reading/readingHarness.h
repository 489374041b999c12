// In-process harness for message reading: a mail store in a scratch
// folder with conferences filled through it, and a memory terminal that
// keeps the screen as it stood at each wait for a key.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen/terminal.h"
#include "reading/reading.h"
#include "store/mailStore.h"
#include "tests/support/recordingTerminal.h"
#include "tests/support/tempDir.h"

namespace readingtest {

struct Message {
  std::string date, subject, from, to;  // date as yymmdd
  std::string flag = "*";
  std::string text = "Hello world";
};

class ReadingTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A fresh terminal and store in a new folder, with the conference GENERAL.
  void restart();

  // Adds to the conference `number` (0: GENERAL).
  void add(const Message& m, long number = 0);
  long addConference(const std::string& name);
  // The messages of GENERAL's file in the order, without their text.
  std::vector<ms::store::Message> inOrder(ms::store::Order order = ms::store::Order::Date);
  // The message dated `date`, with its text.
  ms::store::Message read(const std::string& date);
  // The form on it, to view it.
  void view(const ms::store::Message& message);
  ms::store::MessageFile& file() { return *store->messages(conference.number); }
  // A session on GENERAL, as readConference makes one.
  ms::reading::Session& session();

  // Columns of a screen row (CP437 bytes), and the same as UTF-8.
  static std::string cells(const ms::Grid& g, int row, int col, int count);
  static std::string utf8(const ms::Grid& g, int row, int col, int count);
  // Whether any screen the program waited on shows `text` (UTF-8) somewhere.
  bool shown(const std::string& text) const;
  // The first screen waited on that shows `text`; nullptr when none did.
  const ms::Grid* screenWith(const std::string& text) const;

  std::optional<mstest::TempDir> dir;
  std::unique_ptr<ms::store::MailStore> store;
  ms::store::Conference conference;
  std::optional<ms::reading::Session> session_;
  mstest::RecordingTerminal* term = nullptr;
};

}  // namespace readingtest
