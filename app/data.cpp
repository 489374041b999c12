/*
 * Defines the record buffers, the file objects tied to them and the program-wide globals. Each
 * declaration maps field names to byte offsets in a packed record and builds its keys from
 * positions in that field list; a record file then joins a declaration, a buffer and a name
 * variable. InitGlobals puts buffers, names and options in their starting state, so it has to run
 * before the files are used.
 */
#include "app/data.h"

#include <cstring>

using ms::FieldType;

namespace {

// Key parts count fields from 0, so {1} is id, while the key numbers in data.h count from 1, so
// BBS_BYID = 2 is the second key here. The field lengths must add up to the record: 1 + 8 + 25 =
// 34 bytes.
const ms::FileDecl BbsDecl{
    "BBS", sizeof(BbsRecord),
    {{"num", FieldType::Byte, offsetof(BbsRecord, NUM), 1},
     {"id", FieldType::String, offsetof(BbsRecord, ID), 8},
     {"name", FieldType::String, offsetof(BbsRecord, NAME), 25}},
    {{"key", {0}, false}, {"byid", {1}, false}},
    0, true, true};

const ms::FileDecl ConDecl{
    "CON", sizeof(ConRecord),
    {{"num", FieldType::Byte, offsetof(ConRecord, NUM), 1},
     {"name", FieldType::String, offsetof(ConRecord, NAME), 13}},
    {{"key", {0}, false}, {"byname", {1}, false}},
    0, true, true};

// The lengths add up to the 86 bytes of CfgRecord. The only key is sysid, which LoadConfig and
// SetDefaultConfig both set to 1, so they work on one and the same record.
const ms::FileDecl CfgDecl{
    "CFG", sizeof(CfgRecord),
    {{"sysid", FieldType::Byte, offsetof(CfgRecord, SYSID), 1},
     {"allconf", FieldType::Byte, offsetof(CfgRecord, ALLCONF), 1},
     {"confname", FieldType::String, offsetof(CfgRecord, CONFNAME), 13},
     {"confnum", FieldType::Byte, offsetof(CfgRecord, CONFNUM), 1},
     {"displaysequence", FieldType::Byte, offsetof(CfgRecord, DISPLAYSEQUENCE), 1},
     {"skipdup", FieldType::Byte, offsetof(CfgRecord, SKIPDUP), 1},
     {"unzippgm", FieldType::String, offsetof(CfgRecord, UNZIPPGM), 48},
     {"unzipparam", FieldType::String, offsetof(CfgRecord, UNZIPPARAM), 20}},
    {{"key", {0}, false}},
    0, true, true};

// Field 3 (fromkey) and 5 (tokey) are the sorted parts of the two names.
const ms::FileDecl QwkDecl{
    "QWK", sizeof(QwkRecord),
    {{"date", FieldType::String, offsetof(QwkRecord, DATE), 6},
     {"time", FieldType::Long, offsetof(QwkRecord, TIME), 4},
     {"subject", FieldType::String, offsetof(QwkRecord, SUBJECT), 25},
     {"fromkey", FieldType::String, offsetof(QwkRecord, FROMKEY), 12},
     {"fromrest", FieldType::String, offsetof(QwkRecord, FROMREST), 13},
     {"tokey", FieldType::String, offsetof(QwkRecord, TOKEY), 12},
     {"torest", FieldType::String, offsetof(QwkRecord, TOREST), 13},
     {"newflag", FieldType::String, offsetof(QwkRecord, NEWFLAG), 1},
     {"bbs", FieldType::Byte, offsetof(QwkRecord, BBS), 1},
     {"conference", FieldType::Byte, offsetof(QwkRecord, CONFERENCE), 1},
     {"msgnum", FieldType::Short, offsetof(QwkRecord, MSGNUM), 2}},
    {{"key", {2, 0}, true},
     {"bydate", {0}, true},
     {"bymsgfrom", {3, 0}, true},
     {"bymsgto", {5, 0}, true}},
    MemoSize, true, true};

}  // namespace

BbsRecord BBS;
ConRecord CON;
CfgRecord CFG;
QwkRecord QWK;
std::string QWK_MSG;
char ControlLine[80];
char MessagesBlock[128];
IndexRecord IndexEntry;

char BBSFileName[NameSize];
char CONFileName[NameSize];
char MessagesFileName[NameSize];
char IndexFileName[NameSize];
char CFGFileName[NameSize];
char ControlFileName[NameSize];
char QWKFileName[NameSize];

// Globals in one source file are constructed in the order they are defined, so the buffers, the
// memo string and the name variables must stay above the files that take their addresses.
ms::RecordFile BBSFile(BbsDecl, &BBS, nullptr, BBSFileName);
ms::RecordFile CONFile(ConDecl, &CON, nullptr, CONFileName);
ms::RecordFile CFGFile(CfgDecl, &CFG, nullptr, CFGFileName);
ms::RecordFile QWKFile(QwkDecl, &QWK, &QWK_MSG, QWKFileName);
ms::AsciiFile ControlFile(ControlLine, sizeof ControlLine, ControlFileName);
ms::DosFile MessagesFile(MessagesBlock, sizeof MessagesBlock, MessagesFileName);
ms::DosFile IndexFile(&IndexEntry, sizeof IndexEntry, IndexFileName);

