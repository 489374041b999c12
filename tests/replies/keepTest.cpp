// Messages written are kept per board and conference until deleted: past a
// restart and past later imports of the same board.
#include <filesystem>

#include "import/packetImport.h"
#include "replies/replies.h"
#include "tests/replies/repliesFixture.h"
#include "tests/support/packetBuilder.h"

namespace {

using repliestest::lines;

TEST(KeptReplies, OutliveARestartAndLaterImports) {
  mstest::TempDir dir;
  ms::store::Reply reply, sent;
  repliestest::Scene scene;
  {  // the first run of the program
    ms::store::MailStore store(dir.path() + "/", mstest::openOrCreate);
    scene = repliestest::makeScene(store);
    reply = ms::replies::replyTo(store, scene.conference, scene.message);
    reply.text += "\n" + lines({"", "Yes."});
    ASSERT_TRUE(store.saveReply(reply));
    sent = ms::replies::newMessage(store, scene.conference);
    sent.subject = "Sent already";
    ASSERT_TRUE(store.saveReply(sent));
    ASSERT_TRUE(store.markSent({sent.number}));

    // The same board's next packet, into the same conference.
    mstest::TestPacket packet;
    packet.conferences = {{4017, "MAIN"}};
    mstest::TestMessage m;
    m.conference = 4017;
    packet.messages = {m};
    const std::string unpacked = dir / "unpacked";
    std::filesystem::create_directory(unpacked);
    mstest::writePacketFiles(packet, unpacked);
    ms::import::ImportProgress quiet;
    ASSERT_EQ(ms::import::importUnpackedPacket(store, unpacked, {}, quiet).stored, 1);
  }

  ms::store::MailStore reopened(dir.path() + "/", mstest::openOrCreate);
  const auto kept = reopened.replies();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].number, reply.number);
  EXPECT_EQ(kept[0].board, scene.board.number);
  EXPECT_EQ(kept[0].conference, scene.conference.number);
  EXPECT_EQ(kept[0].boardConference, 4017);
  EXPECT_EQ(kept[0].replyTo, 1200);
  EXPECT_EQ(kept[0].to, "ROBERT SMITH");
  EXPECT_EQ(kept[0].subject, "Re: Hello");
  EXPECT_EQ(ms::text::clip(kept[0].text), ms::text::clip(reply.text));
  EXPECT_FALSE(kept[0].sent);
  EXPECT_EQ(kept[1].subject, "Sent already");
  // The packet calls the user TEST USER; the name kept for the board stays.
  EXPECT_EQ(reopened.board(scene.board.number)->userName, "JANE DOE");
  EXPECT_TRUE(kept[1].sent);
  // A new number follows the highest in use, even after a deletion.
  ASSERT_TRUE(reopened.removeReply(reply.number));
  ms::store::Reply next = ms::replies::newMessage(reopened, scene.conference);
  ASSERT_TRUE(reopened.saveReply(next));
  EXPECT_EQ(next.number, sent.number + 1);
}

}  // namespace
