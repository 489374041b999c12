// The message cursor: the four orders, seeking by value and by message, the
// ends, a message deleted or changed under it, and two cursors on one file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/mailStore.h"
#include "store/messageCursor.h"
#include "tests/support/storeOpener.h"
#include "tests/support/tempDir.h"

namespace {

using ms::store::MessageCursor;
using ms::store::Order;
using Step = MessageCursor::Step;

// Stores five small messages and walks them with cursors in each of the four orders. A cursor
// keeps a place between or on messages: next() and previous() step from it, page() takes many
// steps at once, and the seek calls move it. The cursors bring headers, while reading text and
// every write go through the shared message file. Each test starts from the same five messages, so
// the expected names can be worked out from the table below.
struct Fixture {
  int year, month, day;
  long time;
  const char* subject;
  const char* from;
  const char* to;
};

// Named so that every order differs from the order of adding.
constexpr Fixture Messages[] = {
    {1994, 3, 1, 100, "Delta", "CAROL", "BOB"},
    {1993, 12, 31, 100, "Bravo", "ALICE", "DAVE"},
    {2001, 1, 5, 100, "Alpha", "DAVE", "ALICE"},
    {1994, 3, 1, 50, "Charlie", "BOB", "CAROL"},
    {1999, 7, 4, 100, "Bravo", "EVE", "ALICE"},
};

class MessageCursorTest : public testing::Test {
 protected:
  void SetUp() override {
    store.emplace(dir.path() + "/", mstest::openOrCreate);
    // The number is kept, not a file pointer, and file() asks the store for the file at every use.
    conference = store->conferenceFor("GENERAL", 1, 1)->number;
    for (const Fixture& f : Messages) {
      ms::store::Message m;
      m.year = f.year, m.month = f.month, m.day = f.day, m.time = f.time;
      m.subject = f.subject, m.from = f.from, m.to = f.to;
      m.text = std::string("Text of ") + f.subject;
      ASSERT_EQ(file().add(m, false), ms::store::MessageFile::AddResult::Added);
    }
  }
  ms::store::MessageFile& file() { return *store->messages(conference); }

  // "subject/from" of each message read by stepping the cursor.
  static std::vector<std::string> read(MessageCursor& c, bool backward = false) {
    std::vector<std::string> out;
    // 100 is more than the five messages stored, so a page runs on until the end in its direction.
    for (const ms::store::Message& m : c.page(100, backward)) out.push_back(m.subject + "/" + m.from);
    return out;
  }
  using Names = std::vector<std::string>;

