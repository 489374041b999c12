// Packets that are not as they should be: the run reports what the notices
// say and goes on with the next message, conference or packet.
#include <atomic>
#include <filesystem>
#include <functional>

#include "platform/host/host.h"
#include "platform/screen/keys.h"
#include "platform/text/text.h"
#include "import/import.h"
#include "tests/import/importHarness.h"
#include "tests/support/storeOpener.h"

namespace importtest {
namespace {

namespace fs = std::filesystem;
using mstest::TestConference;
using mstest::TestMessage;
using mstest::TestPacket;

TestMessage message(int conference, const std::string& subject, const std::string& text = "text") {
  TestMessage m;
  m.conference = conference;
  m.subject = subject;
  m.text = text;
  return m;
}

// The packet's files, with `change` applied, zipped as a packet.
template <typename Change>
std::string packetWith(const std::string& folder, const TestPacket& p, Change change) {
  auto files = mstest::packetFiles(p);
  change(files);
  const std::string path = folder + "/CHANGED.QWK";
  mstest::writeZip(path, files);
  return path;
}

std::string& member(std::vector<std::pair<std::string, std::string>>& files, const std::string& name) {
  for (auto& f : files)
    if (f.first == name) return f.second;
  throw std::runtime_error("no member " + name);
}

// MESSAGES.DAT is read header by header; the indexes say which conference
// a header belongs to. An entry that names no block is passed over, and so
// is the header only it pointed to; a conference without an index file
// takes the headers that carry its number.
TEST_F(ImportTest, BadIndexEntriesArePassedOverQuietly) {
  TestPacket p;
  p.conferences = {TestConference{0, "MAIN"}, TestConference{1, "NO INDEX", false}, TestConference{2, "LAST"}};
  p.messages = {message(0, "Zero entry"), message(0, "Behind the blank"), message(2, "Two"),
                message(1, "Unindexed")};
  runImport({packetWith(packets, p, [](auto& files) {
    std::string& ndx = member(files, "000.NDX");
    ndx[3] = 0;  // the first entry: a mantissa, but an MBF zero exponent
    ndx.insert(5, std::string("  \0\0 ", 5));
  })});
  EXPECT_EQ(notices(), std::vector<Notice>{summary(1, 3)});
  ASSERT_EQ(messages(1).size(), 1u);
  EXPECT_EQ(messages(1)[0].subject(), "Behind the blank");
  EXPECT_EQ(messages(2).size(), 1u);
  ASSERT_EQ(messages(3).size(), 1u);
  EXPECT_EQ(messages(3)[0].subject(), "Unindexed");
  EXPECT_EQ(store->conferences().size(), 3u);
}

TEST_F(ImportTest, TheIndexDecidesTheConferenceOfAHeaderTheHeaderOtherwise) {
  TestPacket p;
  p.conferences = {TestConference{0, "MAIN"}, TestConference{5, "POLLS", false}};
  TestMessage spaces = message(0x2020, "Spaces");
  spaces.indexConference = 0;
  TestMessage poll = message(5, "A poll");
  poll.indexed = false;
  TestMessage unlisted = message(9, "Unlisted");
  unlisted.indexed = false;
  p.messages = {message(0, "Good"), spaces, poll, unlisted, message(0, "After")};
  runImport({packet(p)});
  EXPECT_EQ(notices(), std::vector<Notice>{summary(1, 4)});
  ASSERT_EQ(messages(1).size(), 3u);
  EXPECT_EQ(messages(1)[1].message.conference, 0);
  ASSERT_EQ(messages(2).size(), 1u);
  EXPECT_EQ(messages(2)[0].subject(), "A poll");
}

// A vote record has a message's header and one block; no index points to
// it, and its conference may have no index file at all.
TEST_F(ImportTest, AVoteRecordIsNoMessageAndMakesNoConference) {
  TestPacket p;
  p.conferences = {TestConference{0, "MAIN"}, TestConference{5, "POLLS", false}};
  TestMessage vote = message(5, "", "");
  vote.status = 'V';
  vote.indexed = false;
  p.messages = {message(0, "Before"), vote, message(0, "After")};
  runImport({packet(p)});
  EXPECT_EQ(notices(), std::vector<Notice>{summary(1, 2)});
  ASSERT_EQ(store->conferences().size(), 1u);
  EXPECT_EQ(store->conferences()[0].name, "MAIN");
  EXPECT_EQ(messages(1).size(), 2u);
}

TEST_F(ImportTest, ConferenceNumbersPastTwoFiftyFiveAndLowerCaseMembers) {
  TestPacket p;
  p.lowerCaseNames = true;
  p.conferences = {TestConference{4017, "Local [en] General Discussion"}};
  p.messages = {message(4017, "Far away")};
  runImport({packet(p)});
  EXPECT_EQ(notices(), std::vector<Notice>{summary(1, 1)});
  std::vector<Stored> stored = messages(1);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].message.conference, 4017);
  const auto conference = store->conference(1);
  ASSERT_TRUE(conference);
  EXPECT_EQ(conference->name, "Local [en] General Discussion");
  EXPECT_EQ(conference->boardConference, 4017);
}

