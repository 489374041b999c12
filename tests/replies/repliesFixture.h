// A store in a scratch folder with one board (TESTBBS, the caller JANE
// DOE), its conference MAIN (4017 there) and a message from ROBERT SMITH.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/text/text.h"
#include "store/mailStore.h"
#include "tests/support/storeOpener.h"
#include "tests/support/tempDir.h"

namespace repliestest {

inline std::string rows(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& l : lines) text += ms::text::pad(l, 76);
  return text;
}

class RepliesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto b = store.boardFor("TESTBBS", "Test Board", "JANE DOE");
    ASSERT_TRUE(b);
    board = *b;
    auto c = store.conferenceFor("MAIN", board.number, 4017);
    ASSERT_TRUE(c);
    conference = *c;
    message.board = board.number;
    message.conference = 4017;
    message.number = 1200;
    message.year = 1994, message.month = 3, message.day = 25;
    message.from = "ROBERT SMITH";
    message.to = "JANE DOE";
    message.subject = "Hello";
    message.text = rows({"Are you coming on Sunday?", "", "Robert"});
  }

  mstest::TempDir dir;
  store::MailStore store{dir.path() + "/", mstest::openOrCreate};
  store::Board board;
  store::Conference conference;
  store::Message message;
};

}  // namespace repliestest
