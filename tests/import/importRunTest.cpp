// The import run: packets unpacked by the bundled decompressor, read into
// the data files, every problem reported as the notices say.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <tuple>

#include "platform/text/text.h"
#include "tests/import/importHarness.h"
#include "tests/support/storeOpener.h"

namespace importtest {
namespace {

using mstest::TestConference;
using mstest::TestMessage;
using mstest::TestPacket;

TestMessage message(int conference, const std::string& subject, const std::string& text,
                    const std::string& date = "03-25-94") {
  TestMessage m;
  m.conference = conference;
  m.subject = subject;
  m.text = text;
  m.date = date;
  return m;
}

TestPacket twoConferences() {
  TestPacket p;
  p.conferences = {TestConference{0, "Main"}, TestConference{7, "Chat"}};
  TestMessage first = message(0, "First", "Hello\nworld", "01-02-94");
  first.from = "A SENDER WITH A LONG NAME";
  first.to = "SOMEONE";
  first.time = "00:05";
  p.messages = {first, message(0, "Second", "Bye", "12-31-99"), message(7, "Chatting", "Hi")};
  return p;
}

TEST_F(ImportTest, ImportsEveryConferenceIntoItsOwnFile) {
  runImport({packet(twoConferences())});
  EXPECT_EQ(notices(), std::vector<Notice>{summary(1, 3)});

  std::vector<Stored> main = messages(1);
  ASSERT_EQ(main.size(), 2u);
  const ms::store::Message& m = main[0].message;
  EXPECT_EQ(m.subject, "First");
  EXPECT_EQ(std::tuple(m.year, m.month, m.day), std::tuple(1994, 1, 2));
  EXPECT_EQ(m.time, 30001);
  EXPECT_EQ(m.from, "A SENDER WITH A LONG NAME");
  EXPECT_EQ(m.to, "SOMEONE");
  EXPECT_TRUE(m.isNew);
  EXPECT_EQ(m.board, 1);
  EXPECT_EQ(m.conference, 0);
  EXPECT_EQ(m.number, 1);
  EXPECT_EQ(main[0].lines, (std::vector<std::string>{"Hello", "world"}));
  EXPECT_EQ(main[1].subject(), "Second");

  std::vector<Stored> chat = messages(2);
  ASSERT_EQ(chat.size(), 1u);
  EXPECT_EQ(chat[0].message.conference, 7);

  // The boards and conferences seen, names whole, counts kept.
  EXPECT_EQ(store->boards().size(), 1u);
  std::vector<ms::store::Conference> conferences = store->conferences();
  ASSERT_EQ(conferences.size(), 2u);
  EXPECT_EQ(conferences[0].name, "Chat");
  EXPECT_EQ(conferences[0].total, 1);
  EXPECT_EQ(conferences[1].name, "Main");
  EXPECT_EQ(conferences[1].total, 2);
  EXPECT_EQ(conferences[1].unread, 2);
  EXPECT_FALSE(workDirExists());
}

bool onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  for (size_t at = 0; at <= dirs.size();) {
    size_t end = dirs.find(':', at);
    if (end == std::string::npos) end = dirs.size();
    if (std::filesystem::exists(dirs.substr(at, end - at) + "/" + program)) return true;
    at = end + 1;
  }
  return false;
}

TEST_F(ImportTest, AnotherDecompressorSetByTheUserWorksTheSame) {
  if (!onPath("unzip")) GTEST_SKIP() << "unzip is not installed";
  options.unzipProgram = "unzip";
  options.unzipParameters = "-o";
  runImport({packet(twoConferences())});
  EXPECT_EQ(notices(), std::vector<Notice>{summary(1, 3)});
  EXPECT_EQ(messages(1).size(), 2u);
  EXPECT_EQ(messages(2).size(), 1u);
  EXPECT_FALSE(workDirExists());
}

TEST_F(ImportTest, ALaterPacketReusesBoardsConferencesAndFiles) {
  TestPacket second;
  second.conferences = {TestConference{3, "CHAT"}, TestConference{4, "New One"}};
  second.messages = {message(3, "More chat", "x"), message(4, "Newcomer", "y")};
  TestPacket otherBoard = second;
  otherBoard.boardId = "OTHER";
  runImport({packet(twoConferences(), "A.QWK"), packet(second, "B.QWK"), packet(otherBoard, "C.QWK")});
  EXPECT_EQ(notices(), std::vector<Notice>{summary(3, 7)});
  EXPECT_EQ(messages(2).size(), 3u);  // CHAT, whatever its number in the packet
  EXPECT_EQ(messages(3).size(), 2u);  // NEW ONE got the next number
  std::vector<Stored> chat = messages(2);
  EXPECT_EQ(chat[0].message.board + chat[1].message.board + chat[2].message.board, 1 + 1 + 2);
  EXPECT_EQ(store->boards().size(), 2u);
  EXPECT_EQ(store->conferences().size(), 3u);
}

// An import adds what it stored to counts that were right before it, and
// clears their recount mark with no pass over the file; counts a killed
// run left marked wait for the recount, which sets them right.
TEST_F(ImportTest, AnImportAddsToCountsThatWereRightAndLeavesTheRestToTheRecount) {
  runImport({packet(twoConferences(), "A.QWK")});
  ASSERT_TRUE(store->markForRecount(2));  // Chat's
  TestPacket more;
  more.conferences = {TestConference{0, "Main"}, TestConference{7, "Chat"}};
  more.messages = {message(0, "Third", "c"), message(7, "Again", "d"), message(7, "And again", "e")};
  const std::string folder = dir / "more";
  std::filesystem::create_directory(folder);
  mstest::writePacketFiles(more, folder);
  ms::packet::FolderMembers members(folder);
  ms::import::ImportProgress quiet;
  ASSERT_EQ(ms::import::importPacket(*store, members, {true, "", false}, quiet).stored, 3);
  const auto main = store->conference(1), chat = store->conference(2);
  ASSERT_TRUE(main && chat);
  EXPECT_EQ(std::tuple(main->total, main->unread, main->recountDue), std::tuple(3L, 3L, false));
  EXPECT_TRUE(chat->recountDue);
  ASSERT_TRUE(static_cast<bool>(store->recountMarked()));
  const auto counted = store->conference(2);
  EXPECT_EQ(std::tuple(counted->total, counted->unread, counted->recountDue), std::tuple(3L, 3L, false));
}

// The index of what an import added is built apart once it ends, a later
// packet's import into the same file waiting for it: a search right after
// finds every message, and so does one after the store was closed at once.
TEST_F(ImportTest, WhatAnImportAddedIsSearchableAtOnceAndAfterAnEarlyClose) {
  TestPacket first, second;
  first.conferences = second.conferences = {TestConference{0, "Main"}};
  for (int i = 0; i < 600; ++i) first.messages.push_back(message(0, "S", "pear " + std::to_string(i)));
  for (int i = 0; i < 100; ++i) second.messages.push_back(message(0, "S", "pear and plum"));
  auto found = [&](const char* word) {
    ms::store::SearchQuery query;
    query.words = word;
    query.limit = 10000;
    return store->search(query).hits.size();
  };
  runImport({packet(first, "A.QWK"), packet(second, "B.QWK")});
  EXPECT_EQ(found("pear"), 700u);
  EXPECT_EQ(found("plum"), 100u);
  runImport({packet(second, "C.QWK")});
  store.emplace(startDirSlash, mstest::openOrCreate);
  EXPECT_EQ(found("plum"), 200u);
}

// The bundled decompressor's packets are read from the archive as the
// import goes: members in any order give the same messages, whatever
// their order in MESSAGES.DAT.
TEST_F(ImportTest, MembersInAnyOrderImportTheSameMessages) {
  TestPacket p = twoConferences();
  p.extraFiles = {{"DOOR.ID", "DOOR = Test\r\n"}};
  std::vector<std::pair<std::string, std::string>> files = mstest::packetFiles(p);
  std::vector<std::pair<std::string, std::string>> messagesFirst = files;
  std::stable_partition(messagesFirst.begin(), messagesFirst.end(),
                        [](const auto& f) { return f.first == "MESSAGES.DAT"; });
  std::stable_partition(messagesFirst.begin(), messagesFirst.end(),
                        [](const auto& f) { return f.first != "CONTROL.DAT"; });
  ASSERT_EQ(messagesFirst.front().first, "MESSAGES.DAT");
  ASSERT_EQ(messagesFirst.back().first, "CONTROL.DAT");
  auto imported = [&](const std::vector<std::pair<std::string, std::string>>& members, const std::string& name) {
    store->waitForIndexing();  // its connections hold the files too
    store->closeMessages();
    for (const auto& c : store->conferences()) std::filesystem::remove(startDir + "/" + ms::store::MailStore::messageFileName(c.number) + ".db");
    mstest::writeZip(packets + "/" + name, members);
    term = &mstest::installRecordingTerminal();
    runImport({packets + "/" + name});
    EXPECT_EQ(notices(), std::vector<Notice>{summary(1, 3)}) << name;
    std::vector<std::string> seen;
    for (long c = 1; c <= 2; ++c)
      for (const Stored& m : messages(c)) seen.push_back(m.message.from + "|" + m.subject() + "|" + m.lines.front());
    return seen;
  };
  const std::vector<std::string> inOrder = imported(files, "A.QWK");
  EXPECT_EQ(inOrder.size(), 3u);
  EXPECT_EQ(imported(messagesFirst, "B.QWK"), inOrder);
  EXPECT_FALSE(workDirExists() && !std::filesystem::is_empty(workDir)) << "nothing is unpacked";
}

// Damage found in MESSAGES.DAT as it is read: nothing of it is kept, the
// packet counts as not processed, and the user hears why in the
// decompressor's words.
TEST_F(ImportTest, DamageInTheArchiveIsToldAndNothingOfItKept) {
  TestPacket p;
  p.conferences = {TestConference{0, "Main"}};
  unsigned seed = 1;
  for (int i = 0; i < 300; ++i) {
    std::string text;  // words that compress little, so that the damage lands late
    for (int w = 0; w < 60; ++w, seed = seed * 1103515245 + 12345) text += std::to_string(seed % 99991) + " ";
    p.messages.push_back(message(0, "S" + std::to_string(i), text));
  }
  const std::string path = packets + "/HURT.QWK";
  mstest::writeZip(path, mstest::packetFiles(p));
  std::string bytes = mstest::readFile(path);
  const size_t at = bytes.find("MESSAGES.DAT"), next = bytes.find("PK\x03\x04", at);
  ASSERT_NE(next, std::string::npos);
  const size_t late = at + (next - at) * 9 / 10;
  for (size_t i = late; i < late + 40; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
  mstest::writeFile(path, bytes);
  runImport({path});
  const std::vector<Notice> shown = notices();
  ASSERT_EQ(shown.size(), 2u) << ::testing::PrintToString(shown);
  // The cause is long: the box wraps it.
  EXPECT_TRUE(shown[0].line1.starts_with("Failed to decompress")) << shown[0].line1;
  EXPECT_NE(shown[0].line2.find("ZIP"), std::string::npos) << shown[0].line2;
  EXPECT_EQ(shown[1].line1, "0 QWK files, 1 not processed");
  EXPECT_TRUE(store->conferences().empty() || messages(store->conferences()[0].number).empty());
}

// A packet unpacked into a folder whose MESSAGES.DAT reads only up to
// `cut`, as one read from an archive damaged there.
class CutMembers : public ms::packet::FolderMembers {
 public:
  CutMembers(std::string folder, uint64_t cut) : FolderMembers(std::move(folder)), cut_(cut) {}
  std::unique_ptr<ms::packet::MemberStream> open(std::string_view name) override {
    auto whole = FolderMembers::open(name);
    if (!whole || ms::text::upper(std::string(name)) != "MESSAGES.DAT") return whole;
    return std::make_unique<Cut>(std::move(whole), *this);
  }
  std::string failure() const override { return failure_; }

 private:
  class Cut : public ms::packet::MemberStream {
   public:
    Cut(std::unique_ptr<MemberStream> whole, CutMembers& owner) : whole_(std::move(whole)), owner_(owner) {}
    uint64_t size() const override { return whole_->size(); }
    size_t read(char* to, size_t n) override {
      const size_t got = whole_->read(to, static_cast<size_t>(std::min<uint64_t>(n, owner_.cut_ - at_)));
      at_ += got;
      if (got < n) owner_.failure_ = "damaged data";
      return got;
    }
    bool skipTo(uint64_t offset) override { return offset <= owner_.cut_ && whole_->skipTo(at_ = offset); }

   private:
    std::unique_ptr<MemberStream> whole_;
    CutMembers& owner_;
    uint64_t at_ = 0;
  };
  const uint64_t cut_;
  std::string failure_;
};

// What the writers added since their last commit goes back when damage
// shows: a new file filled in one batch keeps nothing; with duplicates
// skipped, the batches committed before it stay.
TEST_F(ImportTest, DamageTakesBackWhatWasNotCommitted) {
  TestPacket p;
  p.conferences = {TestConference{0, "Main"}};
  // Enough past the first commit that the writer has made it, whatever
  // the messages in flight, when the damage shows in the last message.
  for (int i = 0; i < ms::import::CommitEvery + 1000; ++i) p.messages.push_back(message(0, "S" + std::to_string(i), "x"));
  const std::string folder = dir / "unpacked";
  std::filesystem::create_directory(folder);
  mstest::writePacketFiles(p, folder);
  const uint64_t cut = std::filesystem::file_size(folder + "/MESSAGES.DAT") - 64;
  struct Notices : ms::import::ImportProgress {
    void notice(const std::string& a, const std::string& b, const std::string& c) override {
      shown.push_back({a, b, c});
    }
    std::vector<Notice> shown;
  };
  for (const bool skipDuplicates : {false, true}) {
    SCOPED_TRACE(skipDuplicates);
    store->waitForIndexing();
    store->closeMessages();
    std::filesystem::remove(startDir + "/qwk4001.db");
    CutMembers members(folder, cut);
    Notices progress;
    const ms::import::PacketResult r = ms::import::importPacket(*store, members, {true, "", skipDuplicates}, progress);
    EXPECT_EQ(r.outcome, ms::import::PacketOutcome::NotProcessed);
    const long kept = skipDuplicates ? ms::import::CommitEvery : 0;
    EXPECT_EQ(r.stored, kept);
    EXPECT_GT(r.lost, 0);
    EXPECT_EQ(long(messages(1).size()), kept);
    const std::string third = skipDuplicates ? std::to_string(kept) + " of its messages were kept" : "QWK file will not be processed";
    EXPECT_EQ(progress.shown, (std::vector<Notice>{{"Failed to decompress the QWK file", "damaged data", third}}));
  }
}

// Two listed names that differ only in case are one conference of the
// store: its messages go to one file, through one writer, in packet order.
TEST_F(ImportTest, NamesThatDifferInCaseShareOneFile) {
  TestPacket p;
  p.conferences = {TestConference{0, "Chat"}, TestConference{1, "CHAT"}};
  for (int i = 0; i < 40; ++i)
    p.messages.push_back(message(i % 2, "Message " + std::to_string(i), "x", "01-01-94"));
  runImport({packet(p)});
  EXPECT_EQ(notices(), std::vector<Notice>{summary(1, 40)});
  ASSERT_EQ(store->conferences().size(), 1u);
  EXPECT_EQ(store->conferences()[0].total, 40);
  const std::vector<Stored> stored = messages(1);
  ASSERT_EQ(stored.size(), 40u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(stored[size_t(i)].subject(), "Message " + std::to_string(i));
}

// More conferences than the writers' queues hold messages for at once:
// every message is stored, in packet order within its conference.
TEST_F(ImportTest, ManyConferencesInterleavedAreStoredWhole) {
  constexpr int Conferences = 12, Each = 60;
  TestPacket p;
  for (int c = 0; c < Conferences; ++c) p.conferences.push_back(TestConference{c, "Conf " + std::to_string(c)});
  for (int i = 0; i < Conferences * Each; ++i)
    p.messages.push_back(message(i % Conferences, "Message " + std::to_string(i / Conferences), "x", "01-01-94"));
  runImport({packet(p)});
  EXPECT_EQ(notices(), std::vector<Notice>{summary(1, Conferences * Each)});
  ASSERT_EQ(store->conferences().size(), size_t(Conferences));
  for (const ms::store::Conference& c : store->conferences()) {
    EXPECT_EQ(c.total, Each) << c.name;
    const std::vector<Stored> stored = messages(c.number);
    ASSERT_EQ(stored.size(), size_t(Each)) << c.name;
    for (int i = 0; i < Each; ++i) EXPECT_EQ(stored[size_t(i)].subject(), "Message " + std::to_string(i));
  }
}

TEST_F(ImportTest, ALongMessageIsOneMessageWithEveryLine) {
  // 200 lines end exactly where a record of old ended.
  for (int count : {200, 201, 1000}) {
    SCOPED_TRACE(count);
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\n";
    text.pop_back();
    TestPacket p;
    p.messages = {message(0, "Long " + std::to_string(count), text, "05-06-94")};
    term->waits.clear();
    freshStore();
    runImport({packet(p)});
    EXPECT_EQ(notices(), std::vector<Notice>{summary(1, 1)});
    std::vector<Stored> stored = messages(1);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].lines.size(), size_t(count));
    EXPECT_EQ(stored[0].lines.back(), "line " + std::to_string(count));
  }
}

TEST_F(ImportTest, OnlyTheNamedConferenceWhenNotAll) {
  options.allConferences = false;
  options.conferenceName = "CHAT";
  TestPacket p = twoConferences();
  p.conferences[1].name = "chat";  // the names are compared without regard to case
  runImport({packet(p, "A.QWK")});
  EXPECT_EQ(notices(), std::vector<Notice>{summary(1, 1)});
  EXPECT_EQ(messages(1).size(), 1u);
  ASSERT_EQ(store->conferences().size(), 1u);
  EXPECT_EQ(store->conferences()[0].name, "chat");

  // No packet holds it: read to the end, nothing imported, and the user is
  // told which conferences the packets do hold.
  options.conferenceName = "Nowhere";
  term->waits.clear();
  runImport({packet(p, "B.QWK"), packet(twoConferences(), "C.QWK")});
  EXPECT_EQ(notices(), (std::vector<Notice>{summary(2, 0),
                                            {"No packet holds the conference Nowhere.", "The packets hold:",
                                             "Main, chat, Main, Chat"}}));
}

TEST_F(ImportTest, MessagesReadInDateOrderAcrossCenturiesAndWithinADay) {
  TestPacket p;
  auto at = [](const std::string& subject, const std::string& date, const std::string& time) {
    TestMessage m = message(0, subject, "x", date);
    m.time = time;
    return m;
  };
  p.messages = {at("2026 evening", "06-15-26", "23:30"), at("1999", "12-31-99", "23:59"),
                at("2026 January", "01-02-26", "08:00"), at("2000", "01-01-00", "00:01"),
                at("2026 morning", "06-15-26", "09:00"), at("1994", "03-25-94", "12:34")};
  runImport({packet(p)});
  std::vector<std::string> order;
  for (const Stored& s : messages(1)) order.push_back(s.subject());
  EXPECT_EQ(order, (std::vector<std::string>{"1994", "1999", "2000", "2026 January", "2026 morning",
                                             "2026 evening"}));
}

TEST_F(ImportTest, ThePacketImportedAgainIsSkippedOrDoubledAsTicked) {
  const std::string again = packet(twoConferences());
  runImport({again});
  options.skipDuplicates = true;
  term->waits.clear();
  runImport({again});
  EXPECT_EQ(notices(), (std::vector<Notice>{{"1 QWK files", "0 messages were imported",
                                             "3 already stored were skipped"}}));
  EXPECT_EQ(messages(1).size(), 2u);
  EXPECT_EQ(messages(2).size(), 1u);

  options.skipDuplicates = false;
  term->waits.clear();
  runImport({again});
  EXPECT_EQ(notices(), std::vector<Notice>{summary(1, 3)});
  EXPECT_EQ(messages(1).size(), 4u);
  EXPECT_EQ(messages(2).size(), 2u);
  EXPECT_EQ(store->conference(1)->total, 4);
}

// A duplicate is the same board, conference, number, date, time, sender,
// subject and text: a copy that differs in any of them is imported, one
// that differs only in its receiver is not.
TEST_F(ImportTest, DuplicateSkippingComparesExactlyTheRuleFields) {
  TestPacket original;
  original.conferences = {TestConference{0, "Main"}};
  original.messages = {message(0, "Subject", "First line\nlast line")};
  runImport({packet(original, "ORIGINAL.QWK")});
  const auto changed = [&](const char* name, const std::function<void(TestMessage&)>& change) {
    TestPacket p = original;
    change(p.messages[0]);
    return packet(p, name);
  };
  const std::vector<std::string> imported = {
      changed("TEXT.QWK", [](TestMessage& m) { m.text = "First line\nlast lines"; }),
      changed("LINES.QWK", [](TestMessage& m) { m.text += "\nmore"; }),
      changed("SUBJECT.QWK", [](TestMessage& m) { m.subject = "Subjects"; }),
      changed("FROM.QWK", [](TestMessage& m) { m.from = "SYSOPS"; }),
      changed("DATE.QWK", [](TestMessage& m) { m.date = "03-26-94"; }),
      changed("TIME.QWK", [](TestMessage& m) { m.time = "12:35"; }),
  };
  const std::vector<std::string> skipped = {
      changed("SAME.QWK", [](TestMessage&) {}),
      changed("TO.QWK", [](TestMessage& m) { m.to = "SOMEONE ELSE"; }),
  };
  std::vector<std::string> all = imported;
  all.insert(all.end(), skipped.begin(), skipped.end());
  options.skipDuplicates = true;
  term->waits.clear();
  runImport(all);
  EXPECT_EQ(notices(), (std::vector<Notice>{{std::to_string(all.size()) + " QWK files",
                                             std::to_string(imported.size()) + " messages were imported",
                                             std::to_string(skipped.size()) + " already stored were skipped"}}));
  EXPECT_EQ(messages(1).size(), imported.size() + 1);
}

// Every kind of packet that can't be read: the next one is imported all
// the same, and the summary counts the one left out.
TEST_F(ImportTest, AMalformedPacketBetweenTwoGoodOnesIsCountedNotProcessed) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> members;
  };
  const Case cases[] = {
      {"no CONTROL.DAT", {{"MESSAGES.DAT", std::string(256, ' ')}}},
      {"no MESSAGES.DAT", {{"CONTROL.DAT", mstest::controlText(TestPacket{})}}},
      {"an empty archive", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshStore();
    term->waits.clear();
    const std::string bad = packets + "/B.QWK";
    mstest::writeZip(bad, c.members);
    TestPacket third = twoConferences();
    third.boardId = "THIRD";
    runImport({packet(twoConferences(), "A.QWK"), bad, packet(third, "C.QWK")});
    ASSERT_FALSE(notices().empty());
    EXPECT_EQ(notices().back(), summary(2, 6, 1));
    EXPECT_EQ(totals.processed, 2);
    EXPECT_EQ(totals.notProcessed, 1);
    EXPECT_EQ(messages(1).size(), 4u);
    EXPECT_EQ(store->boards().size(), 2u);
  }
}

