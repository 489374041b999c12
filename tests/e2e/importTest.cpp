// Importing as the user meets it in the real program: Import, the packet
// tagged in another folder, all conferences on as a new user finds them,
// the summary; then the messages found in the message files, and a second
// import, whose packet dialog opens where the first found the packet,
// adding to them.
#include <filesystem>

#include "platform/screen/keys.h"
#include "platform/text/text.h"
#include "store/mailStore.h"
#include "tests/e2e/shellHarness.h"
#include "tests/support/packetBuilder.h"
#include "tests/support/storeOpener.h"

namespace {

using namespace shelltest;

// The messages in the store's conference `number`; -1 when its file fails.
long messagesIn(const std::string& dir, long number) {
  ms::store::MailStore store(dir + "/", mstest::openOrCreate);
  ms::store::MessageFile* file = store.messages(number);
  return file ? file->count() : -1;
}

// Import, mail/NEWS.QWK tagged, Ok: the import form shows. The dialog
// opens in the start folder, or in mail/ once an import found its packet
// there.
void openImportForm(mstest::PtyProgram* p, const std::string& dir, bool opensInMail = false) {
  ASSERT_TRUE(mainScreenShown(*p)) << p->screenText();
  p->sendText("i");
  ASSERT_TRUE(p->waitForText(1, 29, "Tag Files for Processing")) << p->screenText();
  if (!opensInMail) {
    // Nothing matches here, so the mask has the focus: Tab past the
    // Directory field to the directories, down to "mail/", Enter.
    ASSERT_TRUE(p->waitForText(9, 20, "  NO MATCH  ")) << p->screenText();
    p->sendKey(ms::KeyTab);
    p->sendKey(ms::KeyTab);
    p->sendKey(ms::KeyDown);
    p->sendKey(ms::KeyEnter);
  }
  ASSERT_TRUE(p->waitForText(9, 20, "NEWS.QWK")) << p->screenText();
  EXPECT_EQ(p->text(6, 15, 64), ms::text::pad(dir + "/mail/", 64).substr(0, 64));
  p->sendKey(ms::KeyGreyPlus);
  ASSERT_TRUE(p->waitFor([&] { return p->row(9).find("mail/NEWS.QWK") != std::string::npos; }))
      << p->screenText();
  p->sendKey(ms::altKey('O'));
  ASSERT_TRUE(p->waitForText(1, 26, "Import QWK Files into Mailsift")) << p->screenText();
}

// One import through the screens.
void importOnce(const std::string& dir, bool opensInMail) {
  auto p = start(dir);
  openImportForm(p.get(), dir, opensInMail);
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(p->text(18, 32, 6), "     1");
  EXPECT_EQ(p->attributes(1, 1, "b=13 t=1E").substr(0, 80),
            std::string(25, 'b') + std::string(30, 't') + std::string(25, 'b'));
  // A new user's settings import every conference.
  ASSERT_EQ(p->text(9, 10, 3), "[X]") << p->screenText();
  p->sendKey(ms::altKey('O'));
  ASSERT_TRUE(p->waitForAnywhere("1 QWK files")) << p->screenText();
  EXPECT_NE(p->screenText().find("3 messages were imported"), std::string::npos) << p->screenText();
  EXPECT_EQ(p->text(18, 70, 4), "   1");
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(mainScreenShown(*p)) << p->screenText();
  p->sendKey(ms::KeyEsc);
  EXPECT_EQ(p->wait(), 0);
}

void writeNews(const mstest::TempDir& dir) {
  std::filesystem::create_directory(dir / "mail");
  mstest::TestPacket packet;
  packet.conferences = {{0, "Main", true}, {12, "Chatter", true}};
  mstest::TestMessage hello, bye, chat;
  hello.text = "Hello there";
  bye.text = "Goodbye";
  chat.conference = 12;
  chat.text = "Chat line";
  packet.messages = {hello, bye, chat};
  mstest::writePacketZip(packet, dir / "mail/NEWS.QWK");
}

TEST(ImportE2E, ImportAPacketTwiceIntoTheSameFiles) {
  mstest::TempDir dir;
  writeNews(dir);
  importOnce(dir.path(), false);
  EXPECT_EQ(messagesIn(dir.path(), 1), 2);
  EXPECT_EQ(messagesIn(dir.path(), 2), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "work$dir"));

  importOnce(dir.path(), true);
  EXPECT_EQ(messagesIn(dir.path(), 1), 4);
  EXPECT_EQ(messagesIn(dir.path(), 2), 2);
  EXPECT_TRUE(std::filesystem::exists(dir / "mail/NEWS.QWK"));
}

// A message file that can't be made ends the program; WORK$DIR goes with
// it.
TEST(ImportE2E, AMessageFileThatCannotBeCreatedEndsTheProgramAndRemovesTheWorkDirectory) {
  mstest::TempDir dir;
  writeNews(dir);
  std::filesystem::create_symlink(dir / "nowhere/qwk4001.db", dir / "qwk4001.db");
  auto p = start(dir.path());
  openImportForm(p.get(), dir.path());
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  p->sendKey(ms::altKey('O'));
  ASSERT_TRUE(p->waitForAnywhere("The creation of qwk4001")) << p->screenText();
  ASSERT_TRUE(std::filesystem::exists(dir / "work$dir"));
  p->sendKey(ms::KeyEnter);
  EXPECT_NE(p->wait(), 0);
  EXPECT_TRUE(p->terminalRestored());
  EXPECT_FALSE(std::filesystem::exists(dir / "work$dir"));
  EXPECT_TRUE(std::filesystem::exists(dir / "mail/NEWS.QWK"));
}

}  // namespace
