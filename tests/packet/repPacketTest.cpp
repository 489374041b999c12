// Reply packets, read back through the tests' own reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "packet/qwkHeader.h"
#include "packet/repPacket.h"
#include "platform/text/text.h"
#include "tests/support/repReader.h"
#include "tests/support/tempDir.h"

namespace {

using namespace ms::packet;
using mstest::parseRepMessages;
using mstest::RepMessage;
using mstest::RepMessages;

// Builds reply messages with buildReplyMessages, reads the bytes back with the tests' own parser,
// and packs them into a .rep archive with writeReplyPacket. Tests that need a message start from
// the one made here and change the fields they are about. The bytes are 128-byte blocks: the first
// holds the board's id, and after it a header and its text blocks follow for one message after
// another. For the archive, the tests look at the returned result and at the folder itself, so
// leftovers and damage to other files show.
OutgoingMessage reply() {
  OutgoingMessage m;
  m.conference = 4017;
  m.year = 1994;
  m.month = 3;
  m.day = 25;
  m.hour = 9;
  m.minute = 5;
  m.to = "ROBERT SMITH";
  m.from = "JANE DOE";
  m.subject = "Re: Hello";
  m.replyTo = 1200;
  m.lines = {"Hi Robert,", "", "Thanks."};
  return m;
}

// For bytes meant to hold exactly one message. Its checks aren't fatal, so an empty result is
// replaced by an empty RepMessage instead of being indexed past its end.
RepMessage only(const std::string& msg) {
  const RepMessages parsed = parseRepMessages(msg);
  EXPECT_TRUE(parsed.wellFormed);
  EXPECT_EQ(parsed.messages.size(), 1u);
  return parsed.messages.empty() ? RepMessage{} : parsed.messages[0];
}

TEST(ReplyMessages, HeaderFieldsAtTheirOffsets) {
  const std::string msg = buildReplyMessages("TESTBBS", {reply()});
  const RepMessages parsed = parseRepMessages(msg);
  ASSERT_TRUE(parsed.wellFormed);
  // 7 letters and 121 blanks fill the first block of 128.
  EXPECT_EQ(parsed.firstBlock, "TESTBBS" + std::string(121, ' '));
  // Fatal, as messages[0] is read next.
  ASSERT_EQ(parsed.messages.size(), 1u);
  const mstest::RepHeader& h = parsed.messages[0].header;
  EXPECT_EQ(h.status, ' ');
  // In a reply the number field holds the conference as text, besides the binary value checked
  // below.
  EXPECT_EQ(h.number, "4017   ");
  EXPECT_EQ(h.date, "03-25-94");
  EXPECT_EQ(h.time, "09:05");
  EXPECT_EQ(h.to, "ROBERT SMITH             ");
  EXPECT_EQ(h.from, "JANE DOE                 ");
  EXPECT_EQ(h.subject, "Re: Hello                ");
  EXPECT_EQ(h.password, std::string(12, ' '));
  EXPECT_EQ(h.reference, "1200    ");
  // The count takes in the header block: 1 + 1 block of text.
  EXPECT_EQ(h.blocks, "2     ");
  EXPECT_EQ(h.active, 0xE1);
  EXPECT_EQ(h.conference, 4017);
  // The explicit length is needed, or the string would end at its first NUL.
  EXPECT_EQ(h.tail, std::string("\0\0 ", 3));

  // The packet reader takes the same header for what was meant.
  const PacketHeader back = parseHeader(std::string_view(msg).substr(128, 128));
  EXPECT_EQ(back.year, 1994);
  EXPECT_EQ(back.month, 3);
  EXPECT_EQ(back.day, 25);
  EXPECT_EQ(back.replyTo, 1200);
  EXPECT_EQ(back.blocks, 2);
  EXPECT_EQ(back.conference, 4017);
}

TEST(ReplyMessages, PrivateStatusAndNoReference) {
  OutgoingMessage m = reply();
  m.isPrivate = true;
  // A replyTo of 0 means no reference, and the field is then left blank rather than holding a 0.
  m.replyTo = 0;
  m.conference = 7;
  const mstest::RepHeader h = only(buildReplyMessages("TESTBBS", {m})).header;
  EXPECT_EQ(h.status, '+');
  EXPECT_EQ(h.number, "7      ");
  EXPECT_EQ(h.reference, std::string(8, ' '));
  EXPECT_EQ(h.conference, 7);
}

TEST(ReplyMessages, TextLinesBlocksAndPadding) {
  struct Case {
    std::vector<std::string> lines;
    size_t textBlocks;
  };
  const std::string a63(63, 'a'), b64(64, 'b');
  const Case cases[] = {
      {{"Hi Robert,", "", "Thanks."}, 1},
      {{a63, a63}, 1},        // 128 bytes with their line ends: one full block
      {{a63, b64}, 2},        // one byte more
      {{}, 1},                // an empty message still has a text block
  };
  for (const Case& c : cases) {
    OutgoingMessage m = reply();
    m.lines = c.lines;
    const RepMessage r = only(buildReplyMessages("TESTBBS", {m}));
    EXPECT_EQ(r.textBlocks, c.textBlocks) << c.lines.size();
    // The 1 added is the header block, and pad brings the number to the field's 6 characters.
    EXPECT_EQ(r.header.blocks, ms::text::pad(std::to_string(c.textBlocks + 1), 6));
    // An empty message comes back as one empty line, not as none.
    EXPECT_EQ(r.lines, c.lines.empty() ? std::vector<std::string>{""} : c.lines);
    // npos means that nothing but blanks follows the text. It also holds with no padding at all,
    // as for the block filled to 128.
    EXPECT_EQ(r.padding.find_first_not_of(' '), std::string::npos);
  }
}

TEST(ReplyMessages, LongLinesWrapAtASpace) {
  OutgoingMessage m = reply();
  // The limit is 79: "word ", the 69 x's and " tail" make 5 + 69 + 5 = 79 and stay on one line.
  // The run of z's has no space to break at and is cut at the limit, 100 = 79 + 21.
  const std::string words = "word " + std::string(69, 'x') + " tail of the line";  // 91 characters
  m.lines = {words, std::string(100, 'z')};
  const RepMessage r = only(buildReplyMessages("TESTBBS", {m}));
  EXPECT_EQ(r.lines, (std::vector<std::string>{"word " + std::string(69, 'x') + " tail", "of the line",
                                               std::string(79, 'z'), std::string(21, 'z')}));
}

TEST(ReplyMessages, LongValuesGoAsExtendedLines) {
  OutgoingMessage m = reply();
  // Both values are longer than the 25 characters of a header field: the subject has 40 and the
  // name 29.
  const std::string subject40 = "A subject of forty characters, give or t";
  const std::string to30 = "Somebody With A Long Name Too";
  m.subject = subject40;
  m.to = to30;
  m.lines = {"Body"};
  const RepMessage r = only(buildReplyMessages("TESTBBS", {m}));
  // The header holds the first 25 characters, and the full value goes into the text.
  EXPECT_EQ(r.header.subject, subject40.substr(0, 25));
  EXPECT_EQ(r.header.to, to30.substr(0, 25));
  EXPECT_EQ(r.header.from, "JANE DOE                 ");
  // From fits the header, so it gets no line. The order is To before Subject, and a blank line
  // parts them from the body.
  EXPECT_EQ(r.lines, (std::vector<std::string>{"To: " + to30, "Subject: " + subject40, "", "Body"}));

  // Exactly 25 characters fit the header and need no line.
  m.subject = subject40.substr(0, 25);
  m.to = "ALL";
  // With nothing too long, the text starts at the body, without the parting blank line.
  EXPECT_EQ(only(buildReplyMessages("TESTBBS", {m})).lines, std::vector<std::string>{"Body"});
}

TEST(ReplyMessages, SeveralMessagesFollowOneAnother) {
  OutgoingMessage second = reply();
  // 5 lines of 60 characters, each with its line end, are 305 bytes: more than two blocks (256),
  // so 3.
  second.lines.assign(5, std::string(60, 'q'));
  second.conference = 1;
  // The longer message stands in the middle, so the third is found only if the second's block
  // count is right.
  const RepMessages parsed = parseRepMessages(buildReplyMessages("BBS", {reply(), second, reply()}));
  ASSERT_TRUE(parsed.wellFormed);
  ASSERT_EQ(parsed.messages.size(), 3u);
  EXPECT_EQ(parsed.messages[1].textBlocks, 3u);
  EXPECT_EQ(parsed.messages[1].header.number, "1      ");
  EXPECT_EQ(parsed.messages[2].lines, reply().lines);
  // An empty list of messages is accepted and gives none back.
  EXPECT_EQ(parseRepMessages(buildReplyMessages("BBS", {})).messages.size(), 0u);
}

TEST(BoardId, LettersDigitsDashAndUnderscoreUpToEight) {
  // Eight characters is the longest id accepted. The id becomes a file name, so the refused ones
  // below include path separators and dots.
  for (const char* id : {"A", "TESTBBS", "my-bbs_1", "12345678"}) EXPECT_TRUE(validBoardId(id)) << id;
  for (const char* id : {"", "123456789", "../x", "a/b", "a.b", "two words", "caf\x82", "a\\b"})
    EXPECT_FALSE(validBoardId(id)) << id;
}

// A set, so the order in which the directory is listed doesn't matter, and a leftover file makes
// the comparison fail.
std::set<std::string> folderNames(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

TEST(WriteReplyPacket, ZipHoldingOnlyTheUpperCaseMsg) {
  mstest::TempDir dir;
  const std::string msg = buildReplyMessages("TestBBS", {reply()});
  const ExportResult r = writeReplyPacket(dir.path(), "TestBBS", msg, false);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.failure, ExportFailure::None);
  // The archive's name is lower case and its member's name upper case, though the id was given as
  // TestBBS.
  EXPECT_EQ(r.path, dir / "testbbs.rep");
  EXPECT_EQ(folderNames(dir.path()), std::set<std::string>{"testbbs.rep"});  // no temporary left
  const auto members = mstest::readArchiveMembers(r.path);
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0].name, "TESTBBS.MSG");
  EXPECT_EQ(members[0].bytes, msg);
  // The zip ends with its end record (no comment, no padding after it).
  const std::string zip = mstest::readFile(r.path);
  // Fatal, since size() - 22 would wrap for a shorter file.
  ASSERT_GE(zip.size(), 22u);
  EXPECT_EQ(zip.substr(zip.size() - 22, 4), "PK\x05\x06");
}

