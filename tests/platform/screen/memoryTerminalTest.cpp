/*
 * Drives the scripted terminal: keys, text, clicks and pauses queue up in the order of the calls,
 * and readKey takes them from the front. Its argument is the time-out, -1 for none, and pauses
 * move the clock in now instead of sleeping. An empty script throws, so a test that reads too much
 * fails rather than hangs.
 */
#include <gtest/gtest.h>

#include "platform/screen/keys.h"
#include "platform/screen/terminal.h"

namespace {

TEST(MemoryTerminal, KeysArriveInOrderAndMouseKeysCarryTheirPlace) {
  ms::MemoryTerminal t;
  t.keys({ms::KeyDown, ms::KeyEnter}).type("\x82z").click(ms::KeyMouseSelect, 7, 12);
  EXPECT_EQ(t.readKey(-1), ms::KeyDown);
  EXPECT_EQ(t.readKey(0), ms::KeyEnter);
  EXPECT_EQ(t.readKey(-1), 0x82);  // CP437 bytes are keys of their own value
  EXPECT_EQ(t.readKey(-1), 'z');
  EXPECT_EQ(t.readKey(-1), ms::KeyMouseSelect);
  // The place belongs to the click just read, so it is checked after that key.
  EXPECT_EQ(t.mouseRow, 7);
  EXPECT_EQ(t.mouseColumn, 12);
  EXPECT_EQ(t.now, 0);
  EXPECT_THROW(t.readKey(-1), ms::ScriptExhausted);
}

TEST(MemoryTerminal, PausesMoveVirtualTimeAndTimeOutsKeepTheRest) {
  ms::MemoryTerminal t;
  t.pause(120).keys({'a'}).pause(30).keys({'b'});
  EXPECT_EQ(t.readKey(50), ms::KeyNone);  // 50 of the 120 pass
  EXPECT_EQ(t.now, 50);
  EXPECT_EQ(t.readKey(50), ms::KeyNone);
  EXPECT_EQ(t.now, 100);
  // A read ends when its key is due, so the clock shows 120 and not 150.
  EXPECT_EQ(t.readKey(50), 'a');  // the last 20 fit in the time-out
  EXPECT_EQ(t.now, 120);
  EXPECT_EQ(t.readKey(-1), 'b');  // waiting for ever sits out the pause
  EXPECT_EQ(t.now, 150);
}

TEST(MemoryTerminal, APauseThatUsesUpTheTimeOutEndsTheWait) {
  ms::MemoryTerminal t;
  t.pause(50);
  // Pause and time-out end together and the time-out wins; only the next read finds the script
  // empty and throws.
  EXPECT_EQ(t.readKey(50), ms::KeyNone);
  EXPECT_EQ(t.now, 50);
  EXPECT_THROW(t.readKey(50), ms::ScriptExhausted);
}

TEST(MemoryTerminal, KeepsWhatWasShownAndTheBells) {
  ms::MemoryTerminal t;
  ms::Grid g;
  g.write(1, 1, "hi", 0x70);
  t.present(g);
  t.bell(800, 10);
  t.restore();
  // Cells count from 1, so the i is in column 2, and the picture outlives restore().
  EXPECT_EQ(t.shown.at(1, 2), (ms::Cell{'i', 0x70}));
  EXPECT_EQ(t.presents, 1);
  ASSERT_EQ(t.bells.size(), 1u);
  EXPECT_EQ(t.bells[0].frequency, 800);
  EXPECT_EQ(t.bells[0].hundredths, 10);
  EXPECT_TRUE(t.restored);
}

}  // namespace
