// The reply form on a memory terminal: Ok saves the draft, the From field
// renames the caller on the board, Esc asks before changes are lost.
#include "dialogs/dialogs.h"
#include "platform/screen/keys.h"
#include "replies/replies.h"
#include "replies/replyText.h"
#include "tests/replies/repliesFixture.h"
#include "tests/support/recordingTerminal.h"

namespace {

using repliestest::RepliesTest;

class ReplyFormTest : public RepliesTest {
 protected:
  void SetUp() override {
    RepliesTest::SetUp();
    ms::dialogs::setTone({0, 0});
  }
  // Runs the form over `draft` with the keys; what it returned.
  bool edit(ms::store::Reply& draft, std::initializer_list<int> keys, const std::string& typed = "") {
    term.keys(keys);
    if (!typed.empty()) term.type(typed);
    try {
      return ms::replies::editReply(store, draft);
    } catch (const ms::ScriptExhausted&) {
      ADD_FAILURE() << "the form wanted more keys:\n" << screen();
      return false;
    }
  }
  std::string screen() const { return ms::dumpText(term.shown); }
  bool askedToThrowAway() const {
    for (const ms::Grid& g : term.waits)
      if (ms::dumpText(g).find("Throw this message away?") != std::string::npos) return true;
    return false;
  }

  mstest::RecordingTerminal& term = mstest::installRecordingTerminal();
};

TEST_F(ReplyFormTest, OkSavesTheDraftWithWhatWasTyped) {
  ms::store::Reply draft = ms::replies::newMessage(store, conference);
  // To first: its text replaced, then Private ticked, then the subject.
  term.keys({ms::KeyEnd}).keys({ms::KeyBackspace, ms::KeyBackspace, ms::KeyBackspace}).type("BOB");
  term.keys({ms::KeyTab, ' ', ms::KeyTab}).type("Plans").keys({ms::KeyTab, ms::KeyTab}).type("See you.");
  EXPECT_TRUE(edit(draft, {ms::altKey('O')})) << screen();
  ASSERT_NE(draft.number, 0);
  auto saved = store.reply(draft.number);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->to, "BOB");
  EXPECT_EQ(saved->subject, "Plans");
  EXPECT_EQ(saved->from, "JANE DOE");
  EXPECT_TRUE(saved->isPrivate);
  EXPECT_FALSE(saved->sent);
  EXPECT_GT(saved->year, 2000);
  EXPECT_EQ(draft.text, "See you.");
  EXPECT_EQ(ms::text::clip(saved->text), "See you.");
  EXPECT_EQ(store.board(board.number)->userName, "JANE DOE");
}

// The fields show 40 and 60 characters: a longer name or subject left
// alone is kept whole, one edited is what the field holds.
TEST_F(ReplyFormTest, LongValuesLeftAloneStayWholeAndEditedOnesAreWhatWasTyped) {
  message.from = "ROBERT SMITH OF THE VERY LONG NAMES SOCIETY, LONDON";
  message.subject = std::string("Minutes of the meeting of the committee on the ") +
                    "spring fair, with the treasurer's report";
  ms::store::Reply draft = ms::replies::replyTo(store, conference, message);
  // Through both fields without a change.
  EXPECT_TRUE(edit(draft, {ms::altKey('T'), ms::altKey('S'), ms::altKey('O')})) << screen();
  auto saved = store.reply(draft.number);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->to, message.from);
  EXPECT_EQ(saved->subject, "Re: " + message.subject);

  // An edit within the shown part takes the field's text.
  term.keys({ms::altKey('S'), ms::KeyHome}).keys({ms::KeyDel, ms::KeyDel, ms::KeyDel, ms::KeyDel});
  EXPECT_TRUE(edit(draft, {ms::KeyEnter, ms::altKey('O')})) << screen();
  EXPECT_EQ(store.reply(draft.number)->subject, ("Re: " + message.subject).substr(4, 56));
}

TEST_F(ReplyFormTest, EnterOnPrivateMovesOnAndSavesNothing) {
  ms::store::Reply draft = ms::replies::newMessage(store, conference);
  // To, then Private: Enter there goes on to the subject.
  term.keys({ms::KeyTab, ms::KeyEnter}).type("Plans");
  EXPECT_TRUE(edit(draft, {ms::altKey('O')})) << screen();
  EXPECT_EQ(store.replies().size(), 1u);
  EXPECT_EQ(store.reply(draft.number)->subject, "Plans");
  EXPECT_FALSE(store.reply(draft.number)->isPrivate);
}