TEST(WriteReplyPacket, AnExistingPacketIsReplacedOnlyWhenAsked) {
  mstest::TempDir dir;
  // Upper case, while the packet itself is written as testbbs.rep: a file that differs only in
  // case still counts as existing.
  mstest::writeFile(dir / "TESTBBS.REP", "old packet");
  const std::string msg = buildReplyMessages("TESTBBS", {reply()});

  ExportResult r = writeReplyPacket(dir.path(), "TESTBBS", msg, false);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failure, ExportFailure::Exists);
  // path gives the file that is in the way, in its own case, not the name that would have been
  // written.
  EXPECT_EQ(r.path, dir / "TESTBBS.REP");
  EXPECT_EQ(folderNames(dir.path()), std::set<std::string>{"TESTBBS.REP"});
  EXPECT_EQ(mstest::readFile(dir / "TESTBBS.REP"), "old packet");

  r = writeReplyPacket(dir.path(), "TESTBBS", msg, true);
  ASSERT_TRUE(r.ok) << r.error;
  // The old upper-case file has to go as well; otherwise two packets for one board would lie side
  // by side.
  EXPECT_EQ(folderNames(dir.path()), std::set<std::string>{"testbbs.rep"});
  EXPECT_EQ(mstest::readArchiveMembers(r.path).at(0).bytes, msg);
}