TEST_F(ImportTest, ControlFileErrorsSkipThePacketOnly) {
  const std::string head = "Board\r\nCity\r\nPhone\r\nSysop\r\n";
  const std::string upTo11 = head + "0,BOARD\r\n6\r\n7\r\n8\r\n9\r\n10\r\n";
  struct Case {
    std::string control;
    int number;
  };
  const Case cases[] = {
      {"", 10},
      {"Board\r\nCity\r\n", 11},
      {head + "12345\r\n", 12},
      {head + "12345,\r\n", 1},
      {head + "0,BOARD\r\n6\r\n7\r\n", 2},
      {upTo11 + "-1\r\n", 3},
      // The number line missing or not a number: never conference 0.
      {upTo11 + "1\r\n0\r\nMAIN\r\n", 4},
      {upTo11 + "0\r\nMAIN\r\nWELCOME\r\n", 4},
      {upTo11 + "0\r\n\r\nMAIN\r\n", 4},
      {upTo11 + "1\r\n0\r\nMAIN\r\n7\r\n", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    term->waits.clear();
    TestPacket taken;
    taken.messages = {message(0, "Not taken", "x")};
    auto files = mstest::packetFiles(taken);
    files[0] = {"CONTROL.DAT", c.control};
    const std::string badPath = packets + "/BAD.QWK";
    mstest::writeZip(badPath, files);
    runImport({badPath, packet(twoConferences(), "GOOD.QWK")});
    const Notice formatError{"CONTROL.DAT in BAD.QWK",
                             "has invalid record format " + std::to_string(c.number),
                             "QWK file will not be processed"};
    EXPECT_EQ(notices(), (std::vector<Notice>{formatError, summary(1, 3, 1)}));
    EXPECT_EQ(store->conferences().size(), 2u);
  }
}

}  // namespace
}  // namespace importtest
