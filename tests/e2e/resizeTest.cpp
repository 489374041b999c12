// The real program in a terminal that changes size: every open window is
// drawn again at the new size, in place, the user's place kept.
#include <cstdio>

#include "platform/screen/keys.h"
#include "tests/e2e/shellHarness.h"
#include "tests/support/packetBuilder.h"

namespace {

using namespace shelltest;

// BRAVO holds more messages than a page shows at 80x25, fewer than at 132x43.
mstest::TestPacket bravo() {
  mstest::TestPacket p;
  p.conferences = {{1, "ALPHA"}, {2, "BRAVO"}};
  for (int n = 1; n <= 30; ++n) {
    mstest::TestMessage m;
    m.conference = 2;
    m.date = "01-03-94";
    m.subject = "Bravo " + std::string(n < 10 ? "0" : "") + std::to_string(n);
    m.from = "ANN";
    m.text = "Text of " + m.subject;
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

// The subject the browse highlights, when it highlights one row alone.
std::string highlighted(const mstest::PtyProgram& p, int rows) {
  std::string subject;
  int lit = 0;
  for (int r = 6; r <= rows - 5; ++r)
    if (p.attr(r, 10) != p.attr(5, 10)) {
      ++lit;
      subject = p.text(r, 13, 8);
    }
  return lit == 1 ? subject : std::string();
}

// A program on a terminal of `rows` by `cols`, the packet imported, the
// browse of BRAVO open (on its last message) with the one before highlighted.
std::unique_ptr<mstest::PtyProgram> browseOpen(const mstest::TempDir& dir, int rows, int cols) {
  mstest::writePacketZip(bravo(), dir / "mail.qwk");
  auto p = std::make_unique<mstest::PtyProgram>(MAILSIFT_BINARY, dir.path(), std::vector<std::string>{},
                                                std::vector<std::string>{}, rows, cols);
  EXPECT_TRUE(mainScreenShown(*p)) << p->screenText();
  importAll(*p, 30);
  p->sendText("r");
  EXPECT_TRUE(p->waitForAnywhere(" Conferences ")) << p->screenText();
  p->sendKey(ms::KeyDown);
  p->sendKey(ms::KeyEnter);
  EXPECT_TRUE(p->waitForAnywhere("Number of messages:         30")) << p->screenText();
  EXPECT_TRUE(p->waitFor([&] { return highlighted(*p, rows) == "Bravo 30"; })) << p->screenText();
  p->sendKey(ms::KeyUp);
  EXPECT_TRUE(p->waitFor([&] { return highlighted(*p, rows) == "Bravo 29"; })) << p->screenText();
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
  // The browse takes the whole terminal: every message on one page, the
  // frame in the far corner.
  EXPECT_NE(large.find("Bravo 01"), std::string::npos);
  EXPECT_EQ(large.substr(large.size() - 2), "71");

  auto p = browseOpen(dir, 25, 80);
  ASSERT_TRUE(p->waitForInputRead());
  const std::string small = look(*p, 25, 80);
  p->resize(43, 132);
  ASSERT_TRUE(p->waitFor([&] { return look(*p, 43, 132) == large; })) << p->screenText();
  EXPECT_EQ(highlighted(*p, 43), "Bravo 29");
  p->resize(25, 80);
  ASSERT_TRUE(p->waitFor([&] { return look(*p, 25, 80) == small; })) << p->screenText();
  // The highlight was the program's own, not just its picture.
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(p->waitForText(4, 15, "Bravo 29 ")) << p->screenText();
}

}  // namespace
