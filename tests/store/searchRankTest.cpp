// Search by relevance: matches of every conference's file on one scale,
// the cap after the ranking, and the line that holds the words.
#include <gtest/gtest.h>

#include "store/mailStore.h"
#include "tests/support/storeOpener.h"
#include "tests/support/tempDir.h"

namespace {

void add(ms::store::MailStore& s, const std::string& conference, int year, const std::string& subject,
         const std::string& text) {
  auto c = s.conferenceFor(conference, 1, 1);
  ASSERT_TRUE(c);
  ms::store::Message m;
  m.board = 1;
  m.year = year, m.month = 1, m.day = 1;
  m.subject = subject;
  m.from = "Writer";
  m.to = "All";
  m.text = text;
  ASSERT_EQ(s.messages(c->number)->add(m, false), ms::store::MessageFile::AddResult::Added);
}

// OLD's file holds the word in half its messages, so the engine's own
// score there is next to nothing; NEW's holds it once in twenty. Over both
// files the word is rare, and the old message, which says it thrice in a
// short text, is the best match.
class SearchRankTest : public ::testing::Test {
 protected:
  void SetUp() override {
    add(store, "OLD", 1994, "Zoo trip", "Hello all\nThe quokka, the quokka and the quokka");
    add(store, "OLD", 1995, "Other", "Nothing here");
    for (int i = 1; i <= 19; ++i)
      add(store, "NEW", 2025, "Filler " + std::to_string(i), "Weather talk and more weather talk today");
    add(store, "NEW", 2026, "Long one",
        "A long message about many things, trains and boats and planes,\nand once a quokka among them all");
  }
  std::vector<std::string> subjects(const ms::store::SearchQuery& q) {
    std::vector<std::string> s;
    for (const ms::store::SearchHit& h : store.search(q).hits) s.push_back(h.message.subject);
    return s;
  }
  mstest::TempDir dir;
  ms::store::MailStore store{dir.path() + "/", mstest::openOrCreate};
};

TEST_F(SearchRankTest, TheBestMatchOfAnyFileComesFirstAndSurvivesTheCap) {
  ms::store::SearchQuery q;
  q.words = "QUOKKA";
  EXPECT_EQ(subjects(q), (std::vector<std::string>{"Zoo trip", "Long one"}));
  const ms::store::SearchResult found = store.search(q);
  ASSERT_EQ(found.hits.size(), 2u);
  EXPECT_GT(found.hits[0].score, found.hits[1].score);
  EXPECT_EQ(found.hits[0].line, "The quokka, the quokka and the quokka");
  EXPECT_EQ(found.hits[1].line, "and once a quokka among them all");
  q.limit = 1;
  EXPECT_EQ(subjects(q), std::vector<std::string>{"Zoo trip"});
  q.limit = 500;
  q.order = ms::store::SearchQuery::Order::Newest;
  EXPECT_EQ(subjects(q), (std::vector<std::string>{"Long one", "Zoo trip"}));
}

// Every word must be there, in the field asked for.
TEST_F(SearchRankTest, EveryWordMustBeThereInTheFieldAskedFor) {
  ms::store::SearchQuery q;
  q.words = "weather quokka";
  EXPECT_TRUE(subjects(q).empty());
  add(store, "OLD", 1990, "Both", "weather weather weather and one quokka");
  add(store, "OLD", 1991, "Weather only", "weather");
  EXPECT_EQ(subjects(q), std::vector<std::string>{"Both"});
  q.words = "quokka";
  q.where = ms::store::SearchQuery::Where::Subject;
  EXPECT_TRUE(subjects(q).empty()) << "kept to the subject";
  q.words = "trip";
  EXPECT_EQ(subjects(q), std::vector<std::string>{"Zoo trip"});
}

}  // namespace
