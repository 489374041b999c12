// The Replies screen gives its list the focus back after a button's work,
// so the first arrow key moves the highlight.
#include "platform/screen/keys.h"
#include "replies/replies.h"
#include "tests/replies/repliesFixture.h"
#include "tests/support/recordingTerminal.h"

namespace repliestest {
namespace {

TEST_F(RepliesTest, AfterTheExportNoticeTheFirstArrowMovesTheList) {
  mstest::RecordingTerminal& term = mstest::installRecordingTerminal();
  for (const char* subject : {"First", "Second"}) {
    ms::store::Reply r = ms::replies::newMessage(store, conference);
    r.subject = subject;
    ASSERT_TRUE(store.saveReply(r));
  }
  ms::store::Settings s = store.settings();
  s.replyFolder = dir.path();
  store.saveSettings(s);
  // Export (its notice, confirmed), Down, Alt+N (the names box, left), Up.
  term.keys({ms::altKey('X'), ms::KeyEnter, ms::KeyDown, ms::altKey('N'), ms::KeyEsc, ms::KeyUp, ms::KeyEsc});
  ms::replies::repliesScreen(store);
  EXPECT_TRUE(term.script.empty());
  ASSERT_GE(term.waits.size(), 5u);
  auto lit = [&](size_t wait, int row) { return term.waits[wait].at(row, 5).attr == 0x1F; };
  EXPECT_TRUE(lit(2, 6));                             // back from the notice, on the first
  EXPECT_TRUE(lit(3, 7));                             // Down: the second
  EXPECT_TRUE(lit(term.waits.size() - 1, 6));         // back from the names, Up: the first
}

}  // namespace
}  // namespace repliestest