MessageLinesGroup MessageLines;
// These are references into MessageLines, not copies: writing a line changes the group, and
// filling the group with spaces blanks all three lines.
char (&MessageLine1)[45] = MessageLines.MessageLine1;
char (&MessageLine2)[45] = MessageLines.MessageLine2;
char (&MessageLine3)[45] = MessageLines.MessageLine3;

// The three zeros are DisplaySequence, SkipDup and AllConf, in the order of the struct. Texts are
// padded with spaces to their full width and carry no NUL, because SetDefaultConfig copies them
// whole with memcpy.
const DefaultConfigGroup DefaultConfig{
    1, {'C', 'L', 'A', 'R', 'I', 'O', 'N', ' ', ' ', ' ', ' ', ' ', ' '}, 0, 0, 0,
    {'P', 'K', 'U', 'N', 'Z', 'I', 'P', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
     ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
     ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '},
    {'-', 'o', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
     ' ', ' ', ' ', ' '}};

uint8_t CurConfNum;
char ConfName[13];
uint8_t OptSkipDup;
uint8_t OptAllConf;
char HeadingText[13];
int16_t MessageCount;
char OptUnzipPgm[48];
char OptUnzipParam[20];

std::string StartDir;
std::string StartDirSlash;
std::string WorkDir;

MessageHeaderBlock MessageHeader;
ms::Queue<std::string> TagQueue;
uint8_t BrowseOrder;
int16_t ToneFrequency;
int16_t ToneDuration;

namespace {
// Pads with spaces to the field's full width, cuts longer text and adds no NUL. "CLARION" in a
// 13-byte field becomes 7 letters and 6 spaces.
template <size_t N>
void setText(char (&field)[N], const char* value) {
  size_t len = std::strlen(value);
  for (size_t i = 0; i < N; ++i) field[i] = i < len ? value[i] : ' ';
}
}  // namespace

void setFileName(char (&var)[NameSize], const std::string& value) {
  std::memset(var, 0, NameSize);
  // copy() adds no NUL of its own: the terminator comes from the memset above. At most 4095
  // characters are copied, so the last byte stays zero.
  value.copy(var, NameSize - 1);
}

void InitGlobals() {
  std::memset(&BBS, 0, sizeof BBS);
  setText(BBS.ID, "");
  setText(BBS.NAME, "");
  std::memset(&CON, 0, sizeof CON);
  setText(CON.NAME, "");
  std::memset(&CFG, 0, sizeof CFG);
  setText(CFG.CONFNAME, "");
  setText(CFG.UNZIPPGM, "");
  setText(CFG.UNZIPPARAM, "");
  // Mostly text, so it is filled with spaces first and the binary fields are zeroed after that.
  // Left as spaces, MSGNUM would read 0x2020, which is 8224.
  std::memset(&QWK, ' ', sizeof QWK);
  QWK.TIME = 0;
  QWK.BBS = 0;
  QWK.CONFERENCE = 0;
  QWK.MSGNUM = 0;
  QWK_MSG.clear();
  std::memset(ControlLine, ' ', sizeof ControlLine);
  std::memset(MessagesBlock, ' ', sizeof MessagesBlock);
  std::memset(&IndexEntry, 0, sizeof IndexEntry);

  setFileName(BBSFileName, "qwk4bbs");
  setFileName(CONFileName, "qwk4con");
  setFileName(MessagesFileName, "qwk4mes");
  setFileName(IndexFileName, "");
  setFileName(CFGFileName, "qwk4cfg");
  setFileName(ControlFileName, "qwk4ctl");
  setFileName(QWKFileName, "qwk4001");

  std::memset(&MessageLines, ' ', sizeof MessageLines);
  // The options start with the same values as DefaultConfig and hold them until LoadConfig copies
  // in the stored record.
  CurConfNum = 1;
  setText(ConfName, "CLARION");
  OptSkipDup = 0;
  OptAllConf = 0;
  // Six spaces and seven letters fill the 13 bytes exactly, which sets the name to the right.
  setText(HeadingText, "      CLARION");
  MessageCount = 0;
  setText(OptUnzipPgm, "PKUNZIP");
  setText(OptUnzipParam, "-o");
  StartDir.clear();
  StartDirSlash.clear();
  WorkDir.clear();
  std::memset(&MessageHeader, ' ', sizeof MessageHeader);
  // The two binary numbers in an otherwise textual block; the fill with spaces must not stay in
  // them.
  MessageHeader.CONFERENCE = 0;
  MessageHeader.LOGICALNUMBER = 0;
  TagQueue.free();
  BrowseOrder = 0;
  ToneFrequency = 150;
  // A duration of 0 would make soundTone silent.
  ToneDuration = 16;
}
