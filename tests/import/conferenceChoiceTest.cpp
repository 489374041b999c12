// Choosing conferences offline: an import keeps what the board offers and
// what its door understands; requests go out as messages To the door, or,
// to a QWKE door, as TODOOR.EXT lines.
#include <filesystem>

#include "platform/text/text.h"
#include "replies/conferenceRequests.h"
#include "replies/replies.h"
#include "tests/import/importHarness.h"
#include "tests/support/repReader.h"

namespace importtest {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// Builds a packet that offers three conferences but carries mail for MAIN alone, so GAMES and
// MOVIES are on offer without anything stored for them. `files` go in beside the usual members,
// which is how a case supplies its DOOR.ID or TOREADER.EXT.
mstest::TestPacket offering(const Files& files) {
  mstest::TestPacket p;
  p.conferences = {{1, "MAIN"}, {2, "GAMES"}, {3, "MOVIES"}};
  mstest::TestMessage m;
  m.conference = 1;
  m.text = "Hi";
  p.messages = {m};
  p.extraFiles = files;
  return p;
}

class ConferenceChoiceTest : public ImportTest {
 protected:
  // Gives the number of the board the import made, or 0 when the store has none for TESTBBS.
  long imported(const Files& files) {
    runImport({packet(offering(files))});
    const auto b = store->boardFor("TESTBBS", "", "");
    return b ? b->number : 0;
  }
  // The callback agrees to whatever replacing the export asks about, so a second export in one
  // test is not held up by the first one's packet.
  ms::replies::ExportReport exported() {
    return ms::replies::exportReplies(*store, dir.path(), [](const ms::replies::Replacing&) { return true; });
  }
};

// Each message of the packet as "To Subject number conference".
std::vector<std::string> sentMessages(const std::string& msgBytes) {
  const mstest::RepMessages msg = mstest::parseRepMessages(msgBytes);
  // A malformed file fails the test here but does not end it; the messages that were parsed are
  // still compared.
  EXPECT_TRUE(msg.wellFormed);
  std::vector<std::string> sent;
  for (const mstest::RepMessage& m : msg.messages)
    sent.push_back(ms::text::clip(m.header.to) + " " + ms::text::clip(m.header.subject) + " " +
                   ms::text::trim(m.header.number) + " " + std::to_string(m.header.conference));
  return sent;
}

// The name is matched with its case. "(none)" tells a member that is absent from one that is there
// but empty.
std::string member(const std::vector<mstest::ZipMember>& members, const std::string& name) {
  for (const mstest::ZipMember& m : members)
    if (m.name == name) return m.bytes;
  return "(none)";
}

struct RequestCase {
  const char* what;
  Files files;
  std::vector<std::string> messages;  // the .MSG's, the requests among them or not
  std::string toDoor;                 // TODOOR.EXT; "(none)": not in the packet
};

TEST_F(ConferenceChoiceTest, AnAddAndADropGoToTheDoorInItsForm) {
  const std::string addDrop = "DOOR = Mail\r\nCONTROLNAME = SBBS\r\nCONTROLTYPE = ADD\r\nCONTROLTYPE = DROP\r\n";
  const RequestCase cases[] = {
      {"ADD and DROP listed", {{"DOOR.ID", addDrop}},
       {"SBBS ADD 2 2", "SBBS DROP 1 1", "ALL Hello 1 1"}, "(none)"},
      {"QWKE listed", {{"DOOR.ID", "CONTROLNAME = SBBS\r\nCONTROLTYPE = QWKE\r\n"}},
       {"ALL Hello 1 1"}, "AREA 2 a\r\nAREA 1 D\r\n"},
      {"TOREADER.EXT and ADD, DROP", {{"DOOR.ID", addDrop}, {"TOREADER.EXT", "ALIAS Caller\r\nAREA 1 a\r\n"}},
       {"ALL Hello 1 1"}, "AREA 2 a\r\nAREA 1 D\r\n"},
      {"TOREADER.EXT, no DOOR.ID", {{"toreader.ext", "AREA 1 aO\r\n"}},
       {"ALL Hello 1 1"}, "AREA 2 a\r\nAREA 1 D\r\n"},
  };
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.what);
    freshStore();
    // An export adds to a packet that is still there, so the one from the case before would bring
    // its messages into this one.
    std::filesystem::remove(dir.path() + "/testbbs.rep");
    const long board = imported(c.files);
    const std::vector<ms::replies::OfferedConference> offered = ms::replies::offeredConferences(*store, board);
    ASSERT_EQ(offered.size(), 3u);
    EXPECT_EQ(offered[1].name, "GAMES");
    EXPECT_NE(offered[0].stored, 0) << "MAIN has mail";
    EXPECT_EQ(offered[1].stored, 0);
    // An empty string means the request was accepted; a refusal comes back as its text. MOVIES is
    // added and withdrawn, GAMES dropped and then added, MAIN dropped, which leaves two requests
    // pending: 2 to add and 1 to drop.
    EXPECT_EQ(ms::replies::requestConference(*store, board, offered[2], ms::replies::Request::Add), "");
    EXPECT_EQ(ms::replies::requestConference(*store, board, offered[2], ms::replies::Request::None), "") << "withdrawn";
    EXPECT_EQ(ms::replies::requestConference(*store, board, offered[1], ms::replies::Request::Drop), "");
    EXPECT_EQ(ms::replies::requestConference(*store, board, offered[1], ms::replies::Request::Add), "") << "in its place";
    EXPECT_EQ(ms::replies::requestConference(*store, board, offered[0], ms::replies::Request::Drop), "");
    EXPECT_EQ(ms::replies::pendingRequests(*store, board),
              (std::map<long, ms::replies::Request>{{1, ms::replies::Request::Drop}, {2, ms::replies::Request::Add}}));

    EXPECT_EQ(exported().messages, 2);
    EXPECT_TRUE(ms::replies::pendingRequests(*store, board).empty()) << "sent";
    // A message written next joins them in the packet, which is still there.
    ms::store::Conference main = store->conferences().front();
    ms::store::Reply hello = ms::replies::newMessage(*store, main);
    hello.subject = "Hello";
    ASSERT_TRUE(store->saveReply(hello));
    // Two requests from the first export and the new message make three, though nothing was
    // pending any more.
    EXPECT_EQ(exported().messages, 3);
    const auto members = mstest::readArchiveMembers(dir.path() + "/testbbs.rep");
    EXPECT_EQ(sentMessages(member(members, "TESTBBS.MSG")), c.messages);
    EXPECT_EQ(member(members, "TODOOR.EXT"), c.toDoor);
  }
}

TEST_F(ConferenceChoiceTest, ARequestTheDoorDoesNotListIsRefused) {
  const long board = imported({{"DOOR.ID", "CONTROLNAME = SBBS\r\nCONTROLTYPE = ADD\r\n"}});
  const auto offered = ms::replies::offeredConferences(*store, board);
  ASSERT_EQ(offered.size(), 3u);
  // MAIN has mail, so it could be dropped but for the door, which lists ADD alone. The refusal
  // must also leave nothing behind among the replies.
  EXPECT_EQ(ms::replies::requestConference(*store, board, offered[0], ms::replies::Request::Drop),
            "The board's door takes no DROP requests.");
  EXPECT_TRUE(store->replies().empty());
}

}  // namespace
}  // namespace importtest
