// Answering mail in the real program: a packet imported, a message opened
// and answered, the reply edited on the Replies screen and exported into a
// reply packet; an export into a folder nobody can write keeps it unsent.
#include <filesystem>

#include "platform/screen/keys.h"
#include "tests/e2e/shellHarness.h"
#include "tests/support/packetBuilder.h"
#include "tests/support/repReader.h"

namespace {

using namespace shelltest;

// Conference 7 of TESTBBS (or the board and conference named) with two
// messages; the second, from ROBERT SMITH, is `answered`.
void writePacket(const std::string& path, const std::string& answered = "Are you coming on Sunday?",
                 const std::string& boardId = "TESTBBS", const std::string& conference = "GENERAL") {
  mstest::TestPacket packet;
  packet.boardId = boardId;
  packet.conferences = {{7, conference}};
  mstest::TestMessage first;
  first.conference = 7;
  first.subject = "Welcome";
  first.text = "Welcome to the board.";
  mstest::TestMessage second = first;
  second.from = "ROBERT SMITH";
  second.to = "TEST USER";
  second.subject = "Sunday";
  second.text = answered;
  packet.messages = {first, second};
  mstest::writePacketZip(packet, path);
}

// From the main screen, the newest message of GENERAL, which begins `shown`.
void openNewest(mstest::PtyProgram& p, const std::string& shown = "Are you coming on Sunday?", int waitMs = 5000) {
  p.sendText("r");
  ASSERT_TRUE(p.waitForAnywhere("GENERAL")) << p.screenText();
  p.sendKey(ms::KeyEnter);
  ASSERT_TRUE(p.waitForAnywhere("Messages by Date")) << p.screenText();
  p.sendKey(ms::KeyEnter);
  ASSERT_TRUE(p.waitForAnywhere(shown, waitMs)) << p.screenText();
}

// Imports the packet and opens its newest message, which begins `shown`.
void openMessage(mstest::PtyProgram& p, const std::string& shown = "Are you coming on Sunday?", int waitMs = 5000) {
  ASSERT_TRUE(mainScreenShown(p)) << p.screenText();
  ASSERT_NO_FATAL_FAILURE(importAll(p, 2));
  openNewest(p, shown, waitMs);
}

// Alt+X on the Replies screen: the summary shown, then closed.
void exportShowing(mstest::PtyProgram& p, const std::string& summary) {
  p.sendKey(ms::altKey('X'));
  ASSERT_TRUE(p.waitForAnywhere(summary)) << p.screenText();
  p.sendKey(ms::KeyEnter);
}

// From the Replies screen out of the program.
void quit(mstest::PtyProgram& p) {
  p.sendKey(ms::KeyEsc);
  ASSERT_TRUE(mainScreenShown(p)) << p.screenText();
  p.sendKey(ms::KeyEsc);
  EXPECT_EQ(p.wait(), 0);
}

// Alt+E on the message form: a new message with that subject, saved.
void writeNew(mstest::PtyProgram& p, const std::string& subject) {
  p.sendKey(ms::altKey('E'));
  ASSERT_TRUE(p.waitForText(1, 44, " Write ")) << p.screenText();
  p.sendKey(ms::altKey('S'));
  p.sendText(subject);
  p.sendKey(ms::altKey('O'));
  ASSERT_TRUE(p.waitForText(1, 43, "Message")) << p.screenText();
}

// From the message form to the Replies screen.
void toRepliesScreen(mstest::PtyProgram& p) {
  p.sendKey(ms::KeyEsc);
  ASSERT_TRUE(p.waitForAnywhere("Messages by Date")) << p.screenText();
  p.sendKey(ms::KeyEsc);
  p.sendKey(ms::KeyEsc);
  ASSERT_TRUE(mainScreenShown(p)) << p.screenText();
  p.sendText("p");
  ASSERT_TRUE(p.waitForText(1, 34, " Replies ")) << p.screenText();
}

TEST(RepliesE2E, ReplyEditExportAndFindThePacket) {
  mstest::TempDir dir;
  writePacket(dir / "mail.qwk");
  auto p = start(dir.path());
  ASSERT_NO_FATAL_FAILURE(openMessage(*p));
  // Alt+R: the answer to the sender, quoted, the cursor below the quote.
  p->sendKey(ms::altKey('R'));
  ASSERT_TRUE(p->waitForText(1, 44, " Write ")) << p->screenText();
  EXPECT_EQ(p->text(3, 14, 12), "ROBERT SMITH");
  EXPECT_EQ(p->text(4, 14, 10), "Re: Sunday");
  EXPECT_EQ(p->text(5, 14, 9), "TEST USER");
  EXPECT_EQ(p->text(6, 3, 32), "ROBERT SMITH wrote to TEST USER:");
  EXPECT_EQ(p->text(7, 3, 30), " RS> Are you coming on Sunday?");
  EXPECT_EQ(p->cursorRow(), 9);
  p->sendText("Yes, at ten.");
  ASSERT_TRUE(p->waitForText(9, 3, "Yes, at ten.")) << p->screenText();
  p->sendKey(ms::altKey('O'));
  ASSERT_TRUE(p->waitForText(1, 43, "Message")) << p->screenText();

  ASSERT_NO_FATAL_FAILURE(toRepliesScreen(*p));
  ASSERT_TRUE(p->waitForText(6, 4, "      TESTBBS  GENERAL         ROBERT SMITH       Re: Sunday")) << p->screenText();
  EXPECT_EQ(p->attr(6, 10), 0x1F);

  // Enter edits it: a new subject, saved.
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(p->waitForText(1, 44, " Write ")) << p->screenText();
  EXPECT_EQ(p->text(9, 3, 12), "Yes, at ten.");
  p->sendKey(ms::altKey('S'));
  p->sendKey(ms::KeyEnd);
  p->sendText(" plans");
  p->sendKey(ms::altKey('O'));
  ASSERT_TRUE(p->waitForText(6, 4, "      TESTBBS  GENERAL         ROBERT SMITH       Re: Sunday plans")) << p->screenText();

  // Alt+X: the packet in the start folder, the message shown sent.
  ASSERT_NO_FATAL_FAILURE(exportShowing(*p, "1 message in 1 packet"));
  ASSERT_TRUE(p->waitForText(6, 4, " sent TESTBBS")) << p->screenText();
  ASSERT_NO_FATAL_FAILURE(quit(*p));

  const auto members = mstest::readArchiveMembers(dir / "testbbs.rep");
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0].name, "TESTBBS.MSG");
  const mstest::RepMessages msg = mstest::parseRepMessages(members[0].bytes);
  ASSERT_TRUE(msg.wellFormed);
  ASSERT_EQ(msg.messages.size(), 1u);
  const mstest::RepHeader& h = msg.messages[0].header;
  EXPECT_EQ(h.status, ' ');
  EXPECT_EQ(h.number, "7      ");
  EXPECT_EQ(h.conference, 7);
  EXPECT_EQ(h.to, "ROBERT SMITH             ");
  EXPECT_EQ(h.from, "TEST USER                ");
  EXPECT_EQ(h.subject, "Re: Sunday plans         ");
  EXPECT_EQ(h.reference, "2       ");
  EXPECT_EQ(msg.messages[0].lines,
            (std::vector<std::string>{"ROBERT SMITH wrote to TEST USER:", " RS> Are you coming on Sunday?", "",
                                      "Yes, at ten."}));
}

