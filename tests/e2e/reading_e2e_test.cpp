// Reading as the user meets it in the real program, after importing a
// packet through the Import menu: the date browse on its
// last page, a message opened and marked read, the sender order searched by
// typing, a message deleted, and the way back out.
#include <cstdio>

#include "app/data.h"
#include "platform/records/fileError.h"
#include "platform/screen/keys.h"
#include "platform/text/text.h"
#include "tests/e2e/shellHarness.h"
#include "tests/support/packetBuilder.h"

namespace {

using namespace shelltest;

int alt(char letter) { return ms::KeyAltA + (letter - 'A'); }

// A packet of twenty messages in the conference CLARION, 01-01-94 to
// 01-20-94; one from BOB JONES, the others from ADAM and ZED in turn.
void writePacket(const std::string& path) {
  mstest::TestPacket packet;
  packet.conferences = {{0, "CLARION"}};
  for (int i = 0; i < 20; ++i) {
    mstest::TestMessage m;
    char date[9];
    std::snprintf(date, sizeof date, "01-%02d-94", i + 1);
    m.date = date;
    m.subject = "Subject " + std::to_string(i + 1);
    m.from = i == 4 ? "BOB JONES" : i % 2 ? "ZED" : "ADAM";
    m.text = "Message text " + std::to_string(i + 1);
    packet.messages.push_back(m);
  }
  mstest::writePacketZip(packet, path);
}

// Imports the packets of the start directory through the Import menu.
void importAll(mstest::PtyProgram& p) {
  p.sendText("i");
  ASSERT_TRUE(p.waitForAnywhere("Tag Files for Processing")) << p.screenText();
  ASSERT_TRUE(p.waitForAnywhere("mail.qwk")) << p.screenText();
  p.sendKey(alt('A'));
  ASSERT_TRUE(p.waitFor([&] { return p.screenText().find("/mail.qwk") != std::string::npos; }))
      << p.screenText();
  p.sendKey(alt('O'));
  ASSERT_TRUE(p.waitForAnywhere("Import All conferences")) << p.screenText();
  p.sendKey(alt('O'));
  ASSERT_TRUE(p.waitForAnywhere("20 messages were imported", 15000)) << p.screenText();
  p.sendKey(ms::KeyEnter);
  ASSERT_TRUE(mainScreenShown(p)) << p.screenText();
}

TEST(ReadingE2E, ReadOpenMarkSwitchSearchDeleteAndLeave) {
  mstest::TempDir dir;
  writePacket(dir / "mail.qwk");
  auto p = start(dir.path());
  ASSERT_TRUE(mainScreenShown(*p)) << p->screenText();
  ASSERT_NO_FATAL_FAILURE(importAll(*p));

  // Read: the date browse on its last page, the newest message highlighted.
  p->sendText("r");
  ASSERT_TRUE(p->waitForText(1, 34, "Messages by Date")) << p->screenText();
  ASSERT_TRUE(p->waitForText(19, 4, "* 940120 Subject 20")) << p->screenText();
  EXPECT_EQ(p->text(6, 4, 8), "* 940107");
  EXPECT_EQ(p->text(3, 51, 26), "Number of messages:     20");
  EXPECT_EQ(p->attr(19, 5), 0x1F);
  EXPECT_EQ(p->attr(18, 5), 0x70);

  // Enter opens it; Ok returns and its mark is gone.
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(p->waitForText(1, 43, "Message")) << p->screenText();
  EXPECT_EQ(p->text(6, 3, 15), "Message text 20");
  p->sendKey(alt('O'));
  ASSERT_TRUE(p->waitForText(19, 4, "  940120 Subject 20")) << p->screenText();
  EXPECT_EQ(p->text(18, 4, 8), "* 940119");

  // The sender order starts at the highlighted message (ZED, the last one).
  p->sendKey(alt('S'));
  ASSERT_TRUE(p->waitForText(1, 34, "Messages by Sender")) << p->screenText();
  ASSERT_TRUE(p->waitForText(6, 4, "  ZED ")) << p->screenText();
  EXPECT_EQ(p->text(7, 4, 20), std::string(20, ' '));

  // Typing the first letters of a name moves the page there.
  p->sendText("bo");
  ASSERT_TRUE(p->waitForText(6, 4, "* BOB JONES")) << p->screenText();
  EXPECT_EQ(p->attr(6, 5), 0x1F);
  EXPECT_EQ(p->text(7, 4, 6), "* ZED ");

  // Del and Ok delete it: its line disappears, the count stays.
  p->sendKey(ms::KeyDel);
  ASSERT_TRUE(p->waitForAnywhere("Select OK to delete")) << p->screenText();
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(p->waitForText(1, 34, "Messages by Sender")) << p->screenText();
  ASSERT_TRUE(p->waitFor([&] { return p->screenText().find("BOB JONES") == std::string::npos; }))
      << p->screenText();
  EXPECT_EQ(p->text(6, 4, 7), "* ADAM ");
  EXPECT_EQ(p->text(3, 51, 26), "Number of messages:     20");

  // Esc back to the menu, Esc to leave.
  p->sendKey(ms::KeyEsc);
  ASSERT_TRUE(mainScreenShown(*p)) << p->screenText();
  p->sendKey(ms::KeyEsc);
  EXPECT_EQ(p->wait(), 0);
  EXPECT_TRUE(p->terminalRestored());

  setFileName(QWKFileName, dir / "qwk4001");
  QWKFile.open(ms::ReadOnlyDenyNone);
  ASSERT_EQ(ms::errorCode(), 0) << ms::errorText();
  EXPECT_EQ(QWKFile.records(), 19);
  QWKFile.close();
}

}  // namespace
