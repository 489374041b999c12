// The Replies screen on a terminal larger than 80x25: its list takes the
// extra rows and columns, the subject growing first.
#include "platform/screen/keys.h"
#include "replies/replies.h"
#include "tests/replies/repliesFixture.h"
#include "tests/support/recordingTerminal.h"

namespace {

using repliestest::RepliesTest;

TEST_F(RepliesTest, OnAWiderTerminalTheRepliesListShowsLongSubjectsWhole) {
  mstest::RecordingTerminal& term = mstest::installRecordingTerminal();
  store::Reply reply = replies::newMessage(store, conference);
  reply.to = "A RECEIVER OF 25 LETTERS!";
  reply.subject = std::string(60, 's');
  ASSERT_TRUE(store.saveReply(reply));
  term.screenSize = {40, 120};
  term.keys({ms::KeyEsc});
  replies::repliesScreen(store);
  const ms::Grid& g = term.waits.at(0);
  ASSERT_EQ(g.size(), (ms::ScreenSize{40, 120}));
  // The subject took what it wants, then the receiver, both whole.
  EXPECT_EQ(ms::text::clip(g.rowText(6).substr(3, 113)), "      TESTBBS  " + reply.to + " " + reply.subject);
  EXPECT_EQ(g.rowText(5).substr(3, 24), "      Board    To       ");
  EXPECT_NE(g.rowText(38).find("Exit"), std::string::npos);
}

}  // namespace