TEST(RepliesE2E, AReplyToAFiveMegabyteMessageOpensWithTheCursorBelowTheQuote) {
  mstest::TempDir dir;
  std::string text;
  for (long i = 1; text.size() < (5u << 20); ++i)
    text += "Line " + std::to_string(i) + " of a long message, with words enough to wrap\n";
  writePacket(dir / "mail.qwk", text + "The end.");
  auto p = start(dir.path());
  ASSERT_NO_FATAL_FAILURE(openMessage(*p, "Line 1 of a long message", 30000));
  p->sendKey(ms::altKey('R'));
  // Generous bounds on the waits: the machine may be busy; speed is the bench's.
  ASSERT_TRUE(p->waitForText(1, 44, " Write ", 60000)) << p->screenText();
  ASSERT_TRUE(p->waitForText(18, 3, " RS> The end.", 30000)) << p->screenText();
  EXPECT_EQ(p->text(19, 3, 10), "          ");
  EXPECT_EQ(p->cursorRow(), 20);
  p->sendText("Short answer.");
  ASSERT_TRUE(p->waitForText(20, 3, "Short answer.")) << p->screenText();
}

TEST(RepliesE2E, AnExportThatFailsKeepsTheMessageUnsent) {
  mstest::TempDir dir;
  writePacket(dir / "mail.qwk");
  auto p = start(dir.path());
  ASSERT_NO_FATAL_FAILURE(openMessage(*p));

  // Alt+E: a new message to ALL in the conference shown.
  p->sendKey(ms::altKey('E'));
  ASSERT_TRUE(p->waitForText(1, 44, " Write ")) << p->screenText();
  EXPECT_EQ(p->text(3, 14, 4), "ALL ");
  EXPECT_EQ(p->text(1, 2, 7), "GENERAL");
  p->sendKey(ms::altKey('S'));
  p->sendText("Meeting");
  p->sendKey(ms::KeyTab);
  p->sendKey(ms::KeyTab);
  p->sendText("Who comes?");
  p->sendKey(ms::altKey('O'));
  ASSERT_TRUE(p->waitForText(1, 43, "Message")) << p->screenText();
  ASSERT_NO_FATAL_FAILURE(toRepliesScreen(*p));
  ASSERT_TRUE(p->waitForText(6, 4, "      TESTBBS  GENERAL         ALL                Meeting")) << p->screenText();

  EXPECT_EQ(p->text(5, 4, 57), "      Board    Conference      To                 Subject");

  // A folder even root can't write: the export says so and sends nothing.
  p->sendKey(ms::altKey('F'));
  p->sendText("/proc");
  // The highlight stays lit while the list lacks the focus.
  ASSERT_TRUE(p->waitForText(3, 19, "/proc")) << p->screenText();
  EXPECT_EQ(p->attr(6, 10), 0x1F);
  p->sendKey(ms::KeyEnter);
  p->sendKey(ms::altKey('X'));
  ASSERT_TRUE(p->waitForAnywhere("0 messages in 0 packets")) << p->screenText();
  EXPECT_NE(p->screenText().find("TESTBBS: "), std::string::npos) << p->screenText();
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(p->waitForText(6, 4, "      TESTBBS")) << p->screenText();
  ASSERT_NO_FATAL_FAILURE(quit(*p));

  // Still unsent after a restart, the folder kept as a setting.
  p = start(dir.path());
  ASSERT_TRUE(mainScreenShown(*p)) << p->screenText();
  p->sendText("p");
  ASSERT_TRUE(p->waitForText(1, 34, " Replies ")) << p->screenText();
  EXPECT_EQ(p->text(3, 19, 6), "/proc ");
  EXPECT_EQ(p->text(6, 4, 13), "      TESTBBS");
  EXPECT_FALSE(std::filesystem::exists(dir / "testbbs.rep"));
  ASSERT_NO_FATAL_FAILURE(quit(*p));
}

