// Exporting: <bbsid>.rep per board read back through the tests' reader,
// messages marked sent only when their packet was written.
#include <filesystem>
#include <set>

#include "packet/headersDat.h"
#include "replies/replies.h"
#include "store/threads.h"
#include "tests/replies/repliesFixture.h"
#include "tests/support/repReader.h"

namespace {

using repliestest::RepliesTest;
using repliestest::lines;

// Saves replies, exports them to a folder and reads the packets back to compare them with what the
// store says was sent. Most tests go through ExportTest, whose exportAll answers the question
// about an existing packet and records it. The store, the folder and the recorded questions last
// for a whole test, so later exports build on earlier ones. A reply remembers the packet it went
// into, and whether that packet is still in its folder decides if the reply goes again. The last
// tests cover the summary shown to the user and the way of a reply back into its thread.
const std::string Subject40 = "A subject of forty characters, like this";

// The questions in asked add up over a test and are not cleared between exports, so asked[1] is
// the second question of the test, not of the last export.
class ExportTest : public RepliesTest {
 protected:
  // The export doesn't create its folder; a missing one is a failure, tested below.
  void SetUp() override {
    RepliesTest::SetUp();
    std::filesystem::create_directory(out);
  }

  // A reply to the fixture's message and a private new message with a long
  // subject, both saved.
  void saveTwo() {
    // Saved before the new message, so it is the first in the packet and in sentFlags().
    reply = ms::replies::replyTo(store, conference, message);
    reply.text += "\n" + lines({"", "Yes, at ten."});
    reply.year = 2026, reply.month = 1, reply.day = 16;
    // Hundredths of a second since midnight, plus 1: 9:05 is 32700 seconds, so 3270001, which the
    // packet shows as 09:05.
    reply.time = (9 * 3600L + 5 * 60L) * 100 + 1;
    ASSERT_TRUE(store.saveReply(reply));
    fresh = ms::replies::newMessage(store, conference);
    fresh.subject = Subject40;
    fresh.isPrivate = true;
    fresh.year = 2026, fresh.month = 2, fresh.day = 3;
    fresh.time = (23 * 3600L + 59 * 60L) * 100 + 1;
    fresh.text = lines({"Hello all."});
    // saveReply puts the new number into the reply it is given; the tests use it later to find or
    // remove the reply.
    ASSERT_TRUE(store.saveReply(fresh));
  }

  // The answer defaults to no, so a test that calls this without an argument and still gets a
  // packet shows that no question stood in the way.
  ms::replies::ExportReport exportAll(bool replace = false) {
    return ms::replies::exportReplies(store, out, [&](const ms::replies::Replacing& packet) {
      asked.push_back(packet);
      return replace;
    });
  }

  // In the order of store.replies(), which in these tests is the order of saving.
  std::vector<bool> sentFlags() {
    std::vector<bool> flags;
    for (const ms::store::Reply& r : store.replies()) flags.push_back(r.sent);
    return flags;
  }

  // A new message with that subject, saved.
  ms::store::Reply write(const std::string& subject, long boardNumber = 0) {
    // A board number of 0 leaves the draft on the conference's own board. Another number changes
    // the board alone and keeps the conference.
    ms::store::Reply r = ms::replies::newMessage(store, conference);
    if (boardNumber != 0) r.board = boardNumber;
    r.subject = subject;
    r.text = subject + " is the text.";
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns nothing.
    EXPECT_TRUE(store.saveReply(r));
    return r;
  }

  std::vector<std::string> subjectsIn(const std::string& name = "testbbs.rep") {
    return mstest::packetSubjects(out + "/" + name);
  }

  // A set, since a directory is listed in no particular order. Comparing the whole set also shows
  // up files left behind by an export.
  std::set<std::string> names() {
    std::set<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(out)) found.insert(e.path().filename().string());
    return found;
  }

  // The base class is constructed first, so its dir can be used here; the folder itself is made in
  // SetUp.
  std::string out = dir / "out";
  ms::store::Reply reply, fresh;
  std::vector<ms::replies::Replacing> asked;
};

