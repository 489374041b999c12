// Threads: links by Message-ID, by reply number within a board and
// conference, by subject where the parent is not stored; the reading order
// and the moves within a thread; rings that bad links would close.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/mailStore.h"
#include "store/threads.h"
#include "tests/support/storeOpener.h"
#include "tests/support/tempDir.h"

namespace {

// Stores small conversations, builds the threads from the file and compares the result as rows
// indented by depth. Threads are a picture taken by build(): entries, their order and the moves
// between them come from that picture and not from the file. One test adds links that would run in
// a circle, and the last checks the subject comparison by itself.
struct Fixture {
  int day;
  const char* subject;
  long board, conference, number, replyTo;
  const char* messageId;
  const char* inReplyTo;
};

class ThreadsTest : public testing::Test {
 protected:
  void SetUp() override {
    store.emplace(dir.path() + "/", mstest::openOrCreate);
    conference = store->conferenceFor("GENERAL", 1, 1)->number;
  }
  void add(const std::vector<Fixture>& messages) {
    for (const Fixture& f : messages) {
      ms::store::Message m;
      m.year = 2026, m.month = 1, m.day = f.day, m.time = 100;
      m.subject = f.subject, m.from = "ANN", m.to = "ALL";
      // The conference set here is the number the board uses, which takes part in the reply links.
      // It is separate from the store's own conference number that selects the file.
      m.board = f.board, m.conference = f.conference, m.number = f.number, m.replyTo = f.replyTo;
      m.messageId = f.messageId, m.inReplyTo = f.inReplyTo;
      // Messages of even days are unread, which gives the unread counts below.
      m.isNew = f.day % 2 == 0;
      ASSERT_EQ(file().add(m, false), ms::store::MessageFile::AddResult::Added);
    }
    // Built once all the messages are in, so an answer can be linked whatever its place in the
    // list.
    ASSERT_TRUE(threads.build(file()));
  }
  ms::store::MessageFile& file() { return *store->messages(conference); }
  // Each entry as its depth in dots and its subject.
  std::vector<std::string> tree() {
    std::vector<std::string> rows;
    // The entries are already in reading order, so depth alone is enough to show the tree.
    for (const auto& e : threads.entries()) rows.push_back(std::string(e.depth, '.') + e.message.subject);
    return rows;
  }
  ms::RecordPointer pointerOf(const std::string& subject) {
    // Returns the first entry with the subject, so it cannot tell apart answers that share one.
    for (const auto& e : threads.entries())
      if (e.message.subject == subject) return e.message.pointer;
    ADD_FAILURE() << subject;
    return 0;
  }
  std::string subjectOf(std::optional<ms::RecordPointer> p) {
    if (!p) return "none";
    return threads.entries()[*threads.find(*p)].message.subject;
  }

  mstest::TempDir dir;
  std::optional<ms::store::MailStore> store;
  long conference = 0;
  // Filled by add(), and empty until then.
  ms::store::Threads threads;
};

// Day 1-8; board 1 conference 5 unless said.
const std::vector<Fixture> Conversation = {
    {1, "Picnic", 1, 5, 100, 0, "<100@bbs>", ""},
    {2, "Re: Picnic", 1, 5, 101, 100, "<101@bbs>", "<100@bbs>"},  // by id
    {3, "Weather", 1, 5, 102, 0, "<102@bbs>", ""},
    {4, "Re: Picnic", 1, 5, 103, 101, "", ""},                      // by number
    {5, "Re: Picnic", 1, 5, 104, 100, "<104@bbs>", "<nowhere@bbs>"}, // id unknown: number
    {6, "RE: re: weather", 1, 5, 105, 90, "", ""},                  // parent gone: subject
    {7, "Re: Picnic", 2, 5, 9, 100, "", ""},                        // other board: subject
    {8, "Re: Lost", 1, 5, 107, 0, "", ""},                          // no such subject: a thread
};

TEST_F(ThreadsTest, LinksByIdNumberAndSubjectMakeTheTreeNewestThreadLast) {
  // Threads go by their newest message: Weather ends on day 6, Picnic on day 7 and Lost on day 8.
  // Day 4 answers number 101, so it stands two deep under day 2. Day 7 names number 100 on board
  // 2, which is not board 1's Picnic, and joins by subject instead.
  add(Conversation);
  EXPECT_EQ(tree(), (std::vector<std::string>{"Weather", ".RE: re: weather", "Picnic", ".Re: Picnic",
                                              "..Re: Picnic", ".Re: Picnic", ".Re: Picnic", "Re: Lost"}));
  ASSERT_EQ(threads.threads().size(), 3u);
  // Days 1, 2, 4, 5 and 7.
  EXPECT_EQ(threads.threads()[1].count, 5u);
  EXPECT_EQ(threads.threads()[1].unread, 2);  // days 2 and 4
  // Of days 3 and 6 only the second is even.
  EXPECT_EQ(threads.threads()[0].unread, 1);
}

TEST_F(ThreadsTest, MovesWithinAThreadStopAtItsEnds) {
  add(Conversation);
  // Positions follow the tree above: 0 and 1 are Weather, 2 to 6 are Picnic and 7 is Lost. Most
  // answers share a subject, so they are picked by position.
  const auto& e = threads.entries();
  const ms::RecordPointer picnic = e[2].message.pointer, firstAnswer = e[3].message.pointer,
                          deep = e[4].message.pointer, last = e[6].message.pointer;
  EXPECT_EQ(threads.parent(deep), firstAnswer);
  EXPECT_EQ(threads.parent(picnic), std::nullopt);
  EXPECT_EQ(threads.firstAnswer(picnic), firstAnswer);
  EXPECT_EQ(threads.firstAnswer(firstAnswer), deep);
  EXPECT_EQ(threads.firstAnswer(deep), std::nullopt);
  // The move follows the reading order, so from an answer it goes down into that answer's own
  // replies first.
  EXPECT_EQ(threads.nextInThread(firstAnswer), deep);
  EXPECT_EQ(threads.previousInThread(deep), firstAnswer);
  EXPECT_EQ(threads.nextInThread(last), std::nullopt);      // "Re: Lost" is another thread
  EXPECT_EQ(threads.previousInThread(picnic), std::nullopt);  // "Weather" is another thread
}

TEST_F(ThreadsTest, ALinkThatWouldCloseARingIsLeftOut) {
  // A and B name each other as parent, and C names itself, both by id and by number.
  add({{1, "A", 1, 5, 1, 2, "<a>", "<b>"}, {2, "B", 1, 5, 2, 1, "<b>", "<a>"}, {3, "C", 1, 5, 3, 3, "<c>", "<c>"}});
  // A's link to B is kept, and B's link back to A is dropped, which leaves B as the start of the
  // thread. C's link to itself is dropped too, so it stands alone.
  EXPECT_EQ(tree(), (std::vector<std::string>{"B", ".A", "C"}));
}

TEST(ThreadSubject, DropsEveryReAndCase) {
  // Each prefix goes, whatever its case and with or without a blank after it, and so do the blanks
  // at both ends.
  EXPECT_EQ(ms::store::threadSubject("Re: RE:re:  Picnic "), "PICNIC");
  // "Reply" begins with the same two letters but has no colon after them, so it stays.
  EXPECT_EQ(ms::store::threadSubject("Reply hazy"), "REPLY HAZY");
}

}  // namespace