TEST(RepliesE2E, ASecondExportKeepsTheFirstMessageInThePacket) {
  mstest::TempDir dir;
  writePacket(dir / "mail.qwk");
  auto p = start(dir.path());
  ASSERT_NO_FATAL_FAILURE(openMessage(*p));
  auto writeFromTheMenu = [&](const std::string& subject) {
    p->sendKey(ms::KeyEsc);
    ASSERT_TRUE(mainScreenShown(*p)) << p->screenText();
    ASSERT_NO_FATAL_FAILURE(openNewest(*p));
    ASSERT_NO_FATAL_FAILURE(writeNew(*p, subject));
    ASSERT_NO_FATAL_FAILURE(toRepliesScreen(*p));
  };
  ASSERT_NO_FATAL_FAILURE(writeNew(*p, "First"));
  ASSERT_NO_FATAL_FAILURE(toRepliesScreen(*p));
  ASSERT_NO_FATAL_FAILURE(exportShowing(*p, "1 message in 1 packet"));

  ASSERT_NO_FATAL_FAILURE(writeFromTheMenu("Second"));
  p->sendKey(ms::altKey('X'));
  ASSERT_TRUE(p->waitForAnywhere("Rewrite it: 1 earlier and 1 new message?")) << p->screenText();
  p->sendKey(ms::altKey('Y'));
  ASSERT_TRUE(p->waitForAnywhere("2 messages in 1 packet")) << p->screenText();
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(p->waitForText(7, 4, " sent TESTBBS")) << p->screenText();
  EXPECT_EQ(mstest::packetSubjects(dir / "testbbs.rep"), (std::vector<std::string>{"First", "Second"}));

  // The packet uploaded and removed: the next message goes alone, unasked.
  std::filesystem::remove(dir / "testbbs.rep");
  ASSERT_NO_FATAL_FAILURE(writeFromTheMenu("Third"));
  ASSERT_NO_FATAL_FAILURE(exportShowing(*p, "1 message in 1 packet"));
  ASSERT_NO_FATAL_FAILURE(quit(*p));
  EXPECT_EQ(mstest::packetSubjects(dir / "testbbs.rep"), std::vector<std::string>{"Third"});
}