TEST_F(ExportTest, AReplyAndANewMessageReadBack) {
  saveTwo();
  const ms::replies::ExportReport report = exportAll();
  EXPECT_EQ(report.packets, 1);
  EXPECT_EQ(report.messages, 2);
  EXPECT_EQ(report.failed, 0);
  EXPECT_TRUE(report.problems.empty());
  EXPECT_TRUE(asked.empty());
  ASSERT_EQ(names(), std::set<std::string>{"testbbs.rep"});

  const auto members = mstest::readArchiveMembers(out + "/testbbs.rep");
  // Neither message has a parent's Message-ID to carry, so there is no HEADERS.DAT beside the
  // messages.
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0].name, "TESTBBS.MSG");
  const mstest::RepMessages msg = mstest::parseRepMessages(members[0].bytes);
  ASSERT_TRUE(msg.wellFormed);
  // The board's identifier, filled up with blanks to one block: 7 + 121 = 128 bytes.
  EXPECT_EQ(msg.firstBlock, "TESTBBS" + std::string(121, ' '));
  ASSERT_EQ(msg.messages.size(), 2u);

  const mstest::RepMessage& a = msg.messages[0];
  EXPECT_EQ(a.header.status, ' ');
  // In a reply packet this field holds the conference number on the board, not a message number.
  // The same 4017 stands in the header's conference field.
  EXPECT_EQ(a.header.number, "4017   ");
  EXPECT_EQ(a.header.date, "01-16-26");
  EXPECT_EQ(a.header.time, "09:05");
  EXPECT_EQ(a.header.to, ms::text::pad("ROBERT SMITH", 25));
  EXPECT_EQ(a.header.from, ms::text::pad("JANE DOE", 25));
  EXPECT_EQ(a.header.subject, ms::text::pad("Re: Hello", 25));
  EXPECT_EQ(a.header.password, std::string(12, ' '));
  // The number of the message answered; the new message below has blanks here.
  EXPECT_EQ(a.header.reference, "1200    ");
  EXPECT_EQ(a.header.active, 0xE1);
  EXPECT_EQ(a.header.conference, 4017);
  // The length is given because the string begins with zero bytes; without it the string would end
  // before the first and be empty.
  EXPECT_EQ(a.header.tail, std::string("\0\0 ", 3));
  EXPECT_EQ(a.lines, (std::vector<std::string>{"ROBERT SMITH wrote to JANE DOE:", " RS> Are you coming on Sunday?",
                                               " RS>", " RS> Robert", "", "Yes, at ten."}));
  EXPECT_EQ(a.textBlocks, 1u);
  // The header counts as a block too. The six lines are 88 characters and 6 line ends, 94 bytes,
  // so one block of text and a count of 2.
  EXPECT_EQ(a.header.blocks, "2     ");

  const mstest::RepMessage& b = msg.messages[1];
  // The plus sign marks the private message; the public reply above has a blank.
  EXPECT_EQ(b.header.status, '+');
  EXPECT_EQ(b.header.date, "02-03-26");
  EXPECT_EQ(b.header.time, "23:59");
  EXPECT_EQ(b.header.to, ms::text::pad("ALL", 25));
  // The header has room for 25 characters of the subject. The whole of it goes into the text as a
  // first line, followed by an empty one, so nothing is lost.
  EXPECT_EQ(b.header.subject, Subject40.substr(0, 25));
  EXPECT_EQ(b.header.reference, std::string(8, ' '));
  EXPECT_EQ(b.lines, (std::vector<std::string>{"Subject: " + Subject40, "", "Hello all."}));
  EXPECT_EQ(b.header.blocks, "2     ");

  // Marked once the packet is written; the next export relies on these flags and finds nothing to
  // do.
  EXPECT_EQ(sentFlags(), (std::vector<bool>{true, true}));
  // Sent messages stay listed and go no second time.
  const ms::replies::ExportReport again = exportAll();
  EXPECT_EQ(again.packets, 0);
  EXPECT_TRUE(again.problems.empty());
  EXPECT_TRUE(asked.empty());
}