// A bad block count is reported once per packet; the next indexed header
// is read, and the rest of the packet goes in.
TEST_F(ImportTest, BadBlockCountsAreReportedOnceAndSkipped) {
  struct Case {
    const char* name;
    std::function<void(std::string& block)> spoil;
    const char* why;
  };
  auto count = [](const char* six) {
    return [six](std::string& block) { block.replace(116, 6, six); };
  };
  const Case cases[] = {
      {"zero", count("0     "), "has no block count"},
      {"not a number", count("ab    "), "has no block count"},
      {"past the end", count("99    "), "runs past the end of the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    term->waits.clear();
    freshStore();
    TestPacket p;
    p.messages = {message(0, "Bad one"), message(0, "Good"), message(0, "Bad two"), message(0, "Last")};
    const std::vector<long> blocks = mstest::headerBlocks(p);
    runImport({packetWith(packets, p, [&](auto& files) {
      std::string& dat = member(files, "MESSAGES.DAT");
      for (long b : {blocks[0], blocks[2]}) {
        std::string header = dat.substr(size_t(b - 1) * 128, 128);
        c.spoil(header);
        dat.replace(size_t(b - 1) * 128, 128, header);
      }
    })});
    EXPECT_EQ(notices(), (std::vector<Notice>{{"Message at block 2", c.why, "Other such messages are skipped"},
                                              summary(1, 2)}));
    std::vector<Stored> stored = messages(1);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].subject(), "Good");
    EXPECT_EQ(stored[1].subject(), "Last");
  }
}

TEST_F(ImportTest, AShortLastBlockStoresWhatWasReadAndSaysSo) {
  TestPacket p;
  p.messages = {message(0, "Whole"), message(0, "Cut short", "first line\nsecond")};
  runImport({packetWith(packets, p, [](auto& files) {
    std::string& dat = member(files, "MESSAGES.DAT");
    dat.resize(dat.size() - 100);
  })});
  EXPECT_EQ(notices(), (std::vector<Notice>{{"The last block of MESSAGES.DAT is short:",
                                             "its message was stored as far", "as it goes"},
                                            summary(1, 2)}));
  std::vector<Stored> stored = messages(1);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].lines, (std::vector<std::string>{"first line", "second"}));
}

TEST_F(ImportTest, AHeaderOnlyMessageIsStoredWithoutText) {
  TestPacket p;
  TestMessage empty = message(0, "Header only", "");
  empty.blockCountOverride = 1;
  p.messages = {empty, message(0, "With text")};
  runImport({packet(p)});
  EXPECT_EQ(notices(), std::vector<Notice>{summary(1, 2)});
  std::vector<Stored> stored = messages(1);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].subject(), "Header only");
  EXPECT_TRUE(stored[0].lines.empty());
  EXPECT_EQ(stored[1].lines, std::vector<std::string>{"text"});
}

