// The terminal writer as a user's terminal sees it: a probe program paints
// every attribute and glyph and echoes the keys it reads, in a
// pseudo-terminal read back cell by cell.
#include <gtest/gtest.h>
#include <signal.h>

#include "platform/screen/keys.h"
#include "tests/support/pty.h"
#include "tests/support/tempDir.h"

namespace {

struct Probe {
  mstest::TempDir dir;
  mstest::PtyProgram pty;
  int count = 0;  // keys the probe has echoed
  explicit Probe(std::vector<std::string> env = {}, int rows = 25, int cols = 80)
      : pty(SCREEN_PROBE, dir.path(), std::move(env), {}, rows, cols) {}
  bool ready() { return pty.waitForText(21, 1, "probe ready"); }
  // The probe's line for the next key read, e.g. "key 256 at 0,0 #1".
  bool echoes(int key, int row = 0, int col = 0) {
    const std::string want = "key " + std::to_string(key) + " at " + std::to_string(row) + "," +
                             std::to_string(col) + " #" + std::to_string(++count);
    return pty.waitFor([&] {
      std::string line = pty.row(22);
      return line.substr(0, line.find_last_not_of(' ') + 1) == want;
    });
  }
};

void expectEveryAttributeExact(Probe& p) {
  for (int bg = 0; bg < 16; ++bg)
    for (int fg = 0; fg < 16; ++fg) {
      ASSERT_EQ(p.pty.attr(bg + 1, fg * 2 + 1), bg * 16 + fg) << "bg " << bg << " fg " << fg;
      ASSERT_EQ(p.pty.text(bg + 1, fg * 2 + 1, 2), "xx");
    }
}

TEST(CursesTerminal, EveryAttributeAndGlyphReachesTheTerminalExactly) {
  Probe p;
  ASSERT_TRUE(p.ready());
  expectEveryAttributeExact(p);
  EXPECT_EQ(p.pty.text(17, 1, 36), " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼ !\"#");
  EXPECT_EQ(p.pty.text(18, 48, 1), "⌂");
  EXPECT_EQ(p.pty.text(19, 1, 80),
            "áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩");
  EXPECT_EQ(p.pty.text(20, 1, 16), "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0");
  EXPECT_EQ(p.pty.attributes(17, 17, "y=1E").substr(0, 80), std::string(80, 'y'));
  // The bottom-right cell, which curses cannot move past, is drawn too.
  EXPECT_EQ(p.pty.text(25, 80, 1), "#");
  EXPECT_EQ(p.pty.attr(25, 80), 0x4F);
}

TEST(CursesTerminal, WithEightColoursBrightTextIsBoldAndNothingVanishes) {
  Probe p({"TERM=xterm"});
  ASSERT_TRUE(p.ready());
  // Text in its own background colour is invisible anyway: it is left out,
  // as the probe uses more colour combinations than such a terminal has pairs.
  for (int bg = 0; bg < 16; ++bg)
    for (int fg = 0; fg < 16; ++fg) {
      if (fg == bg) continue;
      const int shown = p.pty.attr(bg + 1, fg * 2 + 1);
      EXPECT_EQ(shown >> 4, bg & 7) << "bg " << bg << " fg " << fg;
      EXPECT_EQ(p.pty.bold(bg + 1, fg * 2 + 1), fg >= 8) << "bg " << bg << " fg " << fg;
      EXPECT_NE(shown & 15, shown >> 4) << "bg " << bg << " fg " << fg;
    }
  EXPECT_EQ(p.pty.attr(2, 16 * 2 - 1), 0x17);  // bright white on blue: bold white
  EXPECT_EQ(p.pty.attr(16, 7 * 2 + 1), 0x70);  // grey on bright white: black on grey
}

TEST(CursesTerminal, KeysArriveAsTheWindowSystemsCodes) {
  Probe p;
  ASSERT_TRUE(p.ready());
  // Through the driver's own key table: what xterm sends for each key.
  const std::vector<int> keys = {ms::KeyEsc, ms::KeyEnter, ms::KeyBackspace, ms::KeyTab,
                  ms::KeyShiftTab, ms::KeyHome, ms::KeyEnd, ms::KeyUp,
                  ms::KeyDown, ms::KeyLeft, ms::KeyRight, ms::KeyPgUp,
                  ms::KeyPgDn, ms::KeyIns, ms::KeyDel, ms::KeyGreyPlus,
                  ms::KeyGreyMinus, ms::KeyShiftGreyPlus, ms::KeyShiftGreyMinus,
                  ms::KeyCtrlPgUp, ms::KeyCtrlPgDn, ms::KeyCtrlHome,
                  ms::KeyCtrlEnd, ms::KeyCtrlLeft, ms::KeyCtrlRight,
                  ms::KeyF1, ms::KeyF1 + 9, ms::KeyAltA, ms::KeyAltZ, 1,
                  'a', 'Z', 0x82, 0xDB};
  for (int key : keys) {
    p.pty.sendKey(key);
    ASSERT_TRUE(p.echoes(key)) << "key " << key << "; screen shows " << p.pty.row(22);
  }
  // Other forms terminals send for the same keys.
  const std::pair<const char*, int> forms[] = {
      {"\x1bX", ms::KeyAltA + 23}, {"\x1bOH", ms::KeyHome}, {"\x1bOF", ms::KeyEnd},
      {"\x1b[A", ms::KeyUp},       {"\b", ms::KeyBackspace}, {"\n", ms::KeyEnter},
      {"\x1bOM", ms::KeyEnter},    {"\x1bOj", ms::KeyShiftGreyPlus},
      {"\x1bOo", ms::KeyShiftGreyMinus}, {"\x1bOq", '1'},   {"é", 0x82},
      {"€½", 0xAB},  // a character without a CP437 form is dropped
      {"\x1b[99;9~k", 'k'},  // so is an escape sequence no key sends here
      {"\x1bO", ms::KeyAltA + 14},
      {"\x1b", ms::KeyEsc},  // alone, ended by the Esc delay running out
  };
  for (auto [bytes, key] : forms) {
    p.pty.send(bytes);
    ASSERT_TRUE(p.echoes(key)) << "bytes " << bytes << "; screen shows " << p.pty.row(22);
  }
  // A read with a time-out and no key reports none; a key within it is read.
  p.pty.sendKey(20);
  ASSERT_TRUE(p.echoes(ms::KeyNone));
  p.pty.send("\x14q");
  ASSERT_TRUE(p.echoes('q'));
}

TEST(CursesTerminal, TheCursorShowsWhereTheGridPutsItAndHidesWithIt) {
  Probe p;
  ASSERT_TRUE(p.ready());
  EXPECT_FALSE(p.pty.cursorShown());
  for (int step = 1; step <= 3; ++step) {
    p.pty.sendKey(22);
    ASSERT_TRUE(p.echoes(22));
    EXPECT_EQ(p.pty.cursorShown(), step != 3) << "step " << step;
    if (step != 3) {
      EXPECT_EQ(p.pty.cursorRow(), 23) << "step " << step;
      EXPECT_EQ(p.pty.cursorColumn(), 40) << "step " << step;
    }
  }
}

// tmux's terminal type numbers Ctrl+PgUp and Ctrl+PgDn differently, has
// other Home and End sequences and lacks the keypad's + and -.
TEST(CursesTerminal, UnderTmuxTheSameKeysAndColoursArrive) {
  Probe p({"TERM=tmux-256color"});
  ASSERT_TRUE(p.ready());
  expectEveryAttributeExact(p);
  for (int key : {ms::KeyGreyPlus, ms::KeyGreyMinus, ms::KeyCtrlPgUp, ms::KeyCtrlPgDn,
                  ms::KeyHome, ms::KeyEnd, ms::KeyDel, ms::KeyEsc}) {
    p.pty.sendKey(key);
    ASSERT_TRUE(p.echoes(key)) << "key " << key << "; screen shows " << p.pty.row(22);
  }
  p.pty.send("\x1b[1~");
  ASSERT_TRUE(p.echoes(ms::KeyHome));
  p.pty.send("\x1b[4~");
  ASSERT_TRUE(p.echoes(ms::KeyEnd));
}

TEST(CursesTerminal, ClicksDoubleClicksAndTheWheelCarryTheirCell) {
  Probe p;
  ASSERT_TRUE(p.ready());
  p.pty.sendClick(5, 10);
  ASSERT_TRUE(p.echoes(ms::KeyMouseLeft, 5, 10)) << p.pty.row(22);
  p.pty.sendClick(7, 20, true);
  ASSERT_TRUE(p.echoes(ms::KeyMouseSelect, 7, 20)) << p.pty.row(22);
  p.pty.sendClick(25, 80);
  ASSERT_TRUE(p.echoes(ms::KeyMouseLeft, 25, 80)) << p.pty.row(22);
  // The wheel as SGR reports of buttons 64 and 65, column first.
  p.pty.send("\x1b[<64;10;5M");
  ASSERT_TRUE(p.echoes(ms::KeyWheelUp, 5, 10)) << p.pty.row(22);
  p.pty.send("\x1b[<65;3;4M");
  ASSERT_TRUE(p.echoes(ms::KeyWheelDown, 4, 3)) << p.pty.row(22);
  // A key typed at once after a click: the click still arrives, first.
  p.pty.send("\x1b[<0;30;6M\x1b[<0;30;6mq");
  ++p.count;  // the click's own echo, shown before the key's
  ASSERT_TRUE(p.echoes('q', 6, 30)) << p.pty.row(22);
}

// A probe on the default delays shows when they have run out; one started
// with longer ones still joins what arrives after that.
TEST(CursesTerminal, TheEscDelayAndTheDoubleClickIntervalCanBeLengthened) {
  Probe slow({"MAILSIFT_ESC_DELAY_MS=60000", "MAILSIFT_CLICK_INTERVAL_MS=2000"});
  Probe standard;
  ASSERT_TRUE(slow.ready());
  ASSERT_TRUE(standard.ready());
  slow.pty.send("\x1b");
  ASSERT_TRUE(slow.pty.waitForInputRead());
  standard.pty.send("\x1b");
  ASSERT_TRUE(standard.echoes(ms::KeyEsc));
  slow.pty.send("OA");
  ASSERT_TRUE(slow.echoes(ms::KeyUp)) << slow.pty.row(22);

  slow.pty.sendClick(3, 4);
  ASSERT_TRUE(slow.pty.waitForInputRead());
  standard.pty.sendClick(3, 4);
  ASSERT_TRUE(standard.echoes(ms::KeyMouseLeft, 3, 4));
  slow.pty.sendClick(3, 4);
  ASSERT_TRUE(slow.echoes(ms::KeyMouseSelect, 3, 4)) << slow.pty.row(22);
}

TEST(CursesTerminal, TooSmallATerminalShowsANoticeUntilItGrows) {
  Probe p({}, 20, 60);
  ASSERT_TRUE(p.pty.waitForAnywhere("needs a terminal of at least"));
  EXPECT_NE(p.pty.screenText().find("80 columns by 25 rows"), std::string::npos);
  p.pty.sendText("a");  // swallowed while the notice shows
  ASSERT_TRUE(p.pty.waitForInputRead());
  p.pty.resize(25, 80);
  ASSERT_TRUE(p.ready());
  EXPECT_EQ(p.pty.attr(16, 31), 0xFF);
  EXPECT_EQ(p.pty.screenText().find("needs a terminal"), std::string::npos);
  p.pty.sendText("b");
  ASSERT_TRUE(p.echoes('b'));
  // Narrower again, then back: the whole grid is drawn anew.
  p.pty.resize(25, 79);
  ASSERT_TRUE(p.pty.waitForAnywhere("needs a terminal"));
  p.pty.resize(30, 100);
  ASSERT_TRUE(p.ready());
  EXPECT_EQ(p.pty.attr(9, 1), 0x80);
  EXPECT_EQ(p.pty.text(25, 80, 1), "#");
}

TEST(CursesTerminal, TheTerminalIsRestoredHoweverTheProgramEnds) {
  struct Ending {
    const char* name;
    const char* keys;  // sent, or else
    int signal;        // sent
    int exitCode;
  };
  const Ending endings[] = {{"normal end", "\x11", 0, 0},
                            {"through the exit hooks", "\x05", 0, 3},
                            {"uncaught exception", "\x02", 0, 128 + SIGABRT},
                            {"SIGTERM", "", SIGTERM, 128 + SIGTERM},
                            {"SIGHUP", "", SIGHUP, 128 + SIGHUP},
                            {"SIGINT", "", SIGINT, 128 + SIGINT}};
  for (const Ending& e : endings) {
    Probe p;
    ASSERT_TRUE(p.ready()) << e.name;
    EXPECT_FALSE(p.pty.terminalRestored()) << e.name;
    if (e.signal) p.pty.kill(e.signal);
    else p.pty.send(e.keys);
    EXPECT_EQ(p.pty.wait(), e.exitCode) << e.name;
    EXPECT_TRUE(p.pty.terminalRestored()) << e.name;
  }
}

TEST(CursesTerminal, AProgramEndsWhenItsTerminalGoesEvenWithoutAHangUpSignal) {
  Probe p;
  ASSERT_TRUE(p.ready());
  p.pty.sendKey(7);  // the probe now ignores SIGHUP
  ASSERT_TRUE(p.echoes(7));
  p.pty.hangUp();
  EXPECT_EQ(p.pty.wait(), 128 + SIGHUP);
}

}  // namespace