TEST_F(ExportTest, BlockCountsFollowTheText) {
  saveTwo();
  std::vector<std::string> lines;
  for (int i = 0; i < 30; ++i) lines.push_back("Line " + std::to_string(i) + " " + std::string(60, 'x'));
  ms::store::Reply longOne = reply;
  // With the number of the saved reply it would overwrite that one; 0 makes it a third message.
  longOne.number = 0;
  longOne.text.clear();
  // Rows of 76 characters filled up with blanks and no line breaks between them. The packet must
  // have the lines without those blanks.
  for (const std::string& l : lines) longOne.text += ms::text::pad(l, 76);
  ASSERT_TRUE(store.saveReply(longOne));
  exportAll();
  const auto members = mstest::readArchiveMembers(out + "/testbbs.rep");
  ASSERT_EQ(members.size(), 1u);
  const mstest::RepMessages msg = mstest::parseRepMessages(members[0].bytes);
  ASSERT_TRUE(msg.wellFormed);
  ASSERT_EQ(msg.messages.size(), 3u);
  const mstest::RepMessage& c = msg.messages[2];
  // Lines of 67 and 68 characters and their line ends: 2060 bytes, 17 blocks.
  EXPECT_EQ(c.lines, lines);
  EXPECT_EQ(c.textBlocks, 17u);
  EXPECT_EQ(c.header.blocks, "18    ");
  // The 2060 bytes leave 116 of the 17 blocks' 2176, filled with blanks.
  EXPECT_EQ(c.padding, std::string(17 * 128 - 2060, ' '));
}

// The cases fail for the folder or for the board's identifier. Either way the export reports one
// problem, leaves the reply unsent with its text intact and puts no file into the out folder.
TEST_F(ExportTest, AFailedExportMarksNothingSentAndSaysWhy) {
  struct Case {
    const char* what;
    std::string folder;
    std::string boardId;
  };
  const Case cases[] = {
      {"a folder nobody can write", "/proc", "TESTBBS"},
      {"a folder that is missing", dir / "missing", "TESTBBS"},
      {"a board without an identifier", out, ""},
      {"an identifier that is no file name", out, "TEST/BB"},
  };
  for (const Case& c : cases) {
    auto b = store.boardFor(c.boardId, "Board", "JANE DOE");
    ASSERT_TRUE(b) << c.what;
    ms::store::Reply r = ms::replies::newMessage(store, conference);
    r.board = b->number;
    r.text = lines({c.what});
    ASSERT_TRUE(store.saveReply(r)) << c.what;
    // The answer is yes throughout, so a packet that isn't written can't be put down to a refused
    // question.
    const ms::replies::ExportReport report =
        ms::replies::exportReplies(store, c.folder, [](const ms::replies::Replacing&) { return true; });
    EXPECT_EQ(report.packets, 0) << c.what;
    EXPECT_EQ(report.failed, 1) << c.what;
    ASSERT_EQ(report.problems.size(), 1u) << c.what;
    EXPECT_FALSE(report.problems[0].empty()) << c.what;
    auto kept = store.reply(r.number);
    ASSERT_TRUE(kept) << c.what;
    EXPECT_FALSE(kept->sent) << c.what;
    // Compared without trailing blanks, which don't belong to the text.
    EXPECT_EQ(ms::text::clip(kept->text), ms::text::clip(r.text)) << c.what;
    EXPECT_TRUE(names().empty()) << c.what;
    // Otherwise this reply would be exported again with the next case, and the count of failures
    // would no longer be 1.
    ASSERT_TRUE(store.removeReply(r.number)) << c.what;
  }
}

TEST_F(ExportTest, AnExistingPacketIsReplacedOnlyWhenTheUserSaysSo) {
  saveTwo();
  // The name is in capitals while the export writes small letters: a packet there must be found
  // whatever its case, also where the file system tells the two apart.
  mstest::writeFile(out + "/TESTBBS.REP", "yesterday's packet");
  ms::replies::ExportReport report = exportAll(false);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].path, out + "/TESTBBS.REP");
  EXPECT_EQ(asked[0].earlier, 0);  // nothing the store knows is in it
  EXPECT_EQ(asked[0].added, 2);
  EXPECT_EQ(ms::replies::replaceQuestion(asked[0]).line3, "Replace it and lose what it holds?");
  EXPECT_EQ(report.packets, 0);
  // Counts packets, not messages: two messages stay behind, but it is one failure.
  EXPECT_EQ(report.failed, 1);
  EXPECT_EQ(mstest::readFile(out + "/TESTBBS.REP"), "yesterday's packet");
  EXPECT_EQ(sentFlags(), (std::vector<bool>{false, false}));

  report = exportAll(true);
  EXPECT_EQ(report.packets, 1);
  // Just the new name is left, so the file in capitals is gone and the board doesn't have two
  // packets side by side.
  EXPECT_EQ(names(), std::set<std::string>{"testbbs.rep"});
  EXPECT_EQ(mstest::readArchiveMembers(out + "/testbbs.rep").size(), 1u);
  EXPECT_EQ(sentFlags(), (std::vector<bool>{true, true}));
}

