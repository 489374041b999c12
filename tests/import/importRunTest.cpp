// The import run: packets unpacked by the bundled decompressor, read into
// the data files, every problem reported as the notices say.
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/app.h"
#include "platform/records/fileError.h"
#include "platform/text/text.h"
#include "tests/import/importHarness.h"

namespace importtest {
namespace {

using mstest::TestConference;
using mstest::TestMessage;
using mstest::TestPacket;
using ms::text::clip;
using ms::text::view;

const Notice Summary(int files, int messages) {
  return {std::to_string(files) + " QWK files", std::to_string(messages) + " messages were imported", ""};
}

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

int recordCount(ms::RecordFile& file) {
  OpenDataFile(file);
  return static_cast<int>(file.records());
}

TEST_F(ImportTest, ImportsEveryConferenceIntoItsOwnFile) {
  runImport({packet(twoConferences())});
  EXPECT_EQ(notices(), std::vector<Notice>{Summary(1, 3)});
  EXPECT_TRUE(QWKFile.isOpen());  // on the last conference, for reading

  std::vector<Stored> main = messages(1);
  ASSERT_EQ(main.size(), 2u);
  const QwkRecord& r = main[0].record;
  EXPECT_EQ(main[0].subject(), "First");
  EXPECT_EQ(std::string(r.DATE, 6), "940102");
  EXPECT_EQ(int{r.TIME}, 30001);
  EXPECT_EQ(std::string(r.FROMKEY, 12), "A SENDER WIT");
  EXPECT_EQ(std::string(r.FROMREST, 13), "H A LONG NAME");
  EXPECT_EQ(clip(view(r.MSGTO)), "SOMEONE");
  EXPECT_EQ(r.NEWFLAG[0], '*');
  EXPECT_EQ(r.BBS, 1);
  EXPECT_EQ(r.CONFERENCE, 0);
  EXPECT_EQ(int{r.MSGNUM}, 0);
  EXPECT_EQ(main[0].lines, (std::vector<std::string>{"Hello", "world"}));
  EXPECT_EQ(main[1].subject(), "Second");

  std::vector<Stored> chat = messages(2);
  ASSERT_EQ(chat.size(), 1u);
  EXPECT_EQ(chat[0].record.CONFERENCE, 7);

  // The boards and conferences seen; the last conference is the current one.
  EXPECT_EQ(recordCount(BBSFile), 1);
  EXPECT_EQ(recordCount(CONFile), 2);
  EXPECT_EQ(CurConfNum, 2);
  EXPECT_EQ(std::string(ConfName, 13), "CHAT         ");
  EXPECT_EQ(std::string(HeadingText, 13), "         CHAT");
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
  ms::text::assign(OptUnzipPgm, "unzip");
  ms::text::assign(OptUnzipParam, "-o");
  runImport({packet(twoConferences())});
  EXPECT_EQ(notices(), std::vector<Notice>{Summary(1, 3)});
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
  EXPECT_EQ(notices(), std::vector<Notice>{Summary(3, 7)});
  EXPECT_EQ(messages(2).size(), 3u);  // CHAT, whatever its number in the packet
  EXPECT_EQ(messages(3).size(), 2u);  // NEW ONE got the next number
  std::vector<Stored> chat = messages(2);
  EXPECT_EQ(chat[0].record.BBS + chat[1].record.BBS + chat[2].record.BBS, 1 + 1 + 2);
  EXPECT_EQ(recordCount(BBSFile), 2);
  EXPECT_EQ(recordCount(CONFile), 3);
}

TEST_F(ImportTest, ALongMessageTakesSeveralRecordsWithTheSameHeader) {
  std::string text;
  for (int i = 1; i <= 201; ++i) text += "line " + std::to_string(i) + "\n";
  text.pop_back();
  TestPacket p;
  p.messages = {message(0, "Long one", text, "05-06-94")};
  runImport({packet(p)});
  EXPECT_EQ(notices(), std::vector<Notice>{Summary(1, 1)});  // one message, two records
  std::vector<Stored> stored = messages(1);
  ASSERT_EQ(stored.size(), 2u);
  for (const Stored& s : stored) {
    EXPECT_EQ(s.subject(), "Long one");
    EXPECT_EQ(std::string(s.record.DATE, 6), "940506");
    EXPECT_EQ(s.record.NEWFLAG[0], '*');
  }
  const Stored& first = stored[0].lines.size() == 200 ? stored[0] : stored[1];
  const Stored& second = &first == &stored[0] ? stored[1] : stored[0];
  EXPECT_EQ(first.lines.front(), "line 1");
  EXPECT_EQ(first.lines.back(), "line 200");
  EXPECT_EQ(second.lines, std::vector<std::string>{"line 201"});
}

TEST_F(ImportTest, OnlyTheNamedConferenceWhenNotAll) {
  OptAllConf = 0;
  ms::text::assign(ConfName, "CHAT");
  TestPacket p = twoConferences();
  p.conferences[1].name = "chat";  // names are upper-cased before the comparison
  runImport({packet(p, "A.QWK")});
  EXPECT_EQ(messages(1).size(), 1u);
  EXPECT_EQ(recordCount(CONFile), 1);

  // No conference of that name: read to the end, nothing imported, processed.
  ms::text::assign(ConfName, "chat");
  term->waits.clear();
  runImport({packet(p, "B.QWK")});
  EXPECT_EQ(notices(), std::vector<Notice>{Summary(1, 0)});
}

TEST_F(ImportTest, ControlFileErrorsSkipThePacketOrEndTheRun) {
  const std::string head = "Board\r\nCity\r\nPhone\r\nSysop\r\n";
  const std::string upTo11 = head + "0,BOARD\r\n6\r\n7\r\n8\r\n9\r\n10\r\n";
  struct Case {
    std::string control;
    int number;
    bool endsRun;
  };
  const Case cases[] = {
      {"", 10, false},
      {"Board\r\nCity\r\n", 11, false},
      {head + "12345\r\n", 12, false},
      {head + "12345,\r\n", 1, false},
      {head + "0,BOARD\r\n6\r\n7\r\n", 2, false},
      {upTo11 + "-1\r\n", 3, false},
      {upTo11 + "1\r\n0\r\nMAIN\r\n", 4, true},
      {upTo11 + "1\r\n0\r\nMAIN\r\n7\r\n", 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    term->waits.clear();
    const std::string badPath = packets + "/BAD.QWK";
    mstest::writeZip(badPath, {{"CONTROL.DAT", c.control}, {"MESSAGES.DAT", std::string(128, ' ')}});
    runImport({badPath, packet(twoConferences(), "GOOD.QWK")});
    const Notice formatError{(WorkDir + "/CONTROL.DAT").substr(0, 45),
                             "has invalid record format " + std::to_string(c.number),
                             "QWK file will not be processed"};
    EXPECT_EQ(notices(), (std::vector<Notice>{formatError, c.endsRun ? Summary(0, 0) : Summary(1, 3)}));
  }
}

}  // namespace
}  // namespace importtest
