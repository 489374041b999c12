// A board's identifier is kept whole; files of the version that kept its
// first 8 characters open with their boards and messages, and each such
// board takes its whole identifier from its next packet.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "import/packetImport.h"
#include "platform/records/fileError.h"
#include "platform/text/text.h"
#include "store/mailStore.h"
#include "tests/support/packetBuilder.h"
#include "tests/support/storeOpener.h"
#include "tests/support/tempDir.h"

namespace {

using ms::FieldType;
using ms::text::assign;

#pragma pack(push, 1)
// Writes a board file and a reply file in the older record layout, opens them through MailStore
// and follows what happens to the boards as packets come in. The layouts below describe the files
// to RecordFile, writeOldFiles fills and closes them, and importFrom makes a packet for a chosen
// identifier and tells which board it reached. One store serves the whole test, so each import
// starts from the boards the earlier ones left, and the order of the imports matters.
struct OldBbs {
  int32_t NUM;
  char ID[8];
  char NAME[25];
  char USERNAME[25];
};
// Packed to 418 bytes: five longs, the date, the time, two flags and three strings of 128. With
// normal alignment the compiler would round the size up to 420, and sizeof in the declaration
// would no longer be the record length on disk. The message text is no field here; it goes through
// a string of its own.
struct OldRep {
  int32_t NUM, BBS, CONFERENCE, BOARDCONF, REPLYTO;
  char SORTDATE[8];
  int32_t TIME;
  char PRIVATE[1];
  char SENT[1];
  char TO[128];
  char FROM[128];
  char SUBJECT[128];
};
#pragma pack(pop)

// Offsets are taken from the struct, so the two can't drift apart. The keys name fields by their
// position in the list: byid is {1}, the id.
const ms::FileDecl OldBbsDecl{"BBS", sizeof(OldBbs),
                              {{"num", FieldType::Long, offsetof(OldBbs, NUM), 4},
                               {"id", FieldType::String, offsetof(OldBbs, ID), 8},
                               {"name", FieldType::String, offsetof(OldBbs, NAME), 25},
                               {"username", FieldType::String, offsetof(OldBbs, USERNAME), 25}},
                              {{"key", {0}, false}, {"byid", {1}, false}},
                              0, true, true};

// The key byboard is {1, 0}: by board first, then by reply number within the board.
const ms::FileDecl OldRepDecl{"REP", sizeof(OldRep),
                              {{"num", FieldType::Long, offsetof(OldRep, NUM), 4},
                               {"bbs", FieldType::Long, offsetof(OldRep, BBS), 4},
                               {"conference", FieldType::Long, offsetof(OldRep, CONFERENCE), 4},
                               {"boardconf", FieldType::Long, offsetof(OldRep, BOARDCONF), 4},
                               {"replyto", FieldType::Long, offsetof(OldRep, REPLYTO), 4},
                               {"sortdate", FieldType::String, offsetof(OldRep, SORTDATE), 8},
                               {"time", FieldType::Long, offsetof(OldRep, TIME), 4},
                               {"private", FieldType::String, offsetof(OldRep, PRIVATE), 1},
                               {"sent", FieldType::String, offsetof(OldRep, SENT), 1},
                               {"to", FieldType::String, offsetof(OldRep, TO), 128},
                               {"from", FieldType::String, offsetof(OldRep, FROM), 128},
                               {"subject", FieldType::String, offsetof(OldRep, SUBJECT), 128}},
                              {{"key", {0}, false}, {"byboard", {1, 0}, false}},
                              1, true, true};

// Its first 8 characters, MYBOARD1, are all that the old board file holds of it, and the
// identifiers imported later share them.
const std::string LongId = "MYBOARD1-WITH-AN-IDENTIFIER-OF-40-CHARS.";

// Leaves two boards and two replies on disk. Both files are closed at the end, since the store
// opens the same names afterwards. A failed ASSERT returns from this function only, so the caller
// has to check for it.
void writeOldFiles(const std::string& folder) {
  OldBbs bbs{};
  const std::string bbsName = folder + "/qwk4bbs";
  ms::RecordFile boards(OldBbsDecl, &bbs, nullptr, bbsName.c_str());
  ASSERT_TRUE(mstest::openOrCreate(boards));
  // The first identifier fills all 8 characters of its field, as one cut short does; OTHER leaves
  // three over and is complete.
  for (auto [number, id] : {std::pair{1, LongId.substr(0, 8)}, std::pair{2, std::string("OTHER")}}) {
    bbs.NUM = number;
    assign(bbs.ID, id);
    assign(bbs.NAME, "Board " + id);
    assign(bbs.USERNAME, "JANE DOE");
    boards.add();
    ASSERT_EQ(ms::errorCode(), ms::ErrNone);
  }
  boards.close();

  OldRep rep;
  std::string text;
  const std::string repName = folder + "/qwk4rep";
  ms::RecordFile replies(OldRepDecl, &rep, &text, repName.c_str());
  ASSERT_TRUE(mstest::openOrCreate(replies));
  for (int number : {1, 2}) {
    // Strings are padded with blanks, so the fields not set below, SORTDATE and PRIVATE, read as
    // empty. Each number must then be set, even to 0: four blanks would read as 0x20202020.
    std::memset(&rep, ' ', sizeof rep);
    rep.NUM = number;
    rep.BBS = 1;
    rep.CONFERENCE = 1;
    rep.BOARDCONF = 7;
    rep.REPLYTO = 0;
    rep.TIME = 0;
    rep.SENT[0] = number == 1 ? 'S' : ' ';
    assign(rep.TO, "ALL");
    assign(rep.FROM, "JANE DOE");
    assign(rep.SUBJECT, "Number " + std::to_string(number));
    text = "Text";
    replies.add();
    ASSERT_EQ(ms::errorCode(), ms::ErrNone);
  }
  replies.close();
}

// Returns the number of the board GENERAL belongs to after the import, or 0 when there is no such
// conference. The name is the same in each packet, so the result shows which board the last packet
// was taken for.
long importFrom(ms::store::MailStore& store, const std::string& folder, const std::string& boardId) {
  mstest::TestPacket packet;
  packet.boardId = boardId;
  packet.conferences = {{7, "GENERAL"}};
  mstest::TestMessage m;
  m.conference = 7;
  packet.messages = {m};
  const std::string unpacked = folder + "/unpacked";
  // Starts from an empty folder, so no file of the packet before, written for another identifier,
  // is imported with this one.
  std::filesystem::remove_all(unpacked);
  std::filesystem::create_directory(unpacked);
  mstest::writePacketFiles(packet, unpacked);
  ms::import::ImportProgress quiet;
  EXPECT_EQ(ms::import::importUnpackedPacket(store, unpacked, {}, quiet).stored, 1) << boardId;
  const auto conference = store.findConference("GENERAL");
  return conference ? conference->board : 0;
}

TEST(BoardIdentifier, OldFilesOpenAndEachBoardTakesItsWholeIdentifierOnce) {
  mstest::TempDir dir;
  // Without this wrapper the test would go on with half-written files after a failed ASSERT in the
  // helper.
  ASSERT_NO_FATAL_FAILURE(writeOldFiles(dir.path()));
  ms::store::MailStore store(dir.path() + "/", mstest::openOrCreate);

  const auto boards = store.boards();
  ASSERT_EQ(boards.size(), 2u);
  // Opening alone can't restore the lost characters; the board keeps the 8 it has until a packet
  // brings the rest.
  EXPECT_EQ(boards[0].id, "MYBOARD1");
  EXPECT_EQ(boards[1].id, "OTHER");
  EXPECT_EQ(boards[1].userName, "JANE DOE");
  const auto replies = store.replies();
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_TRUE(replies[0].sent);  // sent by the old version: in no packet known
  EXPECT_EQ(replies[0].packet, "");
  EXPECT_FALSE(replies[1].sent);
  EXPECT_EQ(replies[1].subject, "Number 2");

  // The board cut short takes its whole identifier from its next packet ...
  EXPECT_EQ(importFrom(store, dir.path(), LongId), 1);
  // The identifier grew in place: the number is still 1, so what refers to board 1 stays with it.
  EXPECT_EQ(store.board(1)->id, LongId);
  // Now the whole identifier is found, and no second board is made.
  EXPECT_EQ(importFrom(store, dir.path(), LongId), 1);
  // ... and is not the board of another identifier that starts the same.
  EXPECT_EQ(importFrom(store, dir.path(), "MYBOARD1-ANOTHER-ONE"), 3);
  EXPECT_EQ(store.board(3)->id, "MYBOARD1-ANOTHER-ONE");
  // Board 1 has its whole identifier by now, so the bare 8 characters match neither it nor board 3
  // and make board 4.
  EXPECT_EQ(importFrom(store, dir.path(), "MYBOARD1"), 4);
  // Upper and lower case don't tell boards apart: this is still board 2, which takes over the
  // packet's spelling.
  EXPECT_EQ(importFrom(store, dir.path(), "other"), 2);
  EXPECT_EQ(store.board(2)->id, "other");
  // The two old boards and the two made here, 3 and 4.
  EXPECT_EQ(store.boards().size(), 4u);
}

}  // namespace