// The disk fills in the middle of a batch: one notice, the run ends there
// (the next packet is not read), what was committed is counted and stays.
TEST_F(ImportTest, AFullDiskStopsTheRunWithTrueCounts) {
  TestPacket p;
  for (int i = 1; i <= 10; ++i) p.messages.push_back(message(0, "Message " + std::to_string(i)));
  const std::string first = packet(p, "A.QWK"), second = packet(p, "B.QWK");
  store->saveSettings(options);
  // The settings, the board, the board's files and the conference take
  // the first writes.
  ms::host::faultAfter(16, ms::host::Fault::Write);
  runImport({first, second});
  ms::host::faultAfter(0, ms::host::Fault::Write);
  const std::vector<Notice> shown = notices();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].line1, "Failed to add record to database");
  EXPECT_NE(shown[0].line2.find("The disk is full"), std::string::npos) << shown[0].line2;
  EXPECT_EQ(shown[0].line3, "The import stops here");
  const size_t kept = messages(1).size();
  EXPECT_GT(kept, 0u);
  EXPECT_LT(kept, 10u);
  EXPECT_EQ(shown[1], summary(0, int(kept), 2));
  EXPECT_EQ(store->conference(1)->total, long(kept));
  EXPECT_FALSE(workDirExists());
}

// Each conference is written on a thread of its own; wherever the disk
// fills, one notice ends every writer and the counts are what the files hold.
TEST_F(ImportTest, AFullDiskAmongSeveralConferencesStopsEveryWriterWithTrueCounts) {
  TestPacket p;
  p.conferences = {{0, "MAIN", true}, {1, "TECH", true}, {2, "CHAT", true}};
  for (int i = 1; i <= 30; ++i) p.messages.push_back(message(i % 3, "Message " + std::to_string(i)));
  for (int writes : {12, 20, 28}) {
    SCOPED_TRACE(writes);
    freshStore();
    store->saveSettings(options);
    term->waits.clear();
    ms::host::faultAfter(writes, ms::host::Fault::Write);
    runImport({packet(p)});
    ms::host::faultAfter(0, ms::host::Fault::Write);
    const std::vector<Notice> shown = notices();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].line1, "Failed to add record to database");
    EXPECT_NE(shown[0].line2.find("The disk is full"), std::string::npos) << shown[0].line2;
    size_t kept = 0;
    for (const ms::store::Conference& c : store->conferences()) {
      EXPECT_EQ(c.total, long(messages(c.number).size())) << c.name;
      kept += messages(c.number).size();
    }
    EXPECT_LT(kept, 30u);
    // A batch whose commit failed was counted, then lost: the summary says so.
    Notice expected = summary(0, int(kept), 1);
    if (totals.lost > 0) expected.line3 = std::to_string(totals.lost) + " counted were not kept";
    EXPECT_EQ(shown[1], expected);
    EXPECT_LE(kept + size_t(totals.lost), 30u);
  }
}

// The unpacked packet fills the disk: from the `full`-th write on every
// write fails while WORK$DIR stands (or, `forGood`, until the test frees it).
class FullDiskTest : public ImportTest {
 protected:
  static constexpr int Messages = ms::import::CommitEvery + 500;

  void SetUp() override {
    ImportTest::SetUp();
    for (int i = 1; i <= Messages; ++i) big.messages.push_back(message(0, "Message " + std::to_string(i)));
  }
  void TearDown() override {
    ms::host::faultWhile(ms::host::Fault::Write, {});
    ImportTest::TearDown();
  }
  // Imports the big packet as the disk fills; the notices shown.
  std::vector<Notice> importOnAFullDisk(bool forGood, bool inBatches = true) {
    // With duplicates skipped the new file takes the packet in batches of
    // CommitEvery; without, in one, its keys built at the end.
    options.skipDuplicates = inBatches;
    store->saveSettings(options);
    // Past the first batch's commit, short of the second's.
    constexpr int Full = ms::import::CommitEvery + 100;
    ms::host::faultWhile(ms::host::Fault::Write, [this, forGood] {
      return ++writes >= Full && (forGood || workDirExists());
    });
    runImport({packet(big)});
    return notices();
  }
  // Every conference's count is the rows in its file.
  void expectTrueCounts() {
    for (const ms::store::Conference& c : store->conferences())
      EXPECT_EQ(c.total, long(messages(c.number).size())) << c.name;
  }
  // The screen while the notice of the failure was up.
  const ms::Grid* failureShown() const {
    for (const ms::Grid& g : term->waits)
      for (int r = 1; r <= g.rows(); ++r)
        if (g.rowText(r).find("Failed to add record to database") != std::string::npos) return &g;
    return nullptr;
  }

  TestPacket big;
  std::atomic<int> writes{0};
};

