// Threads as the user meets them: two packets imported on different days,
// linked by Message-ID, by reply number and, where the parent is missing,
// by subject; the thread view's tree and counts, the form's thread keys,
// and Alt+N reading on through the threads; a reply written here, sent and
// sent back by the board, in its thread.
#include "packet/headersDat.h"
#include "platform/text/text.h"
#include "platform/screen/keys.h"
#include "tests/e2e/shellHarness.h"
#include "tests/support/packetBuilder.h"
#include "tests/support/repReader.h"

namespace {

using namespace shelltest;

// The text is made from the number, which lets textShown tell which message is open. No link to
// another message is set here; the callers add the Message-ID, In-Reply-To or reply number they
// want to test.
mstest::TestMessage message(const std::string& date, long number, const std::string& subject) {
  mstest::TestMessage m;
  m.conference = 1;
  m.date = date;
  m.number = number;
  m.subject = subject;
  m.from = "ANN";
  m.text = "Text " + std::to_string(number);
  return m;
}

mstest::TestPacket packet(std::vector<mstest::TestMessage> messages) {
  mstest::TestPacket p;
  p.conferences = {{1, "GENERAL"}};
  p.messages = std::move(messages);
  return p;
}

mstest::TestPacket firstDay() {
  // Message 101 answers 100 by Message-ID, and 102 begins a thread of its own.
  auto picnic = message("01-01-26", 100, "Picnic");
  picnic.messageId = "<100@test>";
  auto answer = message("01-02-26", 101, "Re: Picnic");
  answer.messageId = "<101@test>";
  answer.inReplyTo = "<100@test>";
  auto weather = message("01-03-26", 102, "Weather");
  weather.messageId = "<102@test>";
  return packet({picnic, answer, weather});
}

mstest::TestPacket secondDay() {
  // Linked by the board's number alone. It answers 101, itself an answer to 100, and so lands on
  // the third level of the Picnic thread.
  auto byNumber = message("01-04-26", 103, "Re: Picnic");
  byNumber.replyTo = 101;
  auto byId = message("01-05-26", 104, "Re: Weather");
  byId.inReplyTo = "<102@test>";
  // Number 77 leads nowhere, so the subject decides and the message goes below Weather, beside
  // 104.
  auto bySubject = message("01-06-26", 105, "Re: Weather");
  bySubject.replyTo = 77;  // never stored
  // Neither number 60 nor the subject finds a parent, so this message heads a thread of one, its
  // "Re:" kept.
  auto alone = message("01-07-26", 106, "Re: Lost cat");
  alone.replyTo = 60;
  return packet({byNumber, byId, bySubject, alone});
}

// From the main screen, the thread view by way of the date browse.
void openThreadView(mstest::PtyProgram& p) {
  p.sendText("r");
  ASSERT_TRUE(p.waitForText(1, 30, " Conferences ")) << p.screenText();
  p.sendKey(ms::KeyEnter);
  // Waits for the hint that offers Alt+H, so the key is not sent before the browse is drawn.
  ASSERT_TRUE(p.waitForText(21, 60, " Alt+H by thread ")) << p.screenText();
  p.sendKey(ms::altKey('H'));
  ASSERT_TRUE(p.waitForText(1, 34, "Messages by Thread")) << p.screenText();
}

// Matches a beginning only: "Text 10" would also be met by message 100. The numbers used here all
// have three digits, so none is the beginning of another.
bool textShown(mstest::PtyProgram& p, long number) { return p.waitForText(6, 3, "Text " + std::to_string(number)); }

TEST(ThreadsE2E, TheTreeOfTwoPacketsAndReadingThroughIt) {
  mstest::TempDir dir;
  mstest::writePacketZip(firstDay(), dir / "mail.qwk");
  auto p = start(dir.path());
  ASSERT_TRUE(mainScreenShown(*p)) << p->screenText();
  importAll(*p, 3);
  // Written over the first packet, because importAll looks for the name mail.qwk. The messages of
  // the first import are in the store by now, and the second packet's links must find them there.
  mstest::writePacketZip(secondDay(), dir / "mail.qwk");
  importAll(*p, 4);

  ASSERT_NO_FATAL_FAILURE(openThreadView(*p));
  // A star marks an unread message, and each level is indented by two spaces. The thread's first
  // row also carries two counts, all messages and unread ones. The threads stand in the order of
  // their newest message: January 4, 6 and 7.
  const std::vector<std::string> rows = {
      "* Picnic                                 3    3 ANN                260101",
      "*   Re: Picnic                                  ANN                260102",
      "*     Re: Picnic                                ANN                260104",
      "* Weather                                3    3 ANN                260103",
      "*   Re: Weather                                 ANN                260105",
      "*   Re: Weather                                 ANN                260106",
      "* Re: Lost cat                           1    1 ANN                260107",
  };
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(p->text(6 + static_cast<int>(i), 4, static_cast<int>(rows[i].size())), rows[i]) << p->screenText();
  // The view opens on the newest thread, highlighted.
  EXPECT_EQ(p->attr(12, 6), 0x1F);
  // The row above the highlight has the plain colour, so the highlight covers the last row alone.
  EXPECT_EQ(p->attr(11, 6), 0x70);

  // To the top row, Picnic, so that the keys below start from message 100.
  p->sendKey(ms::KeyCtrlPgUp);
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(textShown(*p, 100)) << p->screenText();
  EXPECT_EQ(p->text(22, 3, 18), "Alt+ A up  Y down ");
  EXPECT_EQ(p->text(22, 56, 22), " H prev  L next thread");
  // Alt+L goes through the tree in the order of its rows, 100, 101, 103. At the end it gives a
  // notice and does not cross into the Weather thread.
  p->sendKey(ms::altKey('L'));
  ASSERT_TRUE(textShown(*p, 101)) << p->screenText();
  p->sendKey(ms::altKey('L'));
  ASSERT_TRUE(textShown(*p, 103)) << p->screenText();
  p->sendKey(ms::altKey('L'));
  ASSERT_TRUE(p->waitForAnywhere("The last of its thread")) << p->screenText();
  // In the form this key steps back within the thread; in the date browse it opened the thread
  // view.
  p->sendKey(ms::altKey('H'));
  ASSERT_TRUE(textShown(*p, 101)) << p->screenText();
  // Alt+A goes up to the message answered, from 101 to 100. Message 100 answers nothing, so a
  // second press only brings a notice, and Alt+Y then goes down to the answer, 101.
  p->sendKey(ms::altKey('A'));
  ASSERT_TRUE(textShown(*p, 100)) << p->screenText();
  p->sendKey(ms::altKey('A'));
  ASSERT_TRUE(p->waitForAnywhere("It answers no message here")) << p->screenText();
  p->sendKey(ms::altKey('Y'));
  ASSERT_TRUE(textShown(*p, 101)) << p->screenText();
  // Reading on follows the thread, then the next thread.
  p->sendKey(ms::altKey('N'));
  ASSERT_TRUE(textShown(*p, 103)) << p->screenText();
  // Unlike Alt+L, Alt+N goes on past the end of a thread, here from 103 to 102, the first of
  // Weather. Alt+B takes the same step back.
  p->sendKey(ms::altKey('N'));
  ASSERT_TRUE(textShown(*p, 102)) << p->screenText();
  p->sendKey(ms::altKey('B'));
  ASSERT_TRUE(textShown(*p, 103)) << p->screenText();

  p->sendKey(ms::KeyEsc);
  ASSERT_TRUE(p->waitForText(1, 34, "Messages by Thread")) << p->screenText();
  // The page starts at the message left, highlighted; the read ones are
  // new no more.
  EXPECT_TRUE(p->waitForText(6, 4, "      Re: Picnic")) << p->screenText();
  EXPECT_EQ(p->attr(6, 8), 0x1F);
  // Of the three in Weather only 102 was opened, which leaves 2 unread.
  EXPECT_TRUE(p->waitForText(7, 4, "  Weather                                3    2")) << p->screenText();
  p->sendKey(ms::KeyCtrlPgUp);
  // 100, 101 and 103 were all opened, so none is unread.
  EXPECT_TRUE(p->waitForText(6, 4, "  Picnic                                 3    0")) << p->screenText();
  p->sendKey(ms::KeyEsc);
  ASSERT_TRUE(p->waitForText(1, 34, "Messages by Date")) << p->screenText();
}

// The board's copy of the reply: what the reply packet said, with the
// board's own number and Message-ID.
mstest::TestPacket echoOf(const std::string& repFile) {
  // A member absent from the archive leaves its string empty, and the count checks below then
  // report it.
  std::string msg, headers;
  for (const mstest::ZipMember& m : mstest::readArchiveMembers(repFile)) {
    if (m.name == "TESTBBS.MSG") msg = m.bytes;
    if (m.name == "HEADERS.DAT") headers = m.bytes;
  }
  const mstest::RepMessages rep = mstest::parseRepMessages(msg);
  // EXPECT and not ASSERT, since ASSERT returns without a value and cannot stand in a function
  // that returns a packet. The code therefore runs on after a failure, and at(0) throws if there
  // is no message.
  EXPECT_EQ(rep.messages.size(), 1u);
  const auto sections = ms::packet::parseHeadersDat(headers);
  EXPECT_EQ(sections.size(), 1u);
  // The header fields are filled up with spaces to a fixed width, hence the clip on subject and
  // sender.
  auto echo = message("01-09-26", 200, ms::text::clip(rep.messages.at(0).header.subject));
  echo.from = ms::text::clip(rep.messages.at(0).header.from);
  echo.messageId = "<200@test>";
  // The link is the one the program itself exported, so the test covers the whole way out and
  // back. The begin() of an empty map must not be read, hence the test for empty first.
  echo.inReplyTo = sections.empty() ? "" : sections.begin()->second.inReplyTo;
  return packet({echo});
}

TEST(ThreadsE2E, AReplyWrittenHereComesBackIntoItsThread) {
  mstest::TempDir dir;
  mstest::writePacketZip(firstDay(), dir / "mail.qwk");
  auto p = start(dir.path());
  ASSERT_TRUE(mainScreenShown(*p)) << p->screenText();
  importAll(*p, 3);
  ASSERT_NO_FATAL_FAILURE(openThreadView(*p));
  p->sendKey(ms::KeyCtrlPgUp);
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(textShown(*p, 100)) << p->screenText();
  p->sendKey(ms::altKey('R'));
  ASSERT_TRUE(p->waitForText(1, 44, " Write ")) << p->screenText();
  p->sendText("Count me in.");
  p->sendKey(ms::altKey('O'));
  ASSERT_TRUE(textShown(*p, 100)) << p->screenText();
  // The windows lie on top of one another, and each Esc uncovers the next one in this order.
  for (const char* shown : {"Messages by Thread", "Messages by Date", " Conferences "}) {
    p->sendKey(ms::KeyEsc);
    ASSERT_TRUE(p->waitForAnywhere(shown)) << p->screenText();
  }
  p->sendKey(ms::KeyEsc);
  ASSERT_TRUE(mainScreenShown(*p)) << p->screenText();
  p->sendText("p");
  ASSERT_TRUE(p->waitForText(1, 34, " Replies ")) << p->screenText();
  p->sendKey(ms::altKey('X'));
  ASSERT_TRUE(p->waitForAnywhere("1 message in 1 packet")) << p->screenText();
  p->sendKey(ms::KeyEnter);
  // Enter closes the summary, Esc leaves the Replies screen.
  p->sendKey(ms::KeyEsc);
  ASSERT_TRUE(mainScreenShown(*p)) << p->screenText();

  const mstest::TestPacket echo = echoOf(dir / "testbbs.rep");
  // Checked before the import, so a link lost in the export is told apart from one lost on the way
  // back in.
  ASSERT_EQ(echo.messages.at(0).inReplyTo, "<100@test>");
  mstest::writePacketZip(echo, dir / "mail.qwk");
  importAll(*p, 1);
  ASSERT_NO_FATAL_FAILURE(openThreadView(*p));
  // The echo of January 9 makes Picnic the thread with the newest message, so it moves below
  // Weather, whose only message is of January 3.
  EXPECT_TRUE(p->waitForText(6, 4, "* Weather")) << p->screenText();
  // Picnic was read when it was opened to answer it.
  EXPECT_TRUE(p->waitForText(7, 4, "  Picnic                                 3    2")) << p->screenText();
  EXPECT_TRUE(p->waitForText(8, 4, "*   Re: Picnic")) << p->screenText();
  // The echo answers 100 and not 101, so it is indented one level, as its neighbour is. Its star
  // shows that the user's own message comes back unread.
  EXPECT_TRUE(p->waitForText(9, 4, "*   Re: Picnic                                  TEST USER")) << p->screenText();
}

}  // namespace