TEST_F(ExportTest, ABadBoardKeepsItsMessagesWhileTheOthersGo) {
  saveTwo();
  auto other = store.boardFor("BAD ID", "Other Board", "JANE");
  ASSERT_TRUE(other);
  ms::store::Reply stranded = fresh;
  // A copy of a saved message; 0 has it saved as a new one instead of replacing the first.
  stranded.number = 0;
  stranded.board = other->number;
  ASSERT_TRUE(store.saveReply(stranded));
  const ms::replies::ExportReport report = exportAll();
  EXPECT_EQ(report.packets, 1);
  EXPECT_EQ(report.messages, 2);
  EXPECT_EQ(report.failed, 1);
  ASSERT_EQ(report.problems.size(), 1u);
  // The problem names the board, so the user can tell which messages stayed behind.
  EXPECT_NE(report.problems[0].find("BAD ID"), std::string::npos) << report.problems[0];
  EXPECT_EQ(sentFlags(), (std::vector<bool>{true, true, false}));
  EXPECT_EQ(names(), std::set<std::string>{"testbbs.rep"});
}

TEST_F(ExportTest, APacketStillInTheFolderGoesAgainWithTheNewMessages) {
  using Subjects = std::vector<std::string>;
  const ms::store::Reply first = write("First");
  ASSERT_EQ(exportAll().packets, 1);
  const ms::store::Reply second = write("Second");

  // No keeps the packet there as it was and the new message unsent.
  ms::replies::ExportReport report = exportAll(false);
  EXPECT_EQ(report.packets, 0);
  EXPECT_EQ(report.problems, Subjects{"TESTBBS: the packet there was kept; 1 message unsent"});
  EXPECT_EQ(subjectsIn(), Subjects{"First"});
  EXPECT_EQ(sentFlags(), (std::vector<bool>{true, false}));

  // Yes: the earlier message and the new one, in the order written.
  report = exportAll(true);
  // The refused question above was the first. This one counts one message already in the packet
  // and one to add.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].earlier, 1);
  EXPECT_EQ(asked[1].added, 1);
  EXPECT_EQ(ms::replies::replaceQuestion(asked[1]).line3, "Rewrite it: 1 earlier and 1 new message?");
  EXPECT_EQ(report.packets, 1);
  // Both messages in the packet are counted, not just the one that is new.
  EXPECT_EQ(report.messages, 2);
  EXPECT_EQ(subjectsIn(), (Subjects{"First", "Second"}));
  EXPECT_EQ(sentFlags(), (std::vector<bool>{true, true}));

  // A message deleted leaves the packet; dropping it needs no question.
  ASSERT_TRUE(store.removeReply(first.number));
  // The answer would be no if the question came, so a packet written here proves that it wasn't
  // asked.
  report = exportAll();
  EXPECT_EQ(report.messages, 1);
  EXPECT_EQ(subjectsIn(), Subjects{"Second"});
  EXPECT_EQ(exportAll().packets, 0);  // nothing changed since

  // Uploaded and removed: what it held is done, a new message goes alone.
  std::filesystem::remove(out + "/testbbs.rep");
  write("Third");
  report = exportAll();
  // The second message was in the packet that is gone. Its folder is still there, so the packet
  // counts as uploaded and the message isn't put into the new one.
  EXPECT_EQ(report.messages, 1);
  EXPECT_EQ(subjectsIn(), Subjects{"Third"});
  EXPECT_EQ(asked.size(), 2u);
  const auto done = store.reply(second.number);
  ASSERT_TRUE(done);
  EXPECT_TRUE(done->sent);
  // Still sent, but tied to no packet any more, so no later export takes it up again.
  EXPECT_EQ(done->packet, "");
  EXPECT_EQ(exportAll().packets, 0);
}