TEST(WriteReplyPacket, FailuresLeaveTheFolderAsItWas) {
  mstest::TempDir dir;
  mstest::writeFile(dir / "notes.txt", "mine");
  std::filesystem::create_directory(dir / "testbbs.rep");  // in the way of the rename
  struct Case {
    std::string folder, bbsId;
    bool overwrite;
    ExportFailure failure;
  };
  // overwrite is set in these cases, so Exists can't come up in place of the failure meant.
  const Case cases[] = {
      {dir.path(), "TESTBBS", true, ExportFailure::WriteFailed},
      {dir.path(), "../TESTBBS", true, ExportFailure::BadBoardId},
      {dir.path(), "", true, ExportFailure::BadBoardId},
      {dir / "missing", "TESTBBS", true, ExportFailure::NoFolder},
      {dir / "notes.txt", "TESTBBS", true, ExportFailure::NoFolder},
      {"/proc", "TESTBBS", true, ExportFailure::WriteFailed},  // unwritable even for root
  };
  for (const Case& c : cases) {
    // The cases share one folder, so anything left behind by one would also fail the checks of
    // those after it.
    const ExportResult r = writeReplyPacket(c.folder, c.bbsId, "bytes", c.overwrite);
    EXPECT_FALSE(r.ok) << c.folder << " " << c.bbsId;
    EXPECT_EQ(r.failure, c.failure) << c.folder << " " << c.bbsId;
    EXPECT_FALSE(r.error.empty()) << c.folder << " " << c.bbsId;
    EXPECT_EQ(folderNames(dir.path()), (std::set<std::string>{"notes.txt", "testbbs.rep"})) << c.folder;
    EXPECT_TRUE(std::filesystem::is_empty(dir / "testbbs.rep"));
    EXPECT_EQ(mstest::readFile(dir / "notes.txt"), "mine");
  }
  EXPECT_FALSE(std::filesystem::exists("/proc/testbbs.rep"));
}

}  // namespace