  mstest::TempDir dir;
  // Optional because the store is opened in SetUp(). It is declared after dir and so destroyed
  // before it.
  std::optional<ms::store::MailStore> store;
  long conference = 0;
};

TEST_F(MessageCursorTest, EachOrderReadsForwardAndBackward) {
  struct Case {
    // Equal keys fall back on the date. Two messages go to ALICE, and Bravo/EVE of 1999 comes
    // before Alpha/DAVE of 2001 although it was added later.
    Order order;
    Names names;
  } cases[] = {
      {Order::Date, {"Bravo/ALICE", "Charlie/BOB", "Delta/CAROL", "Bravo/EVE", "Alpha/DAVE"}},
      {Order::Subject, {"Alpha/DAVE", "Bravo/ALICE", "Bravo/EVE", "Charlie/BOB", "Delta/CAROL"}},
      {Order::Sender, {"Bravo/ALICE", "Charlie/BOB", "Delta/CAROL", "Alpha/DAVE", "Bravo/EVE"}},
      {Order::Receiver, {"Bravo/EVE", "Alpha/DAVE", "Delta/CAROL", "Charlie/BOB", "Bravo/ALICE"}},
  };
  for (const Case& c : cases) {
    MessageCursor cursor(file(), c.order);
    // A new cursor stands before the first message, so no toStart() is needed.
    EXPECT_EQ(read(cursor), c.names) << static_cast<int>(c.order);
    cursor.toEnd();
    // Reading backward must give the exact reverse, also among messages with equal keys.
    const Names backward(c.names.rbegin(), c.names.rend());
    EXPECT_EQ(read(cursor, true), backward) << static_cast<int>(c.order);
  }
}

TEST_F(MessageCursorTest, HeadersComeWithoutTextAndTheFileReadsTheText) {
  MessageCursor cursor(file(), Order::Subject);
  ASSERT_EQ(cursor.next(), Step::Found);
  EXPECT_EQ(cursor.message().subject, "Alpha");
  // An empty text in a cursor's message means it was not loaded, not that the message has none.
  EXPECT_EQ(cursor.message().text, "");
  EXPECT_EQ(file().read(cursor.message().pointer)->text, "Text of Alpha");
}

TEST_F(MessageCursorTest, PastEitherEndStaysThereUntilTurned) {
  MessageCursor cursor(file(), Order::Date);
  // Stepping back from the start keeps the cursor before the first message, however often it is
  // tried, so the next step forward finds the first and not the second.
  EXPECT_EQ(cursor.previous(), Step::End);  // before the first
  EXPECT_EQ(cursor.previous(), Step::End);
  ASSERT_EQ(cursor.next(), Step::Found);
  EXPECT_EQ(cursor.message().subject, "Bravo");
  cursor.toEnd();
  EXPECT_EQ(cursor.next(), Step::End);
  // One step back is enough after running past the end, as the failed steps are not counted.
  ASSERT_EQ(cursor.previous(), Step::Found);
  EXPECT_EQ(cursor.message().subject, "Alpha");
  // Run off the end forward, then back: the last one again.
  EXPECT_EQ(cursor.next(), Step::End);
  EXPECT_EQ(cursor.next(), Step::End);
  ASSERT_EQ(cursor.previous(), Step::Found);
  EXPECT_EQ(cursor.message().subject, "Alpha");
}

TEST_F(MessageCursorTest, SeekByValueStartsAtTheFirstMessageAtOrAfterIt) {
  struct Case {
    Order order;
    // For the date order a value may be cut short: "9403" stands at the start of March 1994 and
    // "99" at the start of 1999. With "940301" two messages share the day, and Charlie at time 50
    // comes before Delta at time 100.
    const char* value;
    const char* next;      // "" for the end
    const char* previous;  // "" for the start
  } cases[] = {
      {Order::Subject, "br", "Bravo/ALICE", "Alpha/DAVE"},  // any case, the earliest first
      {Order::Subject, "Bz", "Charlie/BOB", "Bravo/EVE"},
      {Order::Subject, "", "Alpha/DAVE", ""},
      {Order::Subject, "Zulu", "", "Delta/CAROL"},
      {Order::Sender, "CAROL", "Delta/CAROL", "Charlie/BOB"},
      {Order::Receiver, "b", "Delta/CAROL", "Alpha/DAVE"},
      {Order::Date, "940301", "Charlie/BOB", "Bravo/ALICE"},  // yymmdd, the earlier time first
      {Order::Date, "950101", "Bravo/EVE", "Delta/CAROL"},
      {Order::Date, "000101", "Alpha/DAVE", "Bravo/EVE"},     // 00: this century
      {Order::Date, "9403", "Charlie/BOB", "Bravo/ALICE"},    // a month
      {Order::Date, "99", "Bravo/EVE", "Delta/CAROL"},        // a year
  };
  for (const Case& c : cases) {
    MessageCursor cursor(file(), c.order);
    auto name = [&] { return cursor.message().subject + "/" + cursor.message().from; };
    // The seek puts the cursor between two messages: "Bz" lands after both Bravos and before
    // Charlie. next() then gives the one at or after the value, previous() the one before it.
    cursor.seekValue(c.value);
    EXPECT_EQ(cursor.next() == Step::Found ? name() : "", c.next) << c.value;
    // Sought again because the next() above has moved the cursor.
    cursor.seekValue(c.value);
    EXPECT_EQ(cursor.previous() == Step::Found ? name() : "", c.previous) << c.value;
  }
}

TEST_F(MessageCursorTest, SeekByMessageStepsToItsNeighbours) {
  MessageCursor cursor(file(), Order::Subject);
  cursor.toStart();
  cursor.next();
  cursor.next();
  // A copy, since message() changes as the cursor moves and this one is used for both kinds of
  // seek below.
  const ms::store::Message bravo = cursor.message();  // Bravo/ALICE
  MessageCursor other(file(), Order::Sender);
  // seek() puts the cursor on the message itself, so stepping goes on with its neighbour and ALICE
  // is missing from the list read next.
  ASSERT_TRUE(other.seek(bravo.pointer));
  EXPECT_EQ(other.message().from, "ALICE");
  EXPECT_EQ(read(other), (Names{"Charlie/BOB", "Delta/CAROL", "Alpha/DAVE", "Bravo/EVE"}));
  // At the message's place: it comes first.
  other.seekAt(bravo);
  // seekAt() stops just before the message, so this step returns it.
  ASSERT_EQ(other.next(), Step::Found);
  EXPECT_EQ(other.message().pointer, bravo.pointer);
  ASSERT_TRUE(file().remove(bravo.pointer));
  // Once the record is gone seek() by pointer fails and says so through its result.
  EXPECT_FALSE(other.seek(bravo.pointer));
}

TEST_F(MessageCursorTest, AMessageDeletedUnderTheCursorLeavesItsPlace) {
  MessageCursor cursor(file(), Order::Date);
  // A page leaves the cursor on the last message it returned.
  ASSERT_EQ(cursor.page(3).size(), 3u);  // on Delta/CAROL
  const ms::RecordPointer delta = cursor.message().pointer;
  ASSERT_TRUE(file().remove(delta));
  // The cursor goes on from where Delta stood: it neither starts over nor skips Bravo/EVE, the
  // next by date.
  ASSERT_EQ(cursor.next(), Step::Found);
  EXPECT_EQ(cursor.message().subject, "Bravo");
  EXPECT_EQ(cursor.message().from, "EVE");

  MessageCursor back(file(), Order::Date);
  back.toEnd();
  back.previous();  // on Alpha/DAVE
  ASSERT_TRUE(file().remove(back.message().pointer));
  // The same holds going backward, here with the last message of the order removed.
  ASSERT_EQ(back.previous(), Step::Found);
  EXPECT_EQ(back.message().from, "EVE");
}

TEST_F(MessageCursorTest, CursorsAndWritesShareTheFile) {
  // The orders differ, so some messages are marked before they are updated and others after. Alpha
  // is updated in the first round and marked in the last, while Bravo/ALICE is marked first and
  // updated in the second.
  MessageCursor byDate(file(), Order::Date), bySubject(file(), Order::Subject);
  Names dates, subjects;
  // Interleaved steps, a mark and an update between them.
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(byDate.next(), Step::Found);
    dates.push_back(byDate.message().subject);
    ASSERT_TRUE(file().markNew(byDate.message().pointer, false));
    ASSERT_EQ(bySubject.next(), Step::Found);
    subjects.push_back(bySubject.message().subject);
    // Read afresh from the file, because the cursor's message has no text and the update writes a
    // whole message. It also picks up a mark made in an earlier round.
    ms::store::Message m = file().read(bySubject.message().pointer).value();
    // The receiver is a key of neither open cursor's order, so the update does not move the
    // message under them.
    m.to = "SOMEONE";
    ASSERT_TRUE(file().update(m));
  }
  EXPECT_EQ(dates, (Names{"Bravo", "Charlie", "Delta", "Bravo", "Alpha"}));
  EXPECT_EQ(subjects, (Names{"Alpha", "Bravo", "Bravo", "Charlie", "Delta"}));
  // Each message was marked once through the date cursor, and no update may bring the new flag
  // back.
  EXPECT_EQ(file().unread(), 0);
  MessageCursor check(file(), Order::Receiver);
  for (const ms::store::Message& m : check.page(10)) {
    EXPECT_EQ(m.to, "SOMEONE");
    EXPECT_FALSE(m.isNew);
  }
  // The text stays through a mark.
  EXPECT_EQ(file().read(check.message().pointer)->text.substr(0, 8), "Text of ");
}

TEST_F(MessageCursorTest, WritesToAGoneMessageSayWhy) {
  MessageCursor cursor(file(), Order::Date);
  ASSERT_EQ(cursor.next(), Step::Found);
  // Copied while the record exists, so that all three writes can be tried with its old pointer.
  const ms::store::Message m = cursor.message();
  ASSERT_TRUE(file().remove(m.pointer));
  // The three calls run in this order before the loop body sees the first result. Each must fail
  // with a code and a text to show.
  for (const ms::store::Result& r : {file().remove(m.pointer), file().markNew(m.pointer, true), file().update(m)}) {
    EXPECT_FALSE(r);
    EXPECT_NE(r.code, 0);
    EXPECT_FALSE(r.text.empty());
  }
}

}  // namespace
