// The files a packet brings besides mail, found by the names CONTROL.DAT
// gives and by their own, in any case.
#include <gtest/gtest.h>

#include "packet/boardFiles.h"
#include "tests/support/packetBuilder.h"
#include "tests/support/tempDir.h"

namespace {

using namespace ms::packet;

// Writes a made-up packet into a temporary folder, reads CONTROL.DAT from it, and hands the
// folder's members and the control values to readBoardFiles, whose list is compared by kind, name,
// text and order. The control text must be read first, because its screen names decide which files
// count as screens. The second test feeds readControlFile a text directly and needs no folder.
TEST(BoardFiles, ScreensBulletinsAndNewFilesInTheirOrder) {
  mstest::TestPacket packet;  // CONTROL.DAT names HELLO, NEWS and GOODBYE
  packet.extraFiles = {{"newfiles.dat", "GAME.ZIP\r\n"},
                       {"blt-0.2", "second"},
                       {"BLT-0.1", "first\x1a padding after the end mark"},
                       {"hello.ans", "\x1b[1mHi"},
                       {"GOODBYE", "Bye"},
                       {"BLT-README", "not a bulletin: no extension"}};
  mstest::TempDir dir;
  mstest::writePacketFiles(packet, dir.path());
  FolderMembers members(dir.path());
  const ControlFile control = readControlFile(*readMember(members, "CONTROL.DAT"));
  EXPECT_EQ(control.screens[1], "NEWS");
  struct Expected {
    BoardFileKind kind;
    const char* name;
    const char* text;
  };
  // NEWS is named by CONTROL.DAT but has no file here, so it gives no entry, and HELLO is met by
  // hello.ans. The bulletins come back as 1 then 2 although the packet lists them the other way
  // round.
  const Expected expected[] = {{BoardFileKind::Welcome, "hello.ans", "\x1b[1mHi"},
                               {BoardFileKind::Goodbye, "GOODBYE", "Bye"},
                               {BoardFileKind::Bulletin, "BLT-0.1", "first"},
                               {BoardFileKind::Bulletin, "blt-0.2", "second"},
                               {BoardFileKind::NewFiles, "newfiles.dat", "GAME.ZIP\r\n"}};
  const std::vector<BoardFile> files = readBoardFiles(members, control);
  // Fatal, since the loop below indexes expected by the size of files.
  ASSERT_EQ(files.size(), std::size(expected));
  for (size_t n = 0; n < files.size(); ++n) {
    EXPECT_EQ(files[n].kind, expected[n].kind) << n;
    EXPECT_EQ(files[n].name, expected[n].name) << n;
    EXPECT_EQ(files[n].text, expected[n].text) << n;
  }
}

TEST(BoardFiles, AControlFileWithoutScreenLinesNamesNone) {
  // The text stops right after its one conference, 0 MAIN.
  const ControlFile control =
      readControlFile("Board\r\nTown\r\n555\r\nSysop\r\n1,BBS\r\n01-01-26,00:00:00\r\nME\r\n\r\n0\r\n0\r\n0\r\n0\r\nMAIN\r\n");
  ASSERT_EQ(control.error, FormatOk);
  for (const std::string& s : control.screens) EXPECT_EQ(s, "");
}

}  // namespace
