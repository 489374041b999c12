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
  ms::store::Reply reply = ms::replies::newMessage(store, conference);
  reply.to = "A RECEIVER OF 25 LETTERS!";
  reply.subject = std::string(60, 's');
  ASSERT_TRUE(store.saveReply(reply));
  // Room for the subject and the receiver to grow whole, the conference not.
  term.screenSize = {40, 123};
  term.keys({ms::KeyEsc});
  ms::replies::repliesScreen(store);
  const ms::Grid& g = term.waits.at(0);
  ASSERT_EQ(g.size(), (ms::ScreenSize{40, 123}));
  // The subject took what it wants, then the receiver, both whole.
  EXPECT_EQ(ms::text::clip(g.rowText(6).substr(3, 117)),
            "      TESTBBS  " + ms::text::pad(conference.name, 15) + " " + reply.to + " " + reply.subject);
  EXPECT_EQ(g.rowText(5).substr(3, 59), "      Board    Conference      To" + std::string(24, ' ') + "Su");
  EXPECT_NE(g.rowText(38).find("Exit"), std::string::npos);
}

}  // namespace
