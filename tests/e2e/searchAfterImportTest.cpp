// A search at once after a large import, in the real program: the index of
// what the run added is still being built, and the search finds every
// message all the same, ranked, in each conference's file.
#include "platform/screen/keys.h"
#include "tests/e2e/importDriver.h"
#include "tests/e2e/shellHarness.h"

namespace {

using namespace importdriver;

TEST(SearchAfterImport, FindsTheMessagesTheIndexDoesNotHoldYet) {
  mstest::TempDir dir;
  mstest::writePacketZip(largePacket(), dir / "NEWS.QWK");
  auto p = shelltest::start(dir.path());
  ASSERT_TRUE(startImport(*p, false)) << p->screenText();
  ASSERT_TRUE(p->waitFor([&] { return summaryImported(*p) >= 0; }, 60000)) << p->screenText();
  EXPECT_EQ(summaryImported(*p), PacketMessages);
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(shelltest::mainScreenShown(*p)) << p->screenText();
  p->sendText("s");
  ASSERT_TRUE(p->waitForAnywhere("Search mail")) << p->screenText();
  // Message 4321 of each conference holds the number in its subject and
  // its text.
  p->sendText(std::to_string(4321));
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(p->waitForAnywhere("4 messages found, best match first.")) << p->screenText();
  for (const std::string& name : ConferenceNames)
    EXPECT_NE(p->screenText().find(name), std::string::npos) << name << "\n" << p->screenText();
  p->sendKey(ms::KeyEsc);
  ASSERT_TRUE(shelltest::mainScreenShown(*p)) << p->screenText();
  p->sendKey(ms::KeyEsc);
  EXPECT_EQ(p->wait(), 0);
}

}  // namespace
