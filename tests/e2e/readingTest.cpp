// Reading as the user meets it in the real program, after importing a
// packet through the Import menu: the conference list and the conference
// remembered across runs, the date browse, moving through messages and on
// to the next conference, a long message, coloured text, help.
#include <algorithm>
#include <cstdio>

#include "platform/screen/keys.h"
#include "platform/text/text.h"
#include "store/mailStore.h"
#include "store/messageCursor.h"
#include "tests/e2e/shellHarness.h"
#include "tests/support/packetBuilder.h"
#include "tests/support/repReader.h"
#include "tests/support/sqliteShell.h"
#include "tests/support/storeOpener.h"

namespace {

using namespace shelltest;

mstest::TestMessage message(int conference, const std::string& date, const std::string& subject,
                            const std::string& text) {
  mstest::TestMessage m;
  m.conference = conference;
  m.date = date;
  m.subject = subject;
  m.from = "ANN";
  m.text = text;
  return m;
}

// ALPHA (2 messages), BRAVO (3), CHARLIE (1).
mstest::TestPacket threeConferences() {
  mstest::TestPacket p;
  p.conferences = {{1, "ALPHA"}, {2, "BRAVO"}, {3, "CHARLIE"}};
  p.messages = {message(1, "01-01-94", "Alpha one", "Text a1"),
                message(1, "01-02-94", "Alpha two", "Text a2"),
                message(2, "01-03-94", "Bravo one", "Text b1"),
                message(2, "01-04-94", "Bravo two", "Text b2"),
                message(2, "01-05-94", "Bravo three", "Text b3"),
                message(3, "01-06-94", "Charlie one", "Text c1 went to Zanzibar")};
  return p;
}

std::unique_ptr<mstest::PtyProgram> startWithMail(const mstest::TempDir& dir, const mstest::TestPacket& packet,
                                                  int messages) {
  mstest::writePacketZip(packet, dir / "mail.qwk");
  auto p = start(dir.path());
  EXPECT_TRUE(mainScreenShown(*p)) << p->screenText();
  importAll(*p, messages);
  return p;
}

bool listShown(mstest::PtyProgram& p) { return p.waitForText(1, 30, " Conferences "); }
bool formOn(mstest::PtyProgram& p, const std::string& subject) {
  return p.waitForText(1, 43, "Message") && p.waitForText(4, 15, subject + " ");
}
// From the main screen, the one conference's one message.
void openTheOneMessage(mstest::PtyProgram& p, const std::string& subject) {
  p.sendText("r");
  ASSERT_TRUE(listShown(p)) << p.screenText();
  p.sendKey(ms::KeyEnter);
  ASSERT_TRUE(p.waitForText(3, 49, "Number of messages:          1")) << p.screenText();
  p.sendKey(ms::KeyEnter);
  ASSERT_TRUE(formOn(p, subject)) << p.screenText();
}

// From the main screen, BRAVO's date list on its newest message.
void openBravo(mstest::PtyProgram& p) {
  p.sendText("r");
  ASSERT_TRUE(listShown(p));
  p.sendKey(ms::KeyDown);
  p.sendKey(ms::KeyEnter);
  ASSERT_TRUE(p.waitForText(8, 4, "* 940105 Bravo three")) << p.screenText();
}

// BRAVO's new-message marks in date order, as its file holds them.
std::string bravoMarks(const mstest::TempDir& dir) {
  ms::store::MailStore s(dir.path() + "/", mstest::openOrCreate);
  auto bravo = s.findConference("BRAVO");
  ms::store::MessageFile* f = bravo ? s.messages(bravo->number) : nullptr;
  if (!f) return "no BRAVO";
  std::string marks;
  ms::store::MessageCursor cursor(*f, ms::store::Order::Date);
  for (const ms::store::Message& m : cursor.page(SIZE_MAX)) marks += m.isNew ? '*' : ' ';
  return marks;
}

// Esc until the main screen shows, each once the screen has changed after
// the one before, then Esc to end the program.
void leave(mstest::PtyProgram& p) {
  for (int i = 0; i < 6 && !p.waitForText(4, 8, MainTitle, 0); ++i) {
    const std::string before = p.screenText();
    p.sendKey(ms::KeyEsc);
    ASSERT_TRUE(p.waitFor([&] { return p.screenText() != before; })) << p.screenText();
  }
  p.sendKey(ms::KeyEsc);
  EXPECT_EQ(p.wait(), 0);
  EXPECT_TRUE(p.terminalRestored());
}

TEST(ReadingE2E, ReadWithNothingImportedSaysHowToImport) {
  mstest::TempDir dir;
  auto p = start(dir.path());
  ASSERT_TRUE(mainScreenShown(*p)) << p->screenText();
  p->sendText("r");
  ASSERT_TRUE(p->waitForAnywhere("There is no mail yet.")) << p->screenText();
  EXPECT_TRUE(p->waitForAnywhere("Choose Import to bring in QWK packets;"));
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(mainScreenShown(*p));
  leave(*p);
}

TEST(ReadingE2E, TheSecondConferenceReadIsWhereTheListOpensNextTime) {
  mstest::TempDir dir;
  auto p = startWithMail(dir, threeConferences(), 6);
  ASSERT_TRUE(p);

  p->sendText("r");
  ASSERT_TRUE(listShown(*p)) << p->screenText();
  ASSERT_TRUE(p->waitForText(6, 4, " ALPHA ")) << p->screenText();
  EXPECT_EQ(p->text(7, 4, 7), " BRAVO ");
  EXPECT_EQ(p->text(8, 4, 9), " CHARLIE ");
  EXPECT_EQ(p->text(7, 58, 17), "        3        ");
  p->sendKey(ms::KeyDown);
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(p->waitForText(1, 34, "Messages by Date")) << p->screenText();
  EXPECT_EQ(p->text(1, 2, 6), "BRAVO ");
  ASSERT_TRUE(p->waitForText(8, 4, "* 940105 Bravo three")) << p->screenText();
  EXPECT_EQ(p->text(3, 49, 30), "Number of messages:          3");
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(formOn(*p, "Bravo three")) << p->screenText();
  EXPECT_EQ(p->text(6, 3, 7), "Text b3");
  p->sendKey(ms::altKey('O'));
  ASSERT_TRUE(p->waitForText(8, 4, "  940105 Bravo three")) << p->screenText();
  p->sendKey(ms::KeyEsc);
  ASSERT_TRUE(listShown(*p)) << p->screenText();
  ASSERT_TRUE(p->waitForText(6, 4, " BRAVO ")) << p->screenText();
  leave(*p);

  auto again = start(dir.path());
  ASSERT_TRUE(mainScreenShown(*again));
  again->sendText("r");
  ASSERT_TRUE(listShown(*again)) << again->screenText();
  ASSERT_TRUE(again->waitForText(6, 4, " BRAVO ")) << again->screenText();
  EXPECT_EQ(again->attr(6, 5), 0x1F);
  leave(*again);
}

TEST(ReadingE2E, TypingADateFindsTheDayAndDelDeletesTheMessageHighlighted) {
  mstest::TempDir dir;
  auto p = startWithMail(dir, threeConferences(), 6);
  ASSERT_TRUE(p);
  openBravo(*p);
  p->sendText("940104");
  ASSERT_TRUE(p->waitForText(6, 4, "* 940104 Bravo two ")) << p->screenText();
  EXPECT_EQ(p->text(7, 4, 20), "* 940105 Bravo three");
  EXPECT_EQ(p->text(3, 6, 6), "940104");
  EXPECT_EQ(p->attr(6, 5), 0x1F);
  p->sendKey(ms::KeyDel);
  ASSERT_TRUE(p->waitForAnywhere("Select OK to delete")) << p->screenText();
  p->sendKey(ms::KeyEnter);
  // The page fills up from before the one left; the highlight stays on it.
  ASSERT_TRUE(p->waitForText(6, 4, "* 940103 Bravo one ")) << p->screenText();
  EXPECT_EQ(p->text(7, 4, 20), "* 940105 Bravo three");
  EXPECT_EQ(p->attr(7, 5), 0x1F);
  EXPECT_EQ(p->attr(6, 5), 0x70);
  leave(*p);
}

TEST(ReadingE2E, NextBackAndNextNewThenTheNextConference) {
  mstest::TempDir dir;
  auto p = startWithMail(dir, threeConferences(), 6);
  ASSERT_TRUE(p);
  openBravo(*p);
  p->sendKey(ms::KeyCtrlPgUp);
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(formOn(*p, "Bravo one")) << p->screenText();
  EXPECT_EQ(p->text(21, 3, 12), "Alt+ N next ");
  p->sendKey(ms::altKey('N'));
  ASSERT_TRUE(formOn(*p, "Bravo two")) << p->screenText();
  p->sendKey(ms::altKey('B'));
  ASSERT_TRUE(formOn(*p, "Bravo one")) << p->screenText();
  // One and two were left, so they are read: the next new one is three.
  p->sendKey(ms::altKey('F'));
  ASSERT_TRUE(formOn(*p, "Bravo three")) << p->screenText();
  p->sendKey(ms::altKey('F'));
  ASSERT_TRUE(p->waitForAnywhere("No more new messages in BRAVO.")) << p->screenText();
  EXPECT_TRUE(p->waitForAnywhere("Read CHARLIE next (1 new)?"));
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(p->waitForText(1, 2, "CHARLIE ")) << p->screenText();
  ASSERT_TRUE(p->waitForText(6, 4, "* 940106 Charlie one")) << p->screenText();
  p->sendKey(ms::KeyEsc);
  ASSERT_TRUE(listShown(*p));
  ASSERT_TRUE(p->waitForText(6, 4, " CHARLIE ")) << p->screenText();
  leave(*p);

  EXPECT_EQ(bravoMarks(dir), "   ");
}

TEST(ReadingE2E, OpeningAMessageReadsItAndTheConferenceCountsOneLessNew) {
  mstest::TempDir dir;
  auto p = startWithMail(dir, threeConferences(), 6);
  ASSERT_TRUE(p);
  openBravo(*p);
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(formOn(*p, "Bravo three")) << p->screenText();
  p->sendKey(ms::KeyEsc);
  ASSERT_TRUE(p->waitForText(8, 4, "  940105 Bravo three")) << p->screenText();
  EXPECT_EQ(p->attr(8, 5), 0x1F);
  p->sendKey(ms::KeyEsc);
  ASSERT_TRUE(listShown(*p)) << p->screenText();
  ASSERT_TRUE(p->waitForText(6, 4, " BRAVO ")) << p->screenText();
  EXPECT_EQ(p->text(6, 58, 18), "        3        2");
  leave(*p);

  EXPECT_EQ(bravoMarks(dir), "** ");
  ms::store::MailStore s(dir.path() + "/", mstest::openOrCreate);
  EXPECT_EQ(s.findConference("BRAVO").value().unread, 2);
}

TEST(ReadingE2E, TheSettingThatOnlyOkReadsKeepsAMessageLeftWithEscNew) {
  mstest::TempDir dir;
  auto p = startWithMail(dir, threeConferences(), 6);
  ASSERT_TRUE(p);
  p->sendText("t");
  ASSERT_TRUE(p->waitForText(4, 10, "[ ] Only Ok marks a message read")) << p->screenText();
  p->sendKey(ms::altKey('R'));
  ASSERT_TRUE(p->waitForText(4, 10, "[X] Only Ok")) << p->screenText();
  p->sendKey(ms::altKey('O'));
  ASSERT_TRUE(mainScreenShown(*p)) << p->screenText();
  openBravo(*p);
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(formOn(*p, "Bravo three")) << p->screenText();
  p->sendKey(ms::KeyEsc);
  ASSERT_TRUE(p->waitForText(8, 4, "* 940105 Bravo three")) << p->screenText();
  leave(*p);
  EXPECT_EQ(bravoMarks(dir), "***");
}

TEST(ReadingE2E, SearchFindsAWordOfAnotherConferencesTextAndOpensIt) {
  mstest::TempDir dir;
  auto p = startWithMail(dir, threeConferences(), 6);
  ASSERT_TRUE(p);
  // From the list, on ALPHA: Search, every conference.
  p->sendText("r");
  ASSERT_TRUE(listShown(*p));
  p->sendKey(ms::altKey('S'));
  ASSERT_TRUE(p->waitForAnywhere("Search mail")) << p->screenText();
  p->sendText("zanzibar");
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(p->waitForAnywhere("1 message found, best match first.")) << p->screenText();
  EXPECT_EQ(p->text(10, 4, 9), " CHARLIE ");
  EXPECT_NE(p->row(10).find("Charlie one"), std::string::npos);
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(formOn(*p, "Charlie one")) << p->screenText();
  EXPECT_EQ(p->text(6, 3, 24), "Text c1 went to Zanzibar");
  EXPECT_EQ(p->attr(6, 19), 0x1E) << "the word found is marked";
  EXPECT_EQ(p->attr(6, 3), 0x07);
  leave(*p);
}

// The best match is the oldest message: it comes first, its line shows
// the word between pointers, and the opened message marks each one, Alt+S
// stepping down to the next.
TEST(ReadingE2E, ASearchRanksTheOldBestMatchFirstAndMarksTheWords) {
  mstest::TestPacket packet;
  packet.conferences = {{1, "ATTIC"}, {2, "TODAY"}};
  std::string text = "Dear all\n";
  for (int i = 0; i < 20; ++i) text += "line " + std::to_string(i) + "\n";
  text += "the quokka again, quokka";
  packet.messages.push_back(message(1, "01-02-91", "Old best", "A quokka here\n" + text));
  for (int i = 1; i <= 6; ++i)
    packet.messages.push_back(message(2, "03-04-26", "New " + std::to_string(i),
                                      "Boats and trains and planes and one quokka in the end"));
  mstest::TempDir dir;
  auto p = startWithMail(dir, packet, 7);
  ASSERT_TRUE(p);
  p->sendText("s");
  ASSERT_TRUE(p->waitForAnywhere("Search mail")) << p->screenText();
  p->sendText("quokka");
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(p->waitForAnywhere("7 messages found, best match first.")) << p->screenText();
  EXPECT_NE(p->row(10).find("Old best"), std::string::npos) << p->screenText();
  EXPECT_NE(p->row(11).find("A \u25BAquokka\u25C4 here"), std::string::npos) << p->screenText();
  EXPECT_NE(p->row(12).find("New "), std::string::npos) << p->screenText();
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(formOn(*p, "Old best")) << p->screenText();
  EXPECT_EQ(p->text(6, 3, 13), "A quokka here");
  for (int col = 3; col <= 13; ++col)
    EXPECT_EQ(p->attr(6, col), col >= 5 && col <= 10 ? 0x1E : 0x07) << "column " << col;
  p->sendKey(ms::altKey('S'));
  ASSERT_TRUE(p->waitForAnywhere("Found 1 of 2")) << p->screenText();
  p->sendKey(ms::altKey('S'));
  ASSERT_TRUE(p->waitForAnywhere("Found 2 of 2")) << p->screenText();
  // The last row found, at the foot of the last page.
  EXPECT_EQ(p->text(20, 3, 24), "the quokka again, quokka");
  EXPECT_EQ(p->attr(20, 7), 0x1E);
  leave(*p);
}

// A packet's bulletin and new-files list: listed from the conference list
// for the highlighted conference's board, each shown in its colours.
TEST(ReadingE2E, TheBoardsBulletinAndNewFilesListAreShownFromTheConferenceList) {
  mstest::TestPacket packet;
  packet.messages = {message(0, "01-02-26", "Hello", "Hi")};
  packet.extraFiles = {{"BLT-0.1", "\x1b[1;33mBulletin one\x1b[0m\r\nRead the rules\r\n\x1a"},
                       {"NEWFILES.DAT", "Files since 12-01-26\r\nGAME.ZIP   A game\r\n"}};
  mstest::TempDir dir;
  auto p = startWithMail(dir, packet, 1);
  ASSERT_TRUE(p);
  p->sendText("r");
  ASSERT_TRUE(listShown(*p)) << p->screenText();
  p->sendKey(ms::altKey('B'));
  ASSERT_TRUE(p->waitForAnywhere("From Test Board")) << p->screenText();
  EXPECT_NE(p->row(3).find("Bulletin    BLT-0.1"), std::string::npos) << p->screenText();
  EXPECT_NE(p->row(4).find("New files   NEWFILES.DAT"), std::string::npos) << p->screenText();
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(p->waitForText(2, 2, "Bulletin one")) << p->screenText();
  EXPECT_EQ(p->attr(2, 2), 0x0E);
  EXPECT_EQ(p->text(3, 2, 14), "Read the rules");
  EXPECT_EQ(p->attr(3, 2), 0x07);
  p->sendKey(ms::KeyEsc);
  ASSERT_TRUE(p->waitForAnywhere("From Test Board")) << p->screenText();
  p->sendKey(ms::KeyDown);
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(p->waitForText(2, 2, "Files since 12-01-26")) << p->screenText();
  EXPECT_EQ(p->text(3, 2, 17), "GAME.ZIP   A game");
  leave(*p);
}

// Every conference the board offers, from the conference list: the one
// stored is marked so; Alt+A asks for another, Alt+D for a drop is refused
// where the door does not take it. The export sends the requests as
// messages To the door, or to a QWKE door in TODOOR.EXT.
TEST(ReadingE2E, TheOfferedConferencesShowWhatIsStoredAndTheRequestsMade) {
  struct Case {
    const char* doorId;
    bool drops;
    std::vector<std::string> messages;  // To and subject of each in the .MSG
    std::string toDoor;                 // blank: no TODOOR.EXT
  };
  const Case cases[] = {
      {"CONTROLNAME = SBBS\r\nCONTROLTYPE = ADD\r\n", false, {"SBBS ADD"}, ""},
      {"CONTROLNAME = SBBS\r\nCONTROLTYPE = QWKE\r\n", true, {}, "AREA 2 a\r\nAREA 1 D\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doorId);
    mstest::TestPacket packet;
    packet.conferences = {{1, "MAIN"}, {2, "GAMES"}};
    packet.messages = {message(1, "01-02-26", "Hello", "Hi")};
    packet.extraFiles = {{"DOOR.ID", c.doorId}};
    mstest::TempDir dir;
    auto p = startWithMail(dir, packet, 1);
    ASSERT_TRUE(p);
    p->sendText("r");
    ASSERT_TRUE(listShown(*p)) << p->screenText();
    p->sendKey(ms::altKey('O'));
    ASSERT_TRUE(p->waitForAnywhere("Conferences Test Board offers")) << p->screenText();
    EXPECT_EQ(ms::text::trim(p->text(4, 4, 74)), "1  MAIN                                         stored");
    EXPECT_EQ(ms::text::trim(p->text(5, 4, 74)), "2  GAMES");
    p->sendKey(ms::KeyDown);
    p->sendKey(ms::altKey('A'));
    ASSERT_TRUE(p->waitForText(5, 5, "+ add")) << p->screenText();
    p->sendKey(ms::altKey('U'));
    ASSERT_TRUE(p->waitForText(5, 5, "     ")) << p->screenText();
    p->sendKey(ms::altKey('A'));
    ASSERT_TRUE(p->waitForText(5, 5, "+ add")) << p->screenText();
    p->sendKey(ms::KeyUp);
    p->sendKey(ms::altKey('D'));
    if (c.drops) {
      ASSERT_TRUE(p->waitForText(4, 5, "- drop")) << p->screenText();
    } else {
      ASSERT_TRUE(p->waitForAnywhere("The board's door takes no DROP requests.")) << p->screenText();
      EXPECT_EQ(p->text(4, 5, 6), "      ");
    }
    EXPECT_EQ(p->text(5, 5, 5), "+ add");
    p->sendKey(ms::KeyEsc);
    ASSERT_TRUE(listShown(*p)) << p->screenText();
    p->sendKey(ms::KeyEsc);
    ASSERT_TRUE(mainScreenShown(*p)) << p->screenText();
    p->sendText("p");
    ASSERT_TRUE(p->waitForText(1, 34, " Replies ")) << p->screenText();
    p->sendKey(ms::altKey('X'));
    ASSERT_TRUE(p->waitForAnywhere(std::to_string(c.drops ? 2 : 1) + " message")) << p->screenText();
    p->sendKey(ms::KeyEnter);
    leave(*p);
    const std::vector<mstest::ZipMember> members = mstest::readArchiveMembers(dir / "testbbs.rep");
    std::vector<std::string> messages;
    std::string toDoor;
    for (const mstest::ZipMember& m : members) {
      if (m.name == "TESTBBS.MSG")
        for (const mstest::RepMessage& r : mstest::parseRepMessages(m.bytes).messages)
          messages.push_back(ms::text::clip(r.header.to) + " " + ms::text::clip(r.header.subject));
      if (m.name == "TODOOR.EXT") toDoor = m.bytes;
    }
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(toDoor, c.toDoor);
  }
}

// A page of BIG's file overwritten between two runs: the search says which
// file is damaged and lists what SMALL holds.
TEST(ReadingE2E, ASearchOverADamagedFileNamesItAndListsTheOtherFilesHits) {
  mstest::TestPacket packet;
  packet.conferences = {{1, "BIG"}, {2, "SMALL"}};
  for (int i = 1; i <= 2000; ++i)
    packet.messages.push_back(message(1, "01-01-94", "Hay " + std::to_string(i), "A needle in the hay"));
  packet.messages.push_back(message(2, "01-02-94", "Small one", "The needle"));
  packet.messages.push_back(message(2, "01-03-94", "Small two", "Another needle"));
  mstest::TempDir dir;
  {
    auto p = startWithMail(dir, packet, 2002);
    ASSERT_TRUE(p);
    leave(*p);
  }
  ASSERT_TRUE(mstest::damageTheMiddle(dir / "qwk4001.db"));
  auto p = start(dir.path());
  ASSERT_TRUE(mainScreenShown(*p)) << p->screenText();
  p->sendText("s");
  ASSERT_TRUE(p->waitForAnywhere("Search mail")) << p->screenText();
  // Newest first reads every hit's header, so the damage is met.
  p->sendText("needle");
  p->sendKey(ms::altKey('N'));
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(p->waitForAnywhere("qwk4001 (BIG) is damaged:")) << p->screenText();
  EXPECT_TRUE(p->waitForAnywhere("its messages are missing from the results;")) << p->screenText();
  EXPECT_TRUE(p->waitForAnywhere("docs/records.md tells how to recover it")) << p->screenText();
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(p->waitForAnywhere("2 messages found in the other files, newest first.")) << p->screenText();
  EXPECT_NE(p->row(10).find("Small two"), std::string::npos) << p->screenText();
  EXPECT_NE(p->row(12).find("Small one"), std::string::npos) << p->screenText();
  EXPECT_EQ(p->text(10, 4, 7), " SMALL ");
  leave(*p);
}

TEST(ReadingE2E, AMessageOf450LinesIsOneRowAndReadsToItsEnd) {
  mstest::TestPacket packet;
  packet.conferences = {{1, "LONG"}};
  std::string text;
  for (int i = 1; i <= 450; ++i) text += (i > 1 ? "\n" : "") + ("Line " + std::to_string(i));
  packet.messages = {message(1, "01-01-94", "Long one", text)};
  mstest::TempDir dir;
  auto p = startWithMail(dir, packet, 1);
  ASSERT_NO_FATAL_FAILURE(openTheOneMessage(*p, "Long one"));
  EXPECT_EQ(p->text(6, 3, 7), "Line 1 ");
  EXPECT_EQ(p->text(20, 3, 8), "Line 15 ");
  p->sendKey(ms::KeyCtrlEnd);
  ASSERT_TRUE(p->waitForText(20, 3, "Line 450 ")) << p->screenText();
  EXPECT_EQ(p->text(6, 3, 9), "Line 436 ");
  leave(*p);
}

TEST(ReadingE2E, ColourSequencesShowInTheirColoursAndOthersAreDropped) {
  mstest::TestPacket packet;
  packet.conferences = {{1, "ART"}};
  packet.messages = {message(1, "01-01-94", "Colours",
                             "\x1B[1;31mRed\x1B[0m \x1B[32;44mGreen\x1B[0m\x1B[6n|\tTab\n"
                             "\x1B[33mYellow line")};
  mstest::TempDir dir;
  auto p = startWithMail(dir, packet, 1);
  ASSERT_NO_FATAL_FAILURE(openTheOneMessage(*p, "Colours"));
  ASSERT_TRUE(p->waitForText(6, 3, "Red Green|      Tab ")) << p->screenText();
  EXPECT_EQ(p->text(7, 3, 12), "Yellow line ");
  // Red bright on black, a blank in grey, green on blue, the rest grey;
  // the next line in yellow without bold (brown).
  const std::string legend = "r=0C d=07 g=12 y=06";
  EXPECT_EQ(p->attributes(6, 6, legend).substr(2, 19), "rrrdgggggdddddddddd");
  EXPECT_EQ(p->attributes(7, 7, legend).substr(2, 11), "yyyyyyyyyyy");
  // Alt+D: the text as stored.
  p->sendKey(ms::altKey('D'));
  ASSERT_TRUE(p->waitFor([&] { return p->text(6, 3, 8) != "Red Gree"; })) << p->screenText();
  EXPECT_EQ(p->text(6, 4, 7), "[1;31mR");
  leave(*p);
}

// Lines wider than the screen come whole from the packet and wrap on screen
// at a word; sequences take no room, so a coloured line of 60 columns in
// over 76 bytes is one row.
// A coloured message is drawn on the 80-column canvas it was written for:
// a coloured line keeps its row, and a line wider than the text area is cut
// at its edge until Right scrolls the canvas.
TEST(ReadingE2E, ColouredLinesKeepTheirRowAndWideOnesScrollSideways) {
  std::string coloured;
  for (int i = 0; i < 10; ++i) coloured += (i % 2 ? "\x1B[1;31m" : "\x1B[0m") + std::string("word") + std::to_string(i) + " ";
  const std::string long78 = std::string(70, 'a') + " tail78";
  mstest::TestPacket packet;
  packet.conferences = {{1, "ART"}};
  packet.messages = {message(1, "01-01-94", "Wide", coloured + "\n" + long78 + "\n\x1B[0mlast")};
  mstest::TempDir dir;
  auto p = startWithMail(dir, packet, 1);
  ASSERT_NO_FATAL_FAILURE(openTheOneMessage(*p, "Wide"));
  ASSERT_TRUE(p->waitForText(6, 3, "word0 word1 word2")) << p->screenText();
  EXPECT_EQ(p->text(6, 3, 60), "word0 word1 word2 word3 word4 word5 word6 word7 word8 word9 ");
  EXPECT_EQ(p->attributes(6, 6, "r=0C d=07").substr(8, 5), "rrrrr");  // word1 in bright red
  EXPECT_EQ(p->text(7, 3, 76), std::string(70, 'a') + " tail7");
  EXPECT_EQ(p->text(8, 3, 5), "last ");
  p->sendKey(ms::KeyRight);
  ASSERT_TRUE(p->waitForText(7, 3, std::string(69, 'a') + " tail78")) << p->screenText();
  EXPECT_EQ(p->text(6, 3, 5), "ord0 ");
  leave(*p);
}

// Art drawn with cursor moves, saved positions, erases and colour codes
// lands on the screen cell by cell as the terminal it was made for drew
// it; strings and sequences nobody draws leave no text.
TEST(ReadingE2E, ArtIsDrawnCellByCellAsATerminalDrewIt) {
  const std::string e = "\x1b";
  const std::vector<std::string> lines = {
      e + "[2J" + e + "[1;33m+----+" + e + "[0m",
      "|    |",
      "+----+" + e + "[A" + e + "[4D" + e + "[41mAB" + e + "[0m",
      e + "[s" + e + "[7;10HP" + e + "[uQ",
      "ERASEME" + e + "[5D" + e + "[K",
      e + "[Bdown",
      "@X1Fhi|12x|20y" + e + "[0m",
      "\x9b" "31m" + e + "]0;title\a" + e + "Pdcs" + e + "\\z",
      e + "Pleft open",
      e + "[" + [] { std::string p; for (int i = 0; i < 9999; ++i) p += "1;"; return p; }() + "1mend"};
  std::string art;
  for (const std::string& line : lines) art += (art.empty() ? "" : "\n") + line;
  mstest::TestPacket packet;
  packet.conferences = {{1, "ART"}};
  packet.messages = {message(1, "01-01-94", "Art", art)};
  mstest::TempDir dir;
  auto p = startWithMail(dir, packet, 1);
  ASSERT_NO_FATAL_FAILURE(openTheOneMessage(*p, "Art"));
  ASSERT_TRUE(p->waitForText(6, 3, "+----+")) << p->screenText();
  // The canvas's rows from the text area's first row, column 3. A line
  // that ends after a move up goes on from where the move left the cursor,
  // so the fourth line starts on the third row.
  const std::vector<std::string> expected = {"+----+", "| AB |", "Q----+", "ER", "", "down",
                                             "hixy     P", "\u00a2" "31mz", "", "end", ""};
  const auto cellsOf = [](const std::string& utf8) {
    return std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; });
  };
  for (size_t r = 0; r < expected.size(); ++r)
    EXPECT_EQ(p->text(6 + int(r), 3, 12), expected[r] + std::string(12 - cellsOf(expected[r]), ' '))
        << "canvas row " << r << "\n" << p->screenText();
  EXPECT_EQ(p->attr(6, 3), 0x0E);   // bold yellow
  EXPECT_EQ(p->attr(7, 3), 0x07);   // after the reset
  EXPECT_EQ(p->attr(7, 5), 0x47);   // red background
  EXPECT_EQ(p->attr(12, 3), 0x1F);  // @X1F
  EXPECT_EQ(p->attr(12, 5), 0x1C);  // |12 keeps the background
  EXPECT_EQ(p->attr(12, 6), 0x4C);  // |20
  EXPECT_EQ(p->attr(13, 3), 0x07);  // CP437 0x9B is a glyph, no colour
  EXPECT_EQ(p->attr(15, 3), 0x0F);  // the long SGR's bold
  leave(*p);
}

