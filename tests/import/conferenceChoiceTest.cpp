// Choosing conferences offline: an import keeps what the board offers and
// what its door understands; requests go out as messages To the door.
#include "platform/text/text.h"
#include "replies/conferenceRequests.h"
#include "replies/replies.h"
#include "tests/import/importHarness.h"
#include "tests/support/repReader.h"

namespace importtest {
namespace {

mstest::TestPacket offering(const std::string& doorId) {
  mstest::TestPacket p;
  p.conferences = {{1, "MAIN"}, {2, "GAMES"}, {3, "MOVIES"}};
  mstest::TestMessage m;
  m.conference = 1;
  m.text = "Hi";
  p.messages = {m};
  p.extraFiles = {{"DOOR.ID", doorId}};
  return p;
}

class ConferenceChoiceTest : public ImportTest {
 protected:
  long imported(const std::string& doorId) {
    runImport({packet(offering(doorId))});
    const auto b = store->boardFor("TESTBBS", "", "");
    return b ? b->number : 0;
  }
};

TEST_F(ConferenceChoiceTest, AnAddAndADropGoToTheDoorInTheirConferences) {
  const long board = imported("DOOR = Mail\r\nCONTROLNAME = SBBS\r\nCONTROLTYPE = ADD\r\nCONTROLTYPE = DROP\r\n");
  const std::vector<ms::replies::OfferedConference> offered = ms::replies::offeredConferences(*store, board);
  ASSERT_EQ(offered.size(), 3u);
  EXPECT_EQ(offered[1].name, "GAMES");
  EXPECT_NE(offered[0].stored, 0) << "MAIN has mail";
  EXPECT_EQ(offered[1].stored, 0);
  EXPECT_EQ(ms::replies::requestConference(*store, board, offered[2], ms::replies::Request::Add), "");
  EXPECT_EQ(ms::replies::requestConference(*store, board, offered[2], ms::replies::Request::None), "") << "withdrawn";
  EXPECT_EQ(ms::replies::requestConference(*store, board, offered[1], ms::replies::Request::Drop), "");
  EXPECT_EQ(ms::replies::requestConference(*store, board, offered[1], ms::replies::Request::Add), "") << "in its place";
  EXPECT_EQ(ms::replies::requestConference(*store, board, offered[0], ms::replies::Request::Drop), "");
  EXPECT_EQ(ms::replies::pendingRequests(*store, board),
            (std::map<long, ms::replies::Request>{{1, ms::replies::Request::Drop}, {2, ms::replies::Request::Add}}));

  const std::string out = dir.path();
  const ms::replies::ExportReport report = ms::replies::exportReplies(*store, out, [](const ms::replies::Replacing&) { return true; });
  EXPECT_EQ(report.messages, 2);
  const auto members = mstest::readArchiveMembers(out + "/testbbs.rep");
  ASSERT_EQ(members.size(), 1u);
  const mstest::RepMessages msg = mstest::parseRepMessages(members[0].bytes);
  ASSERT_TRUE(msg.wellFormed);
  std::vector<std::string> sent;
  for (const mstest::RepMessage& m : msg.messages)
    sent.push_back(ms::text::clip(m.header.to) + " " + ms::text::clip(m.header.subject) + " " +
                   ms::text::trim(m.header.number) + " " + std::to_string(m.header.conference));
  EXPECT_EQ(sent, (std::vector<std::string>{"SBBS ADD 2 2", "SBBS DROP 1 1"}));
  EXPECT_TRUE(ms::replies::pendingRequests(*store, board).empty()) << "sent";
}

TEST_F(ConferenceChoiceTest, ARequestTheDoorDoesNotListIsRefused) {
  const long board = imported("CONTROLNAME = SBBS\r\nCONTROLTYPE = ADD\r\n");
  const auto offered = ms::replies::offeredConferences(*store, board);
  ASSERT_EQ(offered.size(), 3u);
  EXPECT_EQ(ms::replies::requestConference(*store, board, offered[0], ms::replies::Request::Drop),
            "The board's door takes no DROP requests.");
  EXPECT_TRUE(store->replies().empty());
}

}  // namespace
}  // namespace importtest