TEST_F(ReplyFormTest, TheFromFieldRenamesTheCallerOnTheBoard) {
  ms::store::Reply draft = ms::replies::replyTo(store, conference, message);
  term.keys({ms::altKey('F'), ms::KeyEnd}).keys({ms::KeyBackspace, ms::KeyBackspace, ms::KeyBackspace}).type("ANE");
  EXPECT_TRUE(edit(draft, {ms::KeyEnter, ms::altKey('O')})) << screen();
  EXPECT_EQ(store.reply(draft.number)->from, "JANE ANE");
  EXPECT_EQ(store.board(board.number)->userName, "JANE ANE");
  EXPECT_EQ(ms::replies::replyTo(store, conference, message).from, "JANE ANE");
}

TEST_F(ReplyFormTest, EscAsksBeforeAChangedDraftIsLost) {
  ms::store::Reply draft = ms::replies::replyTo(store, conference, message);
  // Unchanged: Esc leaves at once.
  EXPECT_FALSE(edit(draft, {ms::KeyEsc}));
  EXPECT_FALSE(askedToThrowAway());
  // Changed: No goes back to the form, Ok then saves.
  term.type("Yes.").keys({ms::KeyEsc, 'n'});
  EXPECT_TRUE(edit(draft, {ms::altKey('O')})) << screen();
  EXPECT_TRUE(askedToThrowAway());
  // The answer goes below the quote, where the cursor starts.
  EXPECT_EQ(ms::replies::textLines(store.reply(draft.number)->text),
            (std::vector<std::string>{"ROBERT SMITH wrote to JANE DOE:", " RS> Are you coming on Sunday?", " RS>",
                                      " RS> Robert", "", "Yes."}));
  // Changed again: Yes throws the change away and the stored draft stays.
  ms::store::Reply again = *store.reply(draft.number);
  term.type("No.");
  EXPECT_FALSE(edit(again, {ms::KeyEsc, 'y'}));
  EXPECT_EQ(store.reply(draft.number)->text, again.text);
  EXPECT_EQ(store.replies().size(), 1u);
}

TEST_F(ReplyFormTest, ToAndFromMustNotBeBlank) {
  ms::store::Reply draft = ms::replies::newMessage(store, conference);
  draft.to.clear();
  draft.from.clear();
  // Ok on a blank To says so; after typing one, Ok on a blank From.
  term.keys({ms::altKey('O'), ms::KeyEnter}).type("ALL").keys({ms::altKey('O'), ms::KeyEnter}).type("ME");
  EXPECT_TRUE(edit(draft, {ms::altKey('O')})) << screen();
  bool toAsked = false, fromAsked = false;
  for (const ms::Grid& g : term.waits) {
    toAsked |= ms::dumpText(g).find("Whom is the message to?") != std::string::npos;
    fromAsked |= ms::dumpText(g).find("Who is the message from?") != std::string::npos;
  }
  EXPECT_TRUE(toAsked);
  EXPECT_TRUE(fromAsked);
  EXPECT_EQ(store.reply(draft.number)->to, "ALL");
  EXPECT_EQ(store.reply(draft.number)->from, "ME");
}

TEST_F(ReplyFormTest, TheNamesBoxRenamesTheCallerOnABoard) {
  ASSERT_TRUE(store.boardFor("OTHERBOARD-OF-A-LONG-IDENTIFIER", "Other Board", "J. DOE"));
  // The second board's name taken with Enter, changed and kept; a long
  // identifier shows its first 8 characters.
  term.keys({ms::KeyDown, ms::KeyEnter, ms::KeyEnd, ms::KeyBackspace}).type("X").keys({ms::KeyEnter});
  term.keys({ms::KeyF1, ms::KeyEsc, ms::KeyEsc});
  try {
    ms::replies::boardNames(store);
  } catch (const ms::ScriptExhausted&) {
    FAIL() << "the box wanted more keys:\n" << screen();
  }
  bool helped = false;
  for (const ms::Grid& g : term.waits) helped |= ms::dumpText(g).find("take the board's name into Name") != std::string::npos;
  EXPECT_TRUE(helped);
  EXPECT_NE(ms::dumpText(term.waits.back()).find("OTHERBOA Other Board              J. DOX"), std::string::npos)
      << ms::dumpText(term.waits.back());
  EXPECT_EQ(store.board(board.number)->userName, "JANE DOE");
  const auto boards = store.boards();
  ASSERT_EQ(boards.size(), 2u);
  EXPECT_EQ(boards[1].userName, "J. DOX");
}

}  // namespace