TEST_F(FullDiskTest, TheCountsAreTakenOnceTheWorkDirectoryIsGone) {
  const std::vector<Notice> shown = importOnAFullDisk(false);
  ASSERT_EQ(shown.size(), 2u) << ::testing::PrintToString(shown);
  EXPECT_EQ(shown[0].line1, "Failed to add record to database");
  ASSERT_EQ(messages(1).size(), size_t(ms::import::CommitEvery));
  expectTrueCounts();
  EXPECT_EQ(store->conferences().at(0).total, ms::import::CommitEvery);
  // The counter came down to what was kept before the notice went up, and
  // the summary tells of the messages it had counted beyond.
  const ms::Grid* atFailure = failureShown();
  ASSERT_TRUE(atFailure);
  EXPECT_EQ(ms::text::trim(atFailure->rowText(21).substr(37, 10)), std::to_string(ms::import::CommitEvery));
  EXPECT_GT(totals.lost, 0);
  Notice expected = summary(0, ms::import::CommitEvery, 1);
  expected.line3 = std::to_string(totals.lost) + " counted were not kept";
  EXPECT_EQ(shown[1], expected);
}

TEST_F(FullDiskTest, ANewFileFilledInOneBatchKeepsNothingAndOpensClean) {
  const std::vector<Notice> shown = importOnAFullDisk(false, false);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0].line1, "Failed to add record to database");
  EXPECT_TRUE(messages(1).empty());
  expectTrueCounts();
  ms::host::faultWhile(ms::host::Fault::Write, {});
  store.emplace(startDirSlash, mstest::openOrCreate);
  EXPECT_TRUE(store->messages(1)) << "the file opens, its keys whole";
  EXPECT_TRUE(messages(1).empty());
}

TEST_F(FullDiskTest, CountsThatCannotBeKeptAreTakenAtTheNextStart) {
  const std::vector<Notice> shown = importOnAFullDisk(true);
  ASSERT_EQ(shown.size(), 3u) << ::testing::PrintToString(shown);
  EXPECT_EQ(shown[1].line1, "The conference counts could not be kept:");
  EXPECT_NE(shown[1].line2.find("The disk is full"), std::string::npos) << shown[1].line2;
  EXPECT_EQ(shown[1].line3, "They are counted again at the next start");
  EXPECT_EQ(store->conferences().at(0).total, 0);
  // The disk freed, the program starts again.
  ms::host::faultWhile(ms::host::Fault::Write, {});
  store.emplace(startDirSlash, mstest::openOrCreate);
  term->waits.clear();
  recountConferences(*store);
  EXPECT_TRUE(notices().empty());
  EXPECT_EQ(messages(1).size(), size_t(ms::import::CommitEvery));
  expectTrueCounts();
  // The mark is gone with the recount: a later start counts nothing.
  EXPECT_TRUE(static_cast<bool>(store->recountMarked()));
}

// A decompression that failed and left nothing to read is told once, with
// the decompressor's reason (a disk too full for the packet with its
// figures); one that left the packet's files asks whether to read them.
TEST_F(ImportTest, AFailedDecompressionIsToldOnceWithItsCause) {
  const std::string broken = packets + "/BROKEN.QWK";
  mstest::writeFile(broken, "not an archive");
  auto failed = [](const std::string& cause) {
    return Notice{"Failed to decompress the QWK file", cause, "QWK file will not be processed"};
  };
  runImport({broken, packet(mstest::TestPacket{})});
  EXPECT_EQ(notices(), (std::vector<Notice>{failed("Unrecognized archive format"), summary(1, 0, 1)}));
  EXPECT_FALSE(workDirExists());

  // Options for the bundled decompressor run it into WORK$DIR.
  term = &mstest::installRecordingTerminal();  // no keys left from the last run
  options.unzipParameters = "--max-bytes=99999999";
  setenv("MAILSIFT_UNPACK_MARGIN", "1000000000000000", 1);
  runImport({packet(mstest::TestPacket{})});
  unsetenv("MAILSIFT_UNPACK_MARGIN");
  ASSERT_EQ(notices().size(), 2u);
  const Notice full = notices()[0];
  EXPECT_EQ(full, failed(full.line2));
  EXPECT_TRUE(full.line2.starts_with("unpacking stopped: needs 1.1 PB, ")) << full.line2;
  EXPECT_TRUE(full.line2.ends_with(" free")) << full.line2;

  // A decompressor that unpacks the packet and then fails.
  const std::string halfway = dir / "halfway";
  mstest::writeFile(halfway, "#!/bin/sh\n\"$MAILSIFT_TOOLS/pkunzip\" \"$@\"; echo 'halfway: CRC error' >&2; exit 1\n");
  fs::permissions(halfway, fs::perms::owner_all);
  options.unzipProgram = halfway;
  mstest::TestPacket p;
  p.messages = {message(0, "Kept")};
  const Notice question{"Failed to decompress the QWK file", "The program can continue at your own risk",
                        "Please press ESCAPE to abort"};
  const struct {
    int key;
    Notice summary;
  } answers[] = {{ms::KeyEsc, summary(0, 0, 1)}, {ms::KeyEnter, summary(1, 1)}};
  for (const auto& a : answers) {
    term = &mstest::installRecordingTerminal();
    runImport({packet(p)}, {a.key});
    EXPECT_EQ(notices(), (std::vector<Notice>{question, a.summary}));
    EXPECT_FALSE(workDirExists());
  }
}

