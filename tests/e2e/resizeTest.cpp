// The real program in a terminal that changes size: every open window is
// drawn again at the new size, in place, the user's place kept.
#include <cstdio>

#include "platform/screen/keys.h"
#include "tests/e2e/shellHarness.h"
#include "tests/support/packetBuilder.h"

namespace {

using namespace shelltest;

mstest::TestPacket bravo() {
  mstest::TestPacket p;
  p.conferences = {{1, "ALPHA"}, {2, "BRAVO"}};
  for (const char* subject : {"Bravo one", "Bravo two", "Bravo three"}) {
    mstest::TestMessage m;
    m.conference = 2;
    m.date = "01-03-94";
    m.subject = subject;
    m.from = "ANN";
    m.text = std::string("Text of ") + subject;
    p.messages.push_back(m);
  }
  return p;
}

// Every cell: its character and its attribute.
std::string look(const mstest::PtyProgram& p, int rows, int cols) {
  std::string out = p.screenText();
  char hex[4];
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= cols; ++c) {
      std::snprintf(hex, sizeof hex, "%02X", p.attr(r, c) & 0xFF);
      out += hex;
    }
  return out;
}

// Whether the browse highlights the message on `row` (6 to 8) alone.
bool highlighted(const mstest::PtyProgram& p, int row) {
  int lit = 0;
  for (int r = 6; r <= 8; ++r) lit += p.attr(r, 10) != p.attr(5, 10);
  return lit == 1 && p.attr(row, 10) != p.attr(5, 10);
}

// A program on a terminal of `rows` by `cols`, the packet imported, the
// browse of BRAVO open (on its last message) with its second highlighted.
std::unique_ptr<mstest::PtyProgram> browseOpen(const mstest::TempDir& dir, int rows, int cols) {
  mstest::writePacketZip(bravo(), dir / "mail.qwk");
  auto p = std::make_unique<mstest::PtyProgram>(MAILSIFT_BINARY, dir.path(), std::vector<std::string>{},
                                                std::vector<std::string>{}, rows, cols);
  EXPECT_TRUE(mainScreenShown(*p)) << p->screenText();
  importAll(*p, 3);
  p->sendText("r");
  EXPECT_TRUE(p->waitForText(1, 30, " Conferences ")) << p->screenText();
  p->sendKey(ms::KeyDown);
  p->sendKey(ms::KeyEnter);
  EXPECT_TRUE(p->waitForText(3, 49, "Number of messages:          3")) << p->screenText();
  EXPECT_TRUE(p->waitFor([&] { return highlighted(*p, 8); })) << p->screenText();
  p->sendKey(ms::KeyUp);
  EXPECT_TRUE(p->waitFor([&] { return highlighted(*p, 7); })) << p->screenText();
  return p;
}

TEST(ResizeE2E, AResizeAndBackRedrawsTheBrowseInPlaceAsAFreshStartShowsIt) {
  mstest::TempDir largeDir, dir;
  std::string large;
  {
    auto fresh = browseOpen(largeDir, 43, 132);
    ASSERT_TRUE(fresh->waitForInputRead());
    large = look(*fresh, 43, 132);
  }
  // The main screen's background and the browse's screen at the larger
  // size: grey to the far corner, the browse at its 80x25 place.
  EXPECT_EQ(large.substr(large.size() - 2), "70");

  auto p = browseOpen(dir, 25, 80);
  ASSERT_TRUE(p->waitForInputRead());
  const std::string small = look(*p, 25, 80);
  p->resize(43, 132);
  ASSERT_TRUE(p->waitFor([&] { return look(*p, 43, 132) == large; })) << p->screenText();
  p->resize(25, 80);
  ASSERT_TRUE(p->waitFor([&] { return look(*p, 25, 80) == small; })) << p->screenText();
  // The highlight was the program's own, not just its picture.
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(p->waitForText(4, 15, "Bravo two ")) << p->screenText();
}

}  // namespace
