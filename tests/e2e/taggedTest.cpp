// Tagging in the real program: messages of two conferences tagged as they
// are read, still tagged after a restart in the Tagged list, and printed
// one at a time from the form and all together from the list.
#include <filesystem>

#include "platform/screen/keys.h"
#include "platform/text/text.h"
#include "store/mailStore.h"
#include "tests/e2e/shellHarness.h"
#include "tests/support/packetBuilder.h"
#include "tests/support/storeOpener.h"

namespace {

using namespace shelltest;

// Dates rise within each conference, so the message called Second is the newest one, where the
// form opens. The first CHAT message carries colour sequences and a byte above ASCII, for the
// check of the printed text.
void writePacket(const std::string& path) {
  mstest::TestPacket packet;
  packet.conferences = {{7, "GENERAL"}, {9, "CHAT"}};
  auto message = [](int conference, const char* subject, const char* date, const char* text) {
    mstest::TestMessage m;
    m.conference = conference;
    m.subject = subject;
    m.date = date;
    m.from = "ROBERT SMITH";
    m.to = "TEST USER";
    m.text = text;
    return m;
  };
  packet.messages = {message(7, "First general", "03-20-94", "General one."),
                     message(7, "Second general", "03-21-94", "General two."),
                     message(9, "First chat", "03-22-94", "Chat one.\n\x1b[1;31mRed\x1b[0m caf\x82."),
                     message(9, "Second chat", "03-23-94", "Chat two.")};
  mstest::writePacketZip(packet, path);
}

// Reads the settings, changes the folder alone and saves them, so the other settings keep their
// values. The store closes when the function returns, before the test starts the program on the
// same folder.
void setPrintFolder(const std::string& dir, const std::string& folder) {
  ms::store::MailStore store(dir + "/", mstest::openOrCreate);
  ms::store::Settings s = store.settings();
  s.printFolder = folder;
  ASSERT_TRUE(store.saveSettings(s));
}

// The space after the subject keeps a longer subject with the same beginning from matching.
bool formOn(mstest::PtyProgram& p, const std::string& subject) { return p.waitForText(4, 15, subject + " "); }

// The message form: Alt+T, and the status says so.
void tag(mstest::PtyProgram& p) {
  p.sendKey(ms::altKey('T'));
  // The word must stand centred by itself in the 30 columns; the longer status "Tagged: TAB or
  // ESCAPE to exit" does not match.
  ASSERT_TRUE(p.waitForText(22, 25, ms::text::centre("Tagged", 30))) << p.screenText();
}

// From the conference list, the conference highlighted, at its newest message.
void readHighlighted(mstest::PtyProgram& p, const std::string& newest) {
  p.sendKey(ms::KeyEnter);
  ASSERT_TRUE(p.waitForAnywhere("Messages by Date")) << p.screenText();
  p.sendKey(ms::KeyEnter);
  ASSERT_TRUE(formOn(p, newest)) << p.screenText();
}

// The form, the browse, the conference list, the main screen.
void backToMain(mstest::PtyProgram& p) {
  p.sendKey(ms::KeyEsc);
  ASSERT_TRUE(p.waitForAnywhere("Messages by Date")) << p.screenText();
  p.sendKey(ms::KeyEsc);
  ASSERT_TRUE(p.waitForText(1, 30, " Conferences ")) << p.screenText();
  p.sendKey(ms::KeyEsc);
  ASSERT_TRUE(mainScreenShown(p)) << p.screenText();
}

// Moves on by one character after a match, so overlapping matches count too: "aa" in "aaa" gives
// 2.
size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The tagging order is First chat, Second general, First general. The list later shows another
// order, so its rows come from sorting and not from the order of tagging.
TEST(TaggedE2E, ThreeMessagesOfTwoConferencesTaggedStayTaggedAndPrint) {
  mstest::TempDir dir;
  writePacket(dir / "mail.qwk");
  const std::string out = dir / "out";
  std::filesystem::create_directory(out);
  ASSERT_NO_FATAL_FAILURE(setPrintFolder(dir.path(), out));
  const std::string printed = out + "/printed.txt";

  auto p = start(dir.path());
  ASSERT_TRUE(mainScreenShown(*p)) << p->screenText();
  ASSERT_NO_FATAL_FAILURE(importAll(*p, 4));
  p->sendText("g");
  // With nothing tagged the key brings up a notice instead of an empty list, and Enter leads back
  // to the main screen.
  ASSERT_TRUE(p->waitForAnywhere("No message is tagged.")) << p->screenText();
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(mainScreenShown(*p)) << p->screenText();
  p->sendText("r");
  ASSERT_TRUE(p->waitForText(1, 30, " Conferences ")) << p->screenText();
  // CHAT is highlighted when the list opens, although the packet names GENERAL first.
  ASSERT_NO_FATAL_FAILURE(readHighlighted(*p, "Second chat"));
  p->sendKey(ms::altKey('B'));
  ASSERT_TRUE(formOn(*p, "First chat")) << p->screenText();
  ASSERT_NO_FATAL_FAILURE(tag(*p));
  // Print of the one message, in UTF-8 (the default), without its colours.
  p->sendKey(ms::altKey('P'));
  ASSERT_TRUE(p->waitForAnywhere("1 message printed to")) << p->screenText();
  p->sendKey(ms::KeyEnter);
  // Kept whole, to check later that the next print adds to the file and leaves this part as it
  // was.
  const std::string one = mstest::readFile(printed);
  // The date 03-22-94 prints as 940322. Byte 0x82 is an accented e in code page 437 and becomes C3
  // A9 in UTF-8, while the escape sequences around "Red" leave nothing behind.
  EXPECT_EQ(one,
            "Conference: CHAT\n"
            "Date: 940322 12:34   From: ROBERT SMITH\n"
            "Subject: First chat\n"
            "To: TEST USER\n" +
                std::string(76, '-') +
                "\n"
                "Chat one.\n"
                "Red caf\xC3\xA9.\n\n");
  ASSERT_NO_FATAL_FAILURE(backToMain(*p));
  p->sendText("r");
  ASSERT_TRUE(p->waitForText(1, 30, " Conferences ")) << p->screenText();
  // One row down from CHAT is GENERAL.
  p->sendKey(ms::KeyDown);
  ASSERT_NO_FATAL_FAILURE(readHighlighted(*p, "Second general"));
  ASSERT_NO_FATAL_FAILURE(tag(*p));
  p->sendKey(ms::altKey('B'));
  ASSERT_TRUE(formOn(*p, "First general")) << p->screenText();
  ASSERT_NO_FATAL_FAILURE(tag(*p));
  ASSERT_NO_FATAL_FAILURE(backToMain(*p));
  p->sendKey(ms::KeyEsc);
  // The program must have ended before the next start: the assignment to p creates the new program
  // first and destroys the old object afterwards, so both would otherwise run on the same folder.
  ASSERT_EQ(p->wait(), 0);

  // After the restart: every tagged message, by conference and date.
  p = start(dir.path());
  ASSERT_TRUE(mainScreenShown(*p)) << p->screenText();
  p->sendText("g");
  ASSERT_TRUE(p->waitForText(1, 34, " Tagged ")) << p->screenText();
  ASSERT_TRUE(p->waitForText(5, 4, " CHAT               03-22-94 ROBERT SMITH       First chat")) << p->screenText();
  // GENERAL stands below CHAT although its messages are older and its number, 7, is lower than 9:
  // the conference name decides first, then the date.
  EXPECT_EQ(p->text(6, 4, 61), " GENERAL            03-20-94 ROBERT SMITH       First general");
  EXPECT_EQ(p->text(7, 4, 62), " GENERAL            03-21-94 ROBERT SMITH       Second general");
  // The row after the third is blank, as Second chat was read but never tagged.
  EXPECT_EQ(p->text(8, 4, 60), std::string(60, ' '));
  EXPECT_EQ(p->text(3, 64, 10), "         3");
  EXPECT_EQ(p->attr(5, 10), 0x1F);  // the highlight
  EXPECT_EQ(p->attr(6, 10), 0x70);

  // Enter reads the message; Esc comes back to the list.
  p->sendKey(ms::KeyDown);
  // Row 6 is highlighted now, so this opens First general.
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(formOn(*p, "First general")) << p->screenText();
  EXPECT_EQ(p->text(6, 3, 12), "General one.");
  EXPECT_EQ(p->text(22, 25, 30), ms::text::centre("Tagged: TAB or ESCAPE to exit", 30));
  p->sendKey(ms::KeyEsc);
  ASSERT_TRUE(p->waitForText(1, 34, " Tagged ")) << p->screenText();

  // Print: all three, after the one printed before.
  p->sendKey(ms::altKey('P'));
  ASSERT_TRUE(p->waitForAnywhere("3 messages printed to")) << p->screenText();
  p->sendKey(ms::KeyEnter);
  const std::string all = mstest::readFile(printed);
  EXPECT_EQ(all.substr(0, one.size()), one);
  // One heading from the form's print and three from the list's.
  EXPECT_EQ(count(all, "Conference: "), 4u);
  // The search starts behind the first print, which holds First chat too. From the beginning of
  // the file it would find that copy and say nothing about the order of the second print.
  const size_t chat = all.find("Subject: First chat", one.size());
  const size_t first = all.find("Subject: First general");
  const size_t second = all.find("Subject: Second general");
  // npos is the largest size_t, so testing the last position is enough: the two smaller ones must
  // then have been found as well.
  EXPECT_TRUE(chat < first && first < second && second != std::string::npos) << all;
  EXPECT_NE(all.find("General two.\n"), std::string::npos);

  // Untag takes it off the list.
  ASSERT_TRUE(p->waitForText(1, 34, " Tagged ")) << p->screenText();
  p->sendKey(ms::altKey('U'));
  // The count, right-aligned in ten columns, falls from 3 to 2 with the list still open.
  ASSERT_TRUE(p->waitForText(3, 64, "         2")) << p->screenText();
  p->sendKey(ms::KeyEsc);
  ASSERT_TRUE(mainScreenShown(*p)) << p->screenText();
  p->sendKey(ms::KeyEsc);
  EXPECT_EQ(p->wait(), 0);
}

}  // namespace
