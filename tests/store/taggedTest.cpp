// Tags: kept with the message through reopening, adds and edits, and
// listed across conferences by conference name and date.
#include <gtest/gtest.h>

#include "store/mailStore.h"
#include "tests/support/storeOpener.h"
#include "tests/support/tempDir.h"

namespace {

// Tags messages in two conferences and checks that the list of tagged ones stays right through a
// reopened store, a later add, an edit and an untagging. Messages are found by subject through
// pointerOf(), marked through their conference's file and listed by the store across all
// conferences. The day serves as message number too, so the expected date order can be read off
// the subjects.
ms::store::Message message(int day, const std::string& subject) {
  ms::store::Message m;
  m.board = 1;
  m.number = day;
  m.year = 2026, m.month = 3, m.day = day;
  m.time = 100;
  m.subject = subject;
  m.from = "Sender";
  m.to = "All";
  m.text = subject + " text";
  return m;
}

void fill(ms::store::MailStore& store, long conference, const std::vector<ms::store::Message>& all) {
  ms::store::MessageFile* file = store.messages(conference);
  for (const ms::store::Message& m : all) EXPECT_EQ(file->add(m, false), ms::store::MessageFile::AddResult::Added);
}

std::vector<std::string> taggedSubjects(ms::store::MailStore& store) {
  std::vector<std::string> subjects;
  const ms::store::SearchResult found = store.tagged();
  // A conference file that could not be read would shorten the list, so this is checked along with
  // every listing.
  EXPECT_TRUE(found.unreadable.empty());
  for (const ms::store::SearchHit& h : found.hits) subjects.push_back(h.message.subject);
  return subjects;
}

ms::RecordPointer pointerOf(ms::store::MailStore& store, long conference, const std::string& subject) {
  ms::store::MessageFile* file = store.messages(conference);
  // Tries record pointers 1 to 99 one by one, so a test file must stay under 100 records. A
  // pointer without a record is passed over.
  for (ms::RecordPointer p = 1; p < 100; ++p)
    if (auto m = file->header(p); m && m->subject == subject) return p;
  // Zero lies outside the range tried and means no message has this subject.
  return 0;
}

TEST(TaggedStore, TagsAreListedByConferenceAndDateAndOutliveReopeningAddsAndEdits) {
  mstest::TempDir dir;
  // Kept outside the block because the second store is asked for the same conferences by number.
  long zulu = 0, alpha = 0;
  {
    // This store is destroyed at the end of the block, before the next one opens the same files,
    // so the tags must come from disk.
    ms::store::MailStore store(dir.path() + "/", mstest::openOrCreate);
    zulu = store.conferenceFor("Zulu", 1, 1)->number;
    alpha = store.conferenceFor("Alpha", 1, 2)->number;
    fill(store, zulu, {message(5, "Z five"), message(2, "Z two"), message(9, "Z nine")});
    fill(store, alpha, {message(7, "A seven"), message(1, "A one")});
    EXPECT_TRUE(taggedSubjects(store).empty());
    for (auto [conference, subject] : {std::pair{zulu, "Z nine"}, {zulu, "Z two"}, {alpha, "A seven"}})
      ASSERT_TRUE(store.messages(conference)->markTagged(pointerOf(store, conference, subject), true));
    // Alpha comes before Zulu by name although it was created second, and day 2 before day 9
    // although nine was tagged first.
    EXPECT_EQ(taggedSubjects(store), (std::vector<std::string>{"A seven", "Z two", "Z nine"}));
  }
  ms::store::MailStore store(dir.path() + "/", mstest::openOrCreate);
  EXPECT_EQ(taggedSubjects(store), (std::vector<std::string>{"A seven", "Z two", "Z nine"}));
  // A later import's messages come untagged; an edit keeps the tag.
  fill(store, alpha, {message(8, "A eight")});
  ms::store::MessageFile* file = store.messages(zulu);
  // Read in full, text and tag included, because update() is given the whole message back.
  std::optional<ms::store::Message> two = file->read(pointerOf(store, zulu, "Z two"));
  ASSERT_TRUE(two && two->tagged);
  two->text = "edited";
  two->isNew = false;
  ASSERT_TRUE(file->update(*two));
  ASSERT_TRUE(file->markTagged(pointerOf(store, zulu, "Z nine"), false));
  EXPECT_EQ(taggedSubjects(store), (std::vector<std::string>{"A seven", "Z two"}));
  // Hit 1 is "Z two", after the one from Alpha.
  EXPECT_EQ(store.tagged().hits[1].conference, zulu);
  EXPECT_TRUE(store.tagged().hits[1].message.text.empty());  // headers only
}

}  // namespace