TEST_F(ImportTest, AWorkDirectoryThatCannotBeEnteredEndsTheRun) {
  options.unzipParameters = "--max-bytes=99999999";  // unpacked into WORK$DIR
  ms::host::faultAfter(1, ms::host::Fault::MakeDirectory);
  runImport({packet(mstest::TestPacket{})});
  EXPECT_EQ(notices(), (std::vector<Notice>{{"Failed to Change Directory to", workDir.substr(0, 45),
                                             "Program aborted!"},
                                            summary(0, 0, 1)}));
}

// Whatever stands at WORK$DIR is removed as itself; what a link there
// points to is never emptied, entered or removed.
TEST_F(ImportTest, WhatStandsAsTheWorkDirectoryIsReplacedWithoutFollowingLinks) {
  const std::string outside = dir / "outside";
  const std::string work = dir / "work$dir";
  struct Case {
    const char* what;
    void (*plant)(const std::string& work, const std::string& outside);
  } cases[] = {
      {"a link to a folder", [](const std::string& w, const std::string& o) { fs::create_directory_symlink(o, w); }},
      {"a dangling link", [](const std::string& w, const std::string& o) { fs::create_symlink(o + "/none", w); }},
      {"a file", [](const std::string& w, const std::string&) { mstest::writeFile(w, "in the way"); }},
      {"a folder holding a link",
       [](const std::string& w, const std::string& o) {
         fs::create_directories(w + "/sub");
         fs::create_directory_symlink(o, w + "/linked");
         fs::create_directory_symlink(o, w + "/sub/linked");
         fs::create_symlink(o + "/kept.txt", w + "/kept.txt");
       }},
  };
  for (const Case& c : cases) {
    fs::create_directory(outside);
    mstest::writeFile(outside + "/kept.txt", "not ours");
    c.plant(work, outside);
    term->waits.clear();
    TestPacket p;
    p.messages = {message(0, "Safe")};
    runImport({packet(p)});
    EXPECT_EQ(notices(), std::vector<Notice>{summary(1, 1)}) << c.what;
    EXPECT_EQ(mstest::readFile(outside + "/kept.txt"), "not ours") << c.what;
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1) << c.what;
    EXPECT_FALSE(fs::exists(fs::symlink_status(work))) << c.what;
    fs::remove_all(outside);
  }
}

TEST_F(ImportTest, PacketsCannotWriteOutsideTheWorkDirectoryOrRunCommands) {
  TestPacket p;
  p.messages = {message(0, "Safe")};
  auto files = mstest::packetFiles(p);
  files.push_back({"../escaped", "x"});
  files.push_back({dir / "absolute", "x"});
  files.push_back({"sub/../../escaped2", "x"});
  files.push_back({".hidden", "left by the decompressor"});
  const std::string hostile = packets + "/a;touch pwned.qwk";
  mstest::writeZip(hostile, files);
  runImport({hostile});
  EXPECT_EQ(notices().back(), summary(1, 1));
  EXPECT_EQ(messages(1).size(), 1u);
  for (const char* name : {"escaped", "absolute", "escaped2", "pwned", "pwned.qwk"}) {
    EXPECT_FALSE(fs::exists(dir / name)) << name;
    EXPECT_FALSE(fs::exists(packets + "/" + name)) << name;
  }
  EXPECT_FALSE(workDirExists());
}

}  // namespace
}  // namespace importtest
