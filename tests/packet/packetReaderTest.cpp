// The packet reader over members held in memory: any order, any case,
// read forward only as an archive would give them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "packet/packetReader.h"
#include "platform/text/text.h"
#include "tests/support/packetBuilder.h"

namespace {

using ms::packet::PacketReader;
using mstest::TestConference;
using mstest::TestMessage;
using mstest::TestPacket;

// A member that refuses to go back, so a reader that seeks backwards fails.
class ForwardStream : public ms::packet::MemberStream {
 public:
  // Keeps a reference, not a copy, so the string passed in must outlive the stream.
  explicit ForwardStream(const std::string& data) : data_(data) {}
  uint64_t size() const override { return data_.size(); }
  size_t read(char* to, size_t n) override {
    // skipTo can leave at_ beyond the end, so it is clamped first. With 100 bytes and at_ at 130
    // the remainder is 100 - 100 = 0 and the read gives nothing; unclamped, the subtraction would
    // wrap and copy would throw.
    const size_t taken = std::min(n, data_.size() - std::min(at_, data_.size()));
    data_.copy(to, taken, std::min(at_, data_.size()));
    at_ += taken;
    return taken;
  }
  bool skipTo(uint64_t offset) override {
    // Skipping to the current position is allowed; a smaller offset is refused and at_ stays as it
    // was.
    if (offset < at_) return false;
    at_ = size_t(offset);
    return true;
  }

 private:
  const std::string& data_;
  size_t at_ = 0;
};

// Holds the packet's files as pairs of name and content. An open gives a new ForwardStream
// starting at 0, so a reader that needs the start of a member again has to open it again. The
// streams refer to strings in files_, so this object must outlive them.
class MemoryMembers : public ms::packet::PacketMembers {
 public:
  explicit MemoryMembers(std::vector<std::pair<std::string, std::string>> files) : files_(std::move(files)) {}
  std::vector<std::string> names() const override {
    std::vector<std::string> names;
    for (const auto& f : files_) names.push_back(f.first);
    return names;
  }
  std::unique_ptr<ms::packet::MemberStream> open(std::string_view name) override {
    // If two names differ only in case, the first in the list is opened.
    for (const auto& f : files_)
      if (ms::text::upper(f.first) == ms::text::upper(name)) return std::make_unique<ForwardStream>(f.second);
    return nullptr;
  }
  std::string where(std::string_view name) const override { return std::string(name); }

 private:
  std::vector<std::pair<std::string, std::string>> files_;
};

// The text is derived from the subject, so a body matched to the wrong header shows up in what
// readAll returns.
TestMessage message(int conference, const std::string& subject) {
  TestMessage m;
  m.conference = conference;
  m.subject = subject;
  m.text = subject + " text";
  return m;
}

// What the reader yields: "conference:subject:text" for a message,
// "bad@block:why" for a header it can't read.
// The members are given last first.
std::vector<std::string> readAll(const TestPacket& p, const std::vector<bool>& wanted) {
  auto files = mstest::packetFiles(p);
  std::reverse(files.begin(), files.end());
  MemoryMembers members(files);
  PacketReader reader(members);
  // The calls go in this order: control values first, then openMessages with one flag per
  // conference, then next until End. The checks are of the EXPECT kind because gtest's fatal
  // ASSERT macros can't be used in a function that returns a value.
  EXPECT_TRUE(reader.readControl());
  EXPECT_EQ(reader.control().error, ms::packet::FormatOk);
  EXPECT_TRUE(reader.openMessages(wanted));
  std::vector<std::string> found;
  ms::packet::PacketMessage m;
  std::string problem;
  // m is reused from call to call, and its block is read for a bad header too, so next has to set
  // it even when the header can't be used.
  for (PacketReader::Found f; (f = reader.next(m, problem)) != PacketReader::Found::End;)
    found.push_back(f == PacketReader::Found::Message
                        ? std::to_string(m.conference) + ":" + m.subject + ":" + ms::text::clip(m.text)
                        : "bad@" + std::to_string(m.block) + ":" + problem);
  return found;
}

TEST(PacketReader, ReadsTheWantedConferencesFromMembersInAnyOrderAndCase) {
  TestPacket p;
  p.lowerCaseNames = true;
  p.conferences = {TestConference{0, "MAIN"}, TestConference{7, "LOCAL"}};
  p.messages = {message(0, "One"), message(7, "Two"), message(0, "Three")};
  EXPECT_EQ(readAll(p, {true, true}),
            (std::vector<std::string>{"0:One:One text", "7:Two:Two text", "0:Three:Three text"}));
  // The flags go by position in the conference list, not by conference number: the second flag
  // stands for conference 7.
  EXPECT_EQ(readAll(p, {false, true}), std::vector<std::string>{"7:Two:Two text"});
}

TEST(PacketReader, GoesOnAtTheNextIndexedHeaderAfterABadOne) {
  TestPacket p;
  TestMessage broken = message(0, "Broken");
  // Without a block count the reader can't tell where this message ends.
  broken.blockCountOverride = 0;
  TestMessage hidden = message(0, "Hidden");
  // It sits between the bad header and the next indexed one, so it is passed over when the reader
  // resumes.
  hidden.indexed = false;
  p.messages = {message(0, "One"), broken, hidden, message(0, "Two")};
  const std::vector<long> blocks = mstest::headerBlocks(p);
  EXPECT_EQ(readAll(p, {true}), (std::vector<std::string>{"0:One:One text",
                                                          "bad@" + std::to_string(blocks[1]) + ":has no block count",
                                                          "0:Two:Two text"}));
}

// Votes and poll answers have a message's header; no index need point to
// them, and their conference may have no index file.
TEST(PacketReader, VoteRecordsAreNoMessages) {
  struct Case {
    const char* name;
    bool voteIndexed, conferenceIndexed;
  };
  // Poll must come out in the third case too, where no index leads to it, so a missing index file
  // must not stop the reader.
  for (const Case c : {Case{"indexed", true, true}, Case{"in no index", false, true},
                       Case{"conference without an index", false, false}}) {
    TestPacket p;
    p.conferences = {TestConference{0, "MAIN"}, TestConference{5, "POLLS", c.conferenceIndexed}};
    TestMessage vote = message(5, "");
    // The status is what marks this record as a vote; the rest of it is built like a message.
    vote.status = 'V';
    vote.indexed = c.voteIndexed;
    p.messages = {message(0, "One"), vote, message(5, "Poll")};
    p.messages.back().indexed = c.conferenceIndexed;
    EXPECT_EQ(readAll(p, {true, true}), (std::vector<std::string>{"0:One:One text", "5:Poll:Poll text"}))
        << c.name;
  }
}

}  // namespace
