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

// Lines as the store keeps them.
inline std::string lines(std::initializer_list<std::string> each) {
  std::string text;
  for (auto l = each.begin(); l != each.end(); ++l) text += (l == each.begin() ? "" : "\n") + *l;
  return text;
}

// What the tests write in.
struct Scene {
  ms::store::Board board;
  ms::store::Conference conference;
  ms::store::Message message;
};

inline Scene makeScene(ms::store::MailStore& store) {
  Scene s;
  auto b = store.boardFor("TESTBBS", "Test Board", "JANE DOE");
  auto c = b ? store.conferenceFor("MAIN", b->number, 4017) : std::nullopt;
  EXPECT_TRUE(b && c);
  if (b) s.board = *b;
  if (c) s.conference = *c;
  s.message.board = s.board.number;
  s.message.conference = 4017;
  s.message.number = 1200;
  s.message.year = 1994, s.message.month = 3, s.message.day = 25;
  s.message.from = "ROBERT SMITH";
  s.message.to = "JANE DOE";
  s.message.subject = "Hello";
  s.message.text = lines({"Are you coming on Sunday?", "", "Robert"});
  return s;
}

class RepliesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Scene s = makeScene(store);
    board = s.board;
    conference = s.conference;
    message = s.message;
  }

  mstest::TempDir dir;
  ms::store::MailStore store{dir.path() + "/", mstest::openOrCreate};
  ms::store::Board board;
  ms::store::Conference conference;
  ms::store::Message message;
};

}  // namespace repliestest
