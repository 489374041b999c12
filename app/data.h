// Mailsift's data files, their record buffers and the program-wide globals.
// Each file has exactly one record buffer, laid out byte for byte as stored.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/records/dosFile.h"
#include "platform/records/recordFile.h"
#include "platform/text/queue.h"

#pragma pack(push, 1)

struct BbsRecord {
  uint8_t NUM;
  char ID[8];
  char NAME[25];
};
static_assert(sizeof(BbsRecord) == 34);
static_assert(offsetof(BbsRecord, NAME) == 9);

struct ConRecord {
  uint8_t NUM;
  char NAME[13];
};
static_assert(sizeof(ConRecord) == 14);

struct CfgRecord {
  uint8_t SYSID;
  uint8_t ALLCONF;
  char CONFNAME[13];
  uint8_t CONFNUM;
  uint8_t DISPLAYSEQUENCE;
  uint8_t SKIPDUP;
  char UNZIPPGM[48];
  char UNZIPPARAM[20];
};
static_assert(sizeof(CfgRecord) == 86);
static_assert(offsetof(CfgRecord, UNZIPPGM) == 18);
static_assert(offsetof(CfgRecord, UNZIPPARAM) == 66);

struct QwkRecord {
  char DATE[6];
  int32_t TIME;
  char SUBJECT[25];
  union {
    char MSGFROM[25];
    struct {
      char FROMKEY[12];
      char FROMREST[13];
    };
  };
  union {
    char MSGTO[25];
    struct {
      char TOKEY[12];
      char TOREST[13];
    };
  };
  char NEWFLAG[1];
  uint8_t BBS;
  uint8_t CONFERENCE;
  int16_t MSGNUM;
};
static_assert(sizeof(QwkRecord) == 90);
static_assert(offsetof(QwkRecord, TIME) == 6);
static_assert(offsetof(QwkRecord, SUBJECT) == 10);
static_assert(offsetof(QwkRecord, MSGFROM) == 35);
static_assert(offsetof(QwkRecord, FROMREST) == 47);
static_assert(offsetof(QwkRecord, MSGTO) == 60);
static_assert(offsetof(QwkRecord, TOREST) == 72);
static_assert(offsetof(QwkRecord, NEWFLAG) == 85);
static_assert(offsetof(QwkRecord, MSGNUM) == 88);

// One header block of MESSAGES.DAT.
struct MessageHeaderBlock {
  char STATUS[1];
  char NUMBER[7];
  char DATE[8];     // MM-DD-YY
  char TIME[5];     // HH:MM
  char TO[25];
  char FROM[25];
  char SUBJECT[25];
  char PASSWORD[12];
  char REFERENCE[8];
  char BLOCKS[6];   // blocks of the message, header included, ASCII
  char ACTIVE[1];
  int16_t CONFERENCE;
  int16_t LOGICALNUMBER;
  char NETTAG[1];
};
static_assert(sizeof(MessageHeaderBlock) == 128);
static_assert(offsetof(MessageHeaderBlock, TO) == 21);
static_assert(offsetof(MessageHeaderBlock, BLOCKS) == 116);
static_assert(offsetof(MessageHeaderBlock, CONFERENCE) == 123);

struct IndexRecord {
  unsigned char BLOCK[4];  // MBF single
  uint8_t CONFERENCE;
};
static_assert(sizeof(IndexRecord) == 5);

#pragma pack(pop)

constexpr size_t MemoSize = 15200;
constexpr int MessageTextLines = 200;
constexpr int MessageTextColumns = 76;

// Record buffers and files.
extern BbsRecord BBS;
extern ConRecord CON;
extern CfgRecord CFG;
extern QwkRecord QWK;
extern std::string QWK_MSG;  // the memo of the message file
extern char ControlLine[80];
extern char MessagesBlock[128];
extern IndexRecord IndexEntry;

extern ms::RecordFile BBSFile, CONFile, CFGFile, QWKFile;
extern ms::AsciiFile ControlFile;
extern ms::DosFile MessagesFile, IndexFile;

// Key numbers.
enum BbsKey { BBS_KEY = 1, BBS_BYID = 2 };
enum ConKey { CON_KEY = 1, CON_BYNAME = 2 };
enum CfgKey { CFG_KEY = 1 };
enum QwkKey { QWK_KEY = 1, QWK_BYDATE = 2, QWK_BYMSGFROM = 3, QWK_BYMSGTO = 4 };

// Name variables. Paths are kept whole, so they are not cut to 64 bytes.
constexpr size_t NameSize = 4096;
extern char BBSFileName[NameSize];
extern char CONFileName[NameSize];
extern char MessagesFileName[NameSize];
extern char IndexFileName[NameSize];
extern char CFGFileName[NameSize];
extern char ControlFileName[NameSize];
extern char QWKFileName[NameSize];
// Sets a name variable (cut to fit, NUL-terminated).
void setFileName(char (&var)[NameSize], const std::string& value);

// Notice and question lines.
struct MessageLinesGroup {
  char MessageLine1[45];
  char MessageLine2[45];
  char MessageLine3[45];
};
extern MessageLinesGroup MessageLines;
extern char (&MessageLine1)[45];
extern char (&MessageLine2)[45];
extern char (&MessageLine3)[45];

struct DefaultConfigGroup {
  uint8_t ConfNum;
  char ConfName[13];
  uint8_t DisplaySequence;
  uint8_t SkipDup;
  uint8_t AllConf;
  char UnzipPgm[48];
  char UnzipParam[20];
};
extern const DefaultConfigGroup DefaultConfig;

// The configuration in use.
extern uint8_t CurConfNum;
extern char ConfName[13];
extern uint8_t OptSkipDup;
extern uint8_t OptAllConf;
extern char HeadingText[13];
extern int16_t MessageCount;
extern char OptUnzipPgm[48];
extern char OptUnzipParam[20];

extern std::string StartDir;
extern std::string StartDirSlash;
extern std::string WorkDir;

extern MessageHeaderBlock MessageHeader;
extern ms::Queue<std::string> TagQueue;
extern uint8_t BrowseOrder;
extern int16_t ToneFrequency;
extern int16_t ToneDuration;

// Sets every global to its initial value (program start and tests).
void InitGlobals();