TEST_F(ExportTest, APacketInAnotherFolderKeepsItsMessagesThere) {
  const std::string elsewhere = dir / "elsewhere";
  std::filesystem::create_directory(elsewhere);
  write("First");
  ASSERT_EQ(ms::replies::exportReplies(store, elsewhere, [](const ms::replies::Replacing&) { return true; }).packets, 1);
  write("Second");
  ASSERT_EQ(exportAll().packets, 1);
  // A packet of the same name in another folder is no reason to ask; only the folder exported to
  // counts.
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(subjectsIn(), std::vector<std::string>{"Second"});
  // The first still waits in the other folder's packet, also while that
  // folder is out of reach.
  EXPECT_EQ(mstest::readArchiveMembers(elsewhere + "/testbbs.rep").size(), 1u);
  // Takes away the folder and not just the packet. A missing folder says nothing about an upload,
  // so the first message must stay tied to its packet.
  std::filesystem::rename(elsewhere, dir / "unmounted");
  write("Third");
  // Needs the yes, since the packet with the second message is still in this folder.
  ASSERT_EQ(exportAll(true).packets, 1);
  EXPECT_EQ(store.replies().front().packet, elsewhere + "/testbbs.rep");
  // Back within reach without it: uploaded, so done.
  std::filesystem::create_directory(elsewhere);
  write("Fourth");
  ASSERT_EQ(exportAll(true).packets, 1);
  // The folder is back and the packet isn't in it, which is what counts as uploaded: the tie is
  // dropped, and the first message is in none of the later packets.
  EXPECT_EQ(store.replies().front().packet, "");
  EXPECT_EQ(subjectsIn(), (std::vector<std::string>{"Second", "Third", "Fourth"}));
}

// A packet is named after the first 8 characters of the identifier in small letters, here
// longboar.rep for both boards. Writing both would have one packet replace the other, so neither
// is written.
TEST_F(ExportTest, BoardsWhosePacketsShareANameNeverShareAPacket) {
  const std::string oneId = "LONGBOARD-IDENTIFIER-OF-THE-FIRST-BOARD1";
  const std::string twoId = "LONGBOARD-IDENTIFIER-OF-THE-OTHER-BOARD2";
  auto one = store.boardFor(oneId, "One", "JANE DOE");
  auto two = store.boardFor(twoId, "Two", "JANE DOE");
  ASSERT_TRUE(one && two);
  ASSERT_NE(one->number, two->number);
  EXPECT_EQ(store.board(two->number)->id, twoId);
  write("To one", one->number);
  const ms::store::Reply toTwo = write("To two", two->number);

  // A yes doesn't help: the clash of names is settled before any question and is no matter of
  // replacing.
  ms::replies::ExportReport report = exportAll(true);
  EXPECT_EQ(report.packets, 0);
  EXPECT_EQ(report.failed, 2);
  EXPECT_EQ(report.problems, (std::vector<std::string>{
                                 oneId + ": its packet longboar.rep would also be " + twoId + "'s: kept unsent",
                                 twoId + ": its packet longboar.rep would also be " + oneId + "'s: kept unsent"}));
  EXPECT_TRUE(names().empty());
  EXPECT_EQ(sentFlags(), (std::vector<bool>{false, false}));

  // Alone, a board's packet takes the name boards expect.
  ASSERT_TRUE(store.removeReply(toTwo.number));
  ASSERT_EQ(exportAll().packets, 1);
  const auto members = mstest::readArchiveMembers(out + "/longboar.rep");
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0].name, "LONGBOAR.MSG");
  EXPECT_EQ(mstest::parseRepMessages(members[0].bytes).firstBlock, ms::text::pad("LONGBOAR", 128));
  EXPECT_EQ(subjectsIn("longboar.rep"), std::vector<std::string>{"To one"});
  // While it is there, the other board's messages wait.
  write("To two again", two->number);
  // The first board has nothing new, but its packet is still in the folder and holds the name. So
  // there is one problem this time, the second board's.
  report = exportAll(true);
  EXPECT_EQ(report.packets, 0);
  EXPECT_EQ(report.problems, std::vector<std::string>{twoId + ": its packet longboar.rep would also be " + oneId +
                                                      "'s: kept unsent"});
  EXPECT_EQ(subjectsIn("longboar.rep"), std::vector<std::string>{"To one"});
}