// A board that says its art is 100 columns wide gets a canvas that wide: a
// coloured line of 90 is one row, cut at the text area and scrolled into
// view; a width no terminal has is taken as not given.
TEST(ReadingE2E, ArtIsDrawnAsWideAsTheBoardSays) {
  const std::string line90 = "\x1b[1m" + std::string(89, 'w') + "E";
  mstest::TestPacket packet;
  packet.conferences = {{1, "ART"}};
  packet.messages = {message(1, "01-01-94", "Wide art", line90 + "\nnext")};
  packet.messages[0].columns = "100";
  mstest::TempDir dir;
  auto p = startWithMail(dir, packet, 1);
  ASSERT_NO_FATAL_FAILURE(openTheOneMessage(*p, "Wide art"));
  ASSERT_TRUE(p->waitForText(6, 3, std::string(76, 'w'))) << p->screenText();
  EXPECT_EQ(p->text(7, 3, 5), "next ");
  for (int i = 0; i < 14; ++i) p->sendKey(ms::KeyRight);
  ASSERT_TRUE(p->waitForText(6, 3, std::string(75, 'w') + "E")) << p->screenText();
  leave(*p);
}

TEST(ReadingE2E, F1ShowsTheKeysOfTheMainScreenAndTheImportScreens) {
  mstest::TempDir dir;
  mstest::writePacketZip(threeConferences(), dir / "mail.qwk");
  auto p = start(dir.path());
  ASSERT_TRUE(mainScreenShown(*p));
  p->sendKey(ms::KeyF1);
  ASSERT_TRUE(p->waitForAnywhere("Search: find messages by their words")) << p->screenText();
  p->sendKey(ms::KeyEsc);
  ASSERT_TRUE(p->waitFor([&] { return p->screenText().find("Search: find") == std::string::npos; }));
  p->sendText("i");
  ASSERT_TRUE(p->waitForAnywhere("Tag Files for Processing")) << p->screenText();
  p->sendKey(ms::KeyF1);
  ASSERT_TRUE(p->waitForAnywhere("tag all files")) << p->screenText();
  p->sendKey(ms::KeyEsc);
  p->sendKey(ms::altKey('A'));
  ASSERT_TRUE(p->waitFor([&] { return p->screenText().find("/mail.qwk") != std::string::npos; }));
  p->sendKey(ms::altKey('O'));
  ASSERT_TRUE(p->waitForAnywhere("Import All conferences")) << p->screenText();
  p->sendKey(ms::KeyF1);
  ASSERT_TRUE(p->waitForAnywhere("start the import")) << p->screenText();
  p->sendKey(ms::KeyEsc);
  leave(*p);
}

