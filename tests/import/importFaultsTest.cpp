// Packets that are not as they should be: the run reports what the notices
// say and goes on with the next message, conference or packet.
#include <filesystem>

#include "app/app.h"
#include "platform/host/host.h"
#include "platform/screen/keys.h"
#include "platform/text/text.h"
#include "tests/import/importHarness.h"

namespace importtest {
namespace {

namespace fs = std::filesystem;
using mstest::TestConference;
using mstest::TestMessage;
using mstest::TestPacket;

Notice summary(int files, int messages) {
  return {std::to_string(files) + " QWK files", std::to_string(messages) + " messages were imported", ""};
}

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

TEST_F(ImportTest, AnIndexEntryOfZeroIsAHeaderReadFailure) {
  TestPacket p;
  p.conferences = {TestConference{0, "MAIN"}, TestConference{1, "NEXT"}};
  p.messages = {message(0, "Lost"), message(1, "Kept")};
  runImport({packetWith(packets, p, [](auto& files) {
    member(files, "000.NDX") = std::string("\x00\x00\x00\x00\x00", 5);
    member(files, "000.NDX")[0] = 1;  // a mantissa, but an MBF zero exponent
  })});
  EXPECT_EQ(notices(), (std::vector<Notice>{
                           {"Failed to read Message Header -127", "Error 33: Record Not Available",
                            "QWK file will not be processed"},
                           summary(1, 1)}));
  EXPECT_EQ(messages(2).size(), 1u);  // the run went on with the next conference
}

TEST_F(ImportTest, AHeaderOfAnotherConferenceIsAMismatch) {
  TestPacket p;
  p.conferences = {TestConference{0, "MAIN"}};
  TestMessage spaces = message(0x2020, "Spaces");
  spaces.indexConference = 0;
  p.messages = {message(0, "Good"), spaces, message(0, "Never read")};
  runImport({packet(p)});
  EXPECT_EQ(notices(), (std::vector<Notice>{{"Conference Number (0) does not match", "the packet (8224)",
                                             "QWK file will not be processed"},
                                            summary(1, 1)}));
  ASSERT_EQ(messages(1).size(), 1u);
}

TEST_F(ImportTest, MissingIndexesAndBlankEntriesEndAConferenceQuietly) {
  TestPacket p;
  p.conferences = {TestConference{0, "MAIN"}, TestConference{1, "NO INDEX", false}, TestConference{2, "LAST"}};
  p.messages = {message(0, "One"), message(0, "Behind the blank"), message(2, "Two")};
  runImport({packetWith(packets, p, [](auto& files) {
    std::string& ndx = member(files, "000.NDX");
    ndx.insert(5, std::string("  \0\0 ", 5));
  })});
  EXPECT_EQ(notices(), std::vector<Notice>{summary(1, 2)});
  // No CON record for the conference without an index: LAST is number 2.
  EXPECT_EQ(messages(1).size(), 1u);
  EXPECT_EQ(messages(2).size(), 1u);
  OpenDataFile(CONFile);
  EXPECT_EQ(CONFile.records(), 2);
}

TEST_F(ImportTest, ConferenceNumbersPastTwoFiftyFiveAndLowerCaseMembers) {
  TestPacket p;
  p.lowerCaseNames = true;
  p.conferences = {TestConference{4017, "Big number"}};
  p.messages = {message(4017, "Far away")};
  runImport({packet(p)});
  EXPECT_EQ(notices(), std::vector<Notice>{summary(1, 1)});
  std::vector<Stored> stored = messages(1);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].record.CONFERENCE, 4017 & 0xFF);
}

TEST_F(ImportTest, AnUnreadableTextBlockKeepsWhatWasRead) {
  TestPacket p;
  TestMessage cut = message(0, "Cut short", "first line\nsecond");
  cut.blockCountOverride = 4;  // claims three text blocks, one is there
  p.messages = {cut};
  runImport({packet(p)});
  EXPECT_EQ(notices(), (std::vector<Notice>{{"Failed to read Message 385", "Error 33: Record Not Available",
                                             "QWK file will not be processed"},
                                            summary(1, 1)}));
  std::vector<Stored> stored = messages(1);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].lines, (std::vector<std::string>{"first line", "second"}));
}

TEST_F(ImportTest, AHeaderOnlyMessageIsCountedButNotStored) {
  TestPacket p;
  TestMessage empty = message(0, "Header only", "");
  empty.blockCountOverride = 1;
  p.messages = {empty, message(0, "With text")};
  runImport({packet(p)});
  EXPECT_EQ(notices(), std::vector<Notice>{summary(1, 2)});
  ASSERT_EQ(messages(1).size(), 1u);
  EXPECT_EQ(messages(1)[0].subject(), "With text");
}

TEST_F(ImportTest, AFailedDecompressionAsksWhetherToGoOn) {
  const std::string broken = packets + "/BROKEN.QWK";
  mstest::writeFile(broken, "not an archive");
  const Notice question{"Failed to decompress the QWK file", "The program can continue at your own risk",
                        "Please press ESCAPE to abort"};
  // Abort: the next packet.
  runImport({broken, packet(mstest::TestPacket{})}, {ms::KeyEsc});
  EXPECT_EQ(notices(), (std::vector<Notice>{question, summary(1, 0)}));
  EXPECT_FALSE(workDirExists());

  // Proceed: the packet is read anyway, and its files are missing.
  term->waits.clear();
  runImport({broken}, {ms::KeyEnter});
  EXPECT_EQ(notices(), (std::vector<Notice>{question,
                                            {"Failed to open file", (WorkDir + "/MESSAGES.DAT").substr(0, 45),
                                             "QWK file will not be processed"},
                                            summary(0, 0)}));
  EXPECT_FALSE(workDirExists());
}

TEST_F(ImportTest, AWorkDirectoryThatCannotBeEnteredEndsTheRun) {
  ms::host::faultAfter(1, ms::host::Fault::MakeDirectory);
  runImport({packet(mstest::TestPacket{})});
  EXPECT_EQ(notices(), (std::vector<Notice>{{"Failed to Change Directory to", WorkDir.substr(0, 45),
                                             "Program aborted!"},
                                            summary(0, 0)}));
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