// The dialog has three lines however many problems there are: the second line takes the first
// problem and the third takes the rest, joined by line breaks. With neither packets nor problems,
// the first line says there was nothing to do.
TEST(ExportSummary, EveryProblemHasARow) {
  ms::replies::ExportReport report;
  EXPECT_EQ(ms::replies::exportSummary(report).line1, "There is nothing unsent to export.");
  report.packets = 1;
  report.messages = 3;
  report.failed = 3;
  report.problems = {"AAA: Read-only file system", "BBB: No space left on device", "CCC: the packet there was kept"};
  const ms::dialogs::Lines lines = ms::replies::exportSummary(report);
  EXPECT_EQ(lines.line1, "3 messages in 1 packet");
  EXPECT_EQ(lines.line2, "AAA: Read-only file system");
  EXPECT_EQ(lines.line3, "BBB: No space left on device\nCCC: the packet there was kept");
}

}  // namespace

namespace {

// A reply keeps the Message-ID of what it answers; the packet's HEADERS.DAT
// names it at the reply's header, and the reply the board sends back with
// that In-Reply-To joins the thread.
TEST_F(ExportTest, AReplyCarriesItsParentsIdAndComesBackIntoItsThread) {
  // Set before saveTwo, because replyTo takes the parent's id from this message when it makes the
  // draft.
  message.messageId = "<1200@testbbs>";
  ms::store::MessageFile& file = *store.messages(conference.number);
  // The parent must be in the conference's file as well, or the thread built at the end would have
  // nothing to hang the answer on.
  ASSERT_EQ(file.add(message, false), ms::store::MessageFile::AddResult::Added);
  saveTwo();  // the reply goes first, the new message second
  EXPECT_EQ(store.reply(reply.number)->parentId, "<1200@testbbs>");
  exportAll();

  std::string headers, msg;
  // Members are picked by name, so their order in the archive doesn't matter.
  for (const mstest::ZipMember& m : mstest::readArchiveMembers(out + "/testbbs.rep")) {
    if (m.name == "HEADERS.DAT") headers = m.bytes;
    if (m.name == "TESTBBS.MSG") msg = m.bytes;
  }
  const auto sections = ms::packet::parseHeadersDat(headers);
  ASSERT_EQ(sections.size(), 1u);  // the new message answers none
  // The section is named by the byte where the reply's header begins in the .MSG file. The first
  // block takes bytes 0 to 127, so the first message is at 128.
  EXPECT_EQ(sections.begin()->first, 128u);
  EXPECT_EQ(sections.begin()->second.inReplyTo, "<1200@testbbs>");
  // Shows that the message at that place is indeed the reply.
  EXPECT_EQ(mstest::parseRepMessages(msg).messages.at(0).header.subject.substr(0, 9), "Re: Hello");

  ms::store::Message back = message;
  // With replyTo at 0 the number of the parent can't link the two; only the Message-ID in
  // inReplyTo is left to do it.
  back.number = 1300, back.replyTo = 0, back.day = 26;
  back.subject = "Re: Hello", back.messageId = "<1300@testbbs>", back.inReplyTo = sections.begin()->second.inReplyTo;
  ASSERT_EQ(file.add(back, false), ms::store::MessageFile::AddResult::Added);
  ms::store::Threads threads;
  ASSERT_TRUE(threads.build(file));
  ASSERT_EQ(threads.entries().size(), 2u);
  // The answer is one level below its parent, so the id found its way through the draft, the
  // packet and the message that came back.
  EXPECT_EQ(threads.entries()[1].depth, 1);
  EXPECT_EQ(threads.entries()[1].message.messageId, "<1300@testbbs>");
}

}  // namespace