TEST(ReadingE2E, TheNextConferenceOfferShowsLongNamesWhole) {
  const std::string alpha = "ALPHA-Net Synchronet Programming (Baja) and Sysop Discussion";
  const std::string bravo = "BRAVO-Net Synchronet Programming (Baja) and Sysop Discussion";
  mstest::TestPacket packet;
  packet.conferences = {{1, alpha}, {2, bravo}};
  packet.messages = {message(1, "01-01-94", "Alpha one", "Text a1"), message(2, "01-02-94", "Bravo one", "Text b1")};
  mstest::TempDir dir;
  auto p = startWithMail(dir, packet, 2);
  ASSERT_TRUE(p);
  p->sendText("r");
  ASSERT_TRUE(listShown(*p));
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(p->waitForText(6, 4, "* 940101 Alpha one")) << p->screenText();
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(formOn(*p, "Alpha one")) << p->screenText();
  p->sendKey(ms::altKey('F'));
  ASSERT_TRUE(p->waitForAnywhere("Press ENTER to read it, or ESCAPE to stay")) << p->screenText();
  EXPECT_EQ(p->row(10), "█      No more new messages in ALPHA-Net Synchronet Programming (Baja) and     █");
  EXPECT_EQ(p->row(11), "█                               Sysop Discussion.                              █");
  EXPECT_EQ(p->row(12), "█    Read BRAVO-Net Synchronet Programming (Baja) and Sysop Discussion next    █");
  EXPECT_EQ(p->row(13), "█                                   (1 new)?                                   █");
  EXPECT_EQ(p->attr(10, 1), 0x74);
  EXPECT_EQ(p->attr(10, 8), 0x70);
  EXPECT_EQ(p->attr(10, 80), 0x74);
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(p->waitForText(1, 2, "BRAVO-Net ")) << p->screenText();
  leave(*p);
}

}  // namespace
