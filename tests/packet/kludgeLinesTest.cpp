// The extended To, From and Subject lines at the top of a message's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packet/kludgeLines.h"

namespace {

using namespace ms::packet;

// Hands takeKludgeLines the lines of a message and checks the values it finds and how many lines
// they took up. The count covers the key lines plus one blank line straight after them, so
// whatever lies beyond it is still message text.
TEST(KludgeLines, TopLinesInAnyOrderAndCase) {
  struct Case {
    std::vector<std::string> lines;
    std::string to, from, subject;
    size_t consumed;
  };
  const std::string longSubject = "A subject of forty characters, give or t";
  // For To, From, Subject and two blank lines the count is 3 + 1 = 4; the second blank belongs to
  // the body.
  const Case cases[] = {
      {{"Subject: " + longSubject, "", "Body"}, "", "", longSubject, 2},
      {{"From: Robert Smith", "TO: All Of You Out There Today", "subject:Hi", "Body"},
       "All Of You Out There Today", "Robert Smith", "Hi", 3},  // no blank line after them
      {{"To: A", "From: B", "Subject: C", "   ", "", "Body"}, "A", "B", "C", 4},  // one blank only
      {{"Subject:   padded value   "}, "", "", "padded value", 1},
      {{"Subject: caf\x82 \xfb"}, "", "", "caf\x82 \xfb", 1},  // CP437 bytes kept
  };
  for (const Case& c : cases) {
    const KludgeValues v = takeKludgeLines({c.lines.begin(), c.lines.end()});
    EXPECT_EQ(v.to, c.to) << c.lines[0];
    EXPECT_EQ(v.from, c.from) << c.lines[0];
    EXPECT_EQ(v.subject, c.subject) << c.lines[0];
    EXPECT_EQ(v.consumed, c.consumed) << c.lines[0];
  }
}

TEST(KludgeLines, OnlyTheTopCounts) {
  struct Case {
    std::vector<std::string> lines;
    size_t consumed;
    std::string subject;
  };
  // Reading stops at the first line that isn't a new key, so To: X followed by Body consumes 1 and
  // the later Subject is not taken.
  const Case cases[] = {
      {{}, 0, ""},
      {{"", "Subject: after a blank line"}, 0, ""},  // a leading blank line is text
      {{"Hello", "Subject: in the middle"}, 0, ""},
      {{" Subject: indented"}, 0, ""},
      {{"Subject : spaced key"}, 0, ""},
      {{"Re: something"}, 0, ""},
      {{"Subject: First", "Subject: Second"}, 1, "First"},  // a repeated key is text
      {{"To: X", "Body", "Subject: later"}, 1, ""},
  };
  for (const Case& c : cases) {
    const KludgeValues v = takeKludgeLines({c.lines.begin(), c.lines.end()});
    // lines can be empty here, and back() on an empty vector is undefined, so the label falls back
    // to an empty string.
    EXPECT_EQ(v.consumed, c.consumed) << (c.lines.empty() ? "" : c.lines.back());
    EXPECT_EQ(v.subject, c.subject) << (c.lines.empty() ? "" : c.lines.back());
  }
}

}  // namespace
