// The window system as the user meets it in the real program: the menu bar
// by keys and mouse, a dialog's prompt hot letter, entry editing and Esc.
#include <algorithm>
#include <fstream>

#include "platform/screen/keys.h"
#include "platform/text/text.h"
#include "tests/e2e/shellHarness.h"

namespace {

using namespace shelltest;

const std::string BarLegend = "b=31 s=07 S=0E h=3E";

std::string barAttributes(const mstest::PtyProgram& p) { return p.attributes(1, 1, BarLegend).substr(0, 48); }

bool shows(mstest::PtyProgram& p, const std::string& upperText) {
  return p.waitFor([&] { return ms::text::upper(p.screenText()).find(upperText) != std::string::npos; });
}

TEST(WindowSystem, MenuBarHighlightFollowsTheArrowsAndAClickChoosesExit) {
  mstest::TempDir dir;
  auto p = start(dir.path());
  ASSERT_TRUE(mainScreenShown(*p)) << p->screenText();
  EXPECT_EQ(p->text(1, 1, 50), "  Read  Import  Search  Tagged  Replies  Settings ");
  EXPECT_EQ(barAttributes(*p), "bsSssssbhbbbbbbbhbbbbbbbbbhbbbbbbbhbbbbbbbbhbbbb");
  p->sendKey(ms::KeyRight);
  ASSERT_TRUE(p->waitFor([&] { return barAttributes(*p) == "bbhbbbbsSssssssbhbbbbbbbbbhbbbbbbbhbbbbbbbbhbbbb"; })) << barAttributes(*p);
  p->sendClick(1, 53);
  EXPECT_EQ(p->wait(), 0);
  EXPECT_TRUE(p->terminalRestored());
}

TEST(WindowSystem, DialogEntryEditedThroughItsPromptHotLetterAndLeftWithEsc) {
  mstest::TempDir dir;
  std::ofstream(dir / "mail.qwk") << "x";
  std::ofstream(dir / "notes.txt") << "x";
  auto p = start(dir.path());
  ASSERT_TRUE(mainScreenShown(*p)) << p->screenText();
  p->sendText("i");
  ASSERT_TRUE(shows(*p, "TAG FILES FOR PROCESSING")) << p->screenText();
  ASSERT_TRUE(shows(*p, "MAIL.QWK")) << p->screenText();
  EXPECT_EQ(ms::text::upper(p->screenText()).find("NOTES.TXT"), std::string::npos);

  // Alt+M reaches the mask; the mask is retyped and completed with Enter.
  p->sendText("\x1bm");
  for (int k : {ms::KeyHome, ms::KeyDel, ms::KeyDel, ms::KeyDel, ms::KeyDel, ms::KeyDel}) p->sendKey(k);
  p->sendText("*.txt");
  ASSERT_TRUE(p->waitForText(4, 15, "*.txt       ")) << p->screenText();
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(shows(*p, "NOTES.TXT")) << p->screenText();
  EXPECT_EQ(ms::text::upper(p->screenText()).find("MAIL.QWK"), std::string::npos);

  // Esc cancels the dialog; the menu comes back with Import highlighted.
  p->sendKey(ms::KeyEsc);
  ASSERT_TRUE(mainScreenShown(*p)) << p->screenText();
  ASSERT_TRUE(p->waitFor([&] { return barAttributes(*p) == "bbhbbbbsSssssssbhbbbbbbbbbhbbbbbbbhbbbbbbbbhbbbb"; })) << barAttributes(*p);
  p->sendText("x");
  EXPECT_EQ(p->wait(), 0);
}

}  // namespace
