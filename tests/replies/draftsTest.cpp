// What a reply and a new message start with.
#include "replies/replies.h"
#include "replies/replyText.h"
#include "tests/replies/repliesFixture.h"

namespace {

using repliestest::RepliesTest;
using repliestest::lines;

// Checks the drafts that replyTo and newMessage make from the fixture's store, conference and
// message. Neither draft is saved: its number is 0 until saveReply stores it. Address, subject and
// quoted text come from the message answered, board and conference from the conference given.
TEST_F(RepliesTest, AReplyGoesToTheSenderWithHisTextQuoted) {
  const ms::store::Reply r = ms::replies::replyTo(store, conference, message);
  EXPECT_EQ(r.number, 0);
  EXPECT_EQ(r.board, board.number);
  EXPECT_EQ(r.conference, conference.number);
  EXPECT_EQ(r.boardConference, 4017);
  EXPECT_EQ(r.replyTo, 1200);
  EXPECT_EQ(r.to, "ROBERT SMITH");
  EXPECT_EQ(r.from, "JANE DOE");
  EXPECT_EQ(r.subject, "Re: Hello");
  EXPECT_FALSE(r.isPrivate);
  EXPECT_FALSE(r.sent);
  EXPECT_EQ(ms::replies::textLines(r.text),
            (std::vector<std::string>{"ROBERT SMITH wrote to JANE DOE:", " RS> Are you coming on Sunday?",
                                      " RS>", " RS> Robert"}));
}

TEST_F(RepliesTest, ReIsAddedOnlyOnce) {
  // A prefix already there is kept as written, in either case and without a blank after it.
  // Reunion begins with the same letters but has no colon, so it gets one.
  const std::pair<std::string, std::string> cases[] = {
      {"Hello", "Re: Hello"},         {"Re: Hello", "Re: Hello"}, {"RE: Hello", "RE: Hello"},
      {"re:Hello", "re:Hello"},       {"Reunion", "Re: Reunion"}, {"", "Re: "},
  };
  for (const auto& [subject, expected] : cases) {
    message.subject = subject;
    EXPECT_EQ(ms::replies::replyTo(store, conference, message).subject, expected) << subject;
  }
}

TEST_F(RepliesTest, QuotedLinesAreWrappedToTheRow) {
  // The line is 40 + 1 + 35 = 76 characters, and the 5 of the quote mark make it 81, too long for
  // a row. It breaks at the blank, and the second part gets its own mark. The line saying who
  // wrote is the third.
  message.text = lines({std::string(40, 'a') + " " + std::string(35, 'b')});
  const auto lines = ms::replies::textLines(ms::replies::replyTo(store, conference, message).text);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], " RS> " + std::string(40, 'a'));
  EXPECT_EQ(lines[2], " RS> " + std::string(35, 'b'));
}

TEST_F(RepliesTest, ANewMessageGoesToAllInTheConference) {
  const ms::store::Reply r = ms::replies::newMessage(store, conference);
  EXPECT_EQ(r.board, board.number);
  EXPECT_EQ(r.conference, conference.number);
  EXPECT_EQ(r.boardConference, 4017);
  // It answers no message, so there is no number to refer to.
  EXPECT_EQ(r.replyTo, 0);
  EXPECT_EQ(r.to, "ALL");
  EXPECT_EQ(r.from, "JANE DOE");
  EXPECT_EQ(r.subject, "");
  EXPECT_EQ(r.text, "");
}

}  // namespace