TEST(RepliesE2E, BoardsWhosePacketsWouldShareANameAreEachNamedInTheSummary) {
  mstest::TempDir dir;
  writePacket(dir / "mail.qwk", "Are you coming on Sunday?", "LONGBRD-ONE");
  writePacket(dir / "more.qwk", "Are you coming on Sunday?", "LONGBRD-TWO", "TRAVEL");
  auto p = start(dir.path());
  ASSERT_TRUE(mainScreenShown(*p)) << p->screenText();
  ASSERT_NO_FATAL_FAILURE(importAll(*p, 4));
  ASSERT_NO_FATAL_FAILURE(openNewest(*p));
  ASSERT_NO_FATAL_FAILURE(writeNew(*p, "To one"));
  // The other board's conference, next in the list.
  p->sendKey(ms::KeyEsc);
  ASSERT_TRUE(p->waitForAnywhere("Messages by Date")) << p->screenText();
  p->sendKey(ms::KeyEsc);
  ASSERT_TRUE(p->waitForAnywhere("TRAVEL")) << p->screenText();
  p->sendKey(ms::KeyDown);
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(p->waitForAnywhere("Messages by Date")) << p->screenText();
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(p->waitForAnywhere("Are you coming on Sunday?")) << p->screenText();
  ASSERT_NO_FATAL_FAILURE(writeNew(*p, "To two"));
  ASSERT_NO_FATAL_FAILURE(toRepliesScreen(*p));

  p->sendKey(ms::altKey('X'));
  ASSERT_TRUE(p->waitForAnywhere("0 messages in 0 packets")) << p->screenText();
  for (const char* line : {"LONGBRD-ONE: its packet longbrd-.rep", "LONGBRD-TWO: its packet longbrd-.rep"})
    EXPECT_TRUE(p->waitForAnywhere(line)) << line << "\n" << p->screenText();
  p->sendKey(ms::KeyEnter);
  ASSERT_NO_FATAL_FAILURE(quit(*p));
  EXPECT_FALSE(std::filesystem::exists(dir / "longbrd-.rep"));
}

}  // namespace
