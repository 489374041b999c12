// Writing in the real program with what this reader adds: a tagline the
// user picks under a reply, and a message forwarded to another conference,
// each read back from the reply packet.
#include <fstream>

#include "platform/screen/keys.h"
#include "store/mailStore.h"
#include "tests/e2e/shellHarness.h"
#include "tests/support/packetBuilder.h"
#include "tests/support/repReader.h"
#include "tests/support/storeOpener.h"

namespace {

using namespace shelltest;

// GENERAL (7) with a message from ROBERT SMITH; CHAT (9) with one more.
void writePacket(const std::string& path) {
  mstest::TestPacket packet;
  packet.conferences = {{7, "GENERAL"}, {9, "CHAT"}};
  mstest::TestMessage m;
  m.conference = 7;
  m.from = "ROBERT SMITH";
  m.to = "TEST USER";
  m.subject = "Sunday";
  m.text = "Are you coming on Sunday?\nBring the map.";
  mstest::TestMessage chat = m;
  chat.conference = 9;
  chat.subject = "Chat";
  packet.messages = {m, chat};
  mstest::writePacketZip(packet, path);
}

void setTaglines(const std::string& dir, ms::store::Settings::Taglines mode) {
  ms::store::MailStore store(dir + "/", mstest::openOrCreate);
  ms::store::Settings s = store.settings();
  s.taglines = mode;
  ASSERT_TRUE(store.saveSettings(s));
}

// Imports the packet and opens the message of GENERAL.
void openSunday(mstest::PtyProgram& p) {
  ASSERT_TRUE(mainScreenShown(p)) << p.screenText();
  ASSERT_NO_FATAL_FAILURE(importAll(p, 2));
  p.sendText("r");
  ASSERT_TRUE(p.waitForText(1, 30, " Conferences ")) << p.screenText();
  p.sendKey(ms::KeyDown);  // CHAT, then GENERAL
  p.sendKey(ms::KeyEnter);
  ASSERT_TRUE(p.waitForAnywhere("Messages by Date")) << p.screenText();
  p.sendKey(ms::KeyEnter);
  ASSERT_TRUE(p.waitForText(4, 15, "Sunday ")) << p.screenText();
}

// From the message form: the Replies screen, Alt+X, out of the program;
// the one message of the packet written.
mstest::RepMessage exportOne(mstest::PtyProgram& p, const std::string& dir) {
  p.sendKey(ms::KeyEsc);
  EXPECT_TRUE(p.waitForAnywhere("Messages by Date")) << p.screenText();
  p.sendKey(ms::KeyEsc);
  p.sendKey(ms::KeyEsc);
  EXPECT_TRUE(mainScreenShown(p)) << p.screenText();
  p.sendText("p");
  EXPECT_TRUE(p.waitForText(1, 34, " Replies ")) << p.screenText();
  p.sendKey(ms::altKey('X'));
  EXPECT_TRUE(p.waitForAnywhere("1 message in 1 packet")) << p.screenText();
  p.sendKey(ms::KeyEnter);
  p.sendKey(ms::KeyEsc);
  EXPECT_TRUE(mainScreenShown(p)) << p.screenText();
  p.sendKey(ms::KeyEsc);
  EXPECT_EQ(p.wait(), 0);
  const auto members = mstest::readArchiveMembers(dir + "/testbbs.rep");
  const mstest::RepMessages msg = mstest::parseRepMessages(members.empty() ? "" : members[0].bytes);
  EXPECT_TRUE(msg.wellFormed);
  EXPECT_EQ(msg.messages.size(), 1u);
  return msg.messages.empty() ? mstest::RepMessage{} : msg.messages[0];
}

TEST(WritingE2E, APickedTaglineGoesUnderTheReply) {
  mstest::TempDir dir;
  writePacket(dir / "mail.qwk");
  std::ofstream(dir / "taglines.txt") << "First of all\r\n\nSecond to none  \n";
  ASSERT_NO_FATAL_FAILURE(setTaglines(dir.path(), ms::store::Settings::Taglines::Picked));
  auto p = start(dir.path());
  ASSERT_NO_FATAL_FAILURE(openSunday(*p));
  p->sendKey(ms::altKey('R'));
  ASSERT_TRUE(p->waitForText(1, 44, " Write ")) << p->screenText();
  p->sendText("Yes.");
  p->sendKey(ms::altKey('O'));
  // The taglines to pick from, blank lines left out.
  ASSERT_TRUE(p->waitForAnywhere("Which tagline goes under it?")) << p->screenText();
  ASSERT_TRUE(p->waitForAnywhere(" First of all ")) << p->screenText();
  EXPECT_TRUE(p->waitForAnywhere(" Second to none ")) << p->screenText();
  p->sendKey(ms::KeyDown);
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(p->waitForText(1, 43, "Message")) << p->screenText();
  const mstest::RepMessage m = exportOne(*p, dir.path());
  EXPECT_EQ(m.header.subject, "Re: Sunday               ");
  EXPECT_EQ(m.lines, (std::vector<std::string>{"ROBERT SMITH wrote to TEST USER:", " RS> Are you coming on Sunday?",
                                               " RS> Bring the map.", "", "Yes.", "", "... Second to none"}));
}

TEST(WritingE2E, AForwardedMessageGoesToTheConferencePickedUnderALineNamingWhence) {
  mstest::TempDir dir;
  writePacket(dir / "mail.qwk");
  auto p = start(dir.path());
  ASSERT_NO_FATAL_FAILURE(openSunday(*p));
  // The key's place: row 2, the key bars of rows 21 and 22 being full.
  EXPECT_EQ(p->text(2, 62, 15), "Alt+ V forward ") << p->screenText();
  EXPECT_EQ(p->attr(2, 67), 0x71);
  p->sendKey(ms::altKey('V'));
  ASSERT_TRUE(p->waitForAnywhere("Forward to which conference?")) << p->screenText();
  ASSERT_TRUE(p->waitForAnywhere(" CHAT ")) << p->screenText();
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(p->waitForText(1, 44, " Write ")) << p->screenText();
  EXPECT_EQ(p->text(1, 2, 5), "CHAT ");
  EXPECT_EQ(p->text(3, 14, 4), "ALL ");
  p->sendKey(ms::altKey('O'));
  ASSERT_TRUE(p->waitForText(1, 43, "Message")) << p->screenText();
  const mstest::RepMessage m = exportOne(*p, dir.path());
  EXPECT_EQ(m.header.conference, 9);
  EXPECT_EQ(m.header.to, "ALL                      ");
  EXPECT_EQ(m.header.subject, "Sunday                   ");
  EXPECT_EQ(m.header.reference, "        ");  // it answers none
  EXPECT_EQ(m.lines, (std::vector<std::string>{
                         "* Forwarded: written by ROBERT SMITH to TEST USER on 03-25-94 12:34 in GENERAL", "",
                         "Are you coming on Sunday?", "Bring the map."}));
}

}  // namespace
