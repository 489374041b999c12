// The data files' record layouts, laid out byte for byte as the record layer
// reads and writes them, and their declarations. Only the mail store uses
// them; screens get typed values.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/records/recordFile.h"

namespace ms::store {

#pragma pack(push, 1)

struct BbsRecord {
  int32_t NUM;
  char ID[8];
  char NAME[25];
  char USERNAME[25];  // the caller's name on that board (CONTROL.DAT line 7)
  char FULLID[80];    // the whole identifier; blank: known by ID alone, as files of old kept it
  uint8_t QWKE;       // 1: its last packet declared QWKE; files of old hold 0
};

// A conference is found by its full name; the same echo from two boards is
// one conference, whose file is qwk4<NUM>.
struct ConRecord {
  int32_t NUM;
  char NAME[13];       // the first 13 characters, as files of old kept it
  char FULLNAME[80];
  int32_t BBS;         // the board it was last imported from
  int32_t BOARDCONF;   // that board's number for it
  int32_t TOTAL;       // messages and unread ones, as last counted
  int32_t UNREAD;
  uint8_t RECOUNT;     // 1: added to since, so the counts wait to be taken
};

struct CfgRecord {
  uint8_t SYSID;
  uint8_t ALLCONF;
  char CONFNAME[80];
  int32_t CONFNUM;     // the conference last read
  uint8_t DISPLAYSEQUENCE;
  uint8_t SKIPDUP;
  char UNZIPPGM[48];
  char UNZIPPARAM[20];
  char REPLYDIR[255];  // where reply packets are written; blank: the start folder
  char PACKETDIR[255]; // where the last import found its packets; blank: none yet
  uint8_t READMARK;    // 0: opening a message marks it read; 1: only Ok does
  char PRINTDIR[255];  // where Print writes; blank: not set yet
  uint8_t PRINTCP437;  // 1: printed text keeps the board's CP437 bytes, else UTF-8
  uint8_t TAGLINES;    // 0 none, 1 a random one, 2 the user picks
};

struct QwkRecord {
  char DATE[6];        // yymmdd, as shown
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
  int32_t BBS;
  int32_t CONFERENCE;  // the board's number for the conference
  int32_t MSGNUM;      // the board's number for the message
  int32_t REPLYTO;     // the number of the message it answers; 0 none
  char SORTDATE[8];    // yyyymmdd with the century, for the date order
  char STATUS[1];      // the packet header's status byte
  char FULLSUBJECT[128];
  char FULLFROM[128];
  char FULLTO[128];
  char MSGID[128];      // HEADERS.DAT's Message-ID; blank: none given
  char INREPLYTO[128];  // and In-Reply-To
  char TAGGED[1];      // '*' tagged by the user
  int32_t COLUMNS;      // HEADERS.DAT's Columns: the width art is drawn for; 0: not given
};

// An outgoing message, kept until the user deletes it.
struct RepRecord {
  int32_t NUM;
  int32_t BBS;         // the store's board number
  int32_t CONFERENCE;  // the store's conference number
  int32_t BOARDCONF;   // the board's number for the conference
  int32_t REPLYTO;     // the board's number of the message answered; 0 none
  char SORTDATE[8];    // yyyymmdd
  int32_t TIME;
  char PRIVATE[1];     // '+' private, ' ' public
  char SENT[1];        // 'S' once exported
  char TO[128];
  char FROM[128];
  char SUBJECT[128];
  char PACKET[512];    // the reply packet it went into, while that may still be in its folder
  int32_t PACKETCOUNT; // the messages that packet was written with
  char PARENTID[128];  // the Message-ID of the message answered; blank: none
};

#pragma pack(pop)

enum BbsKey { BBS_KEY = 1, BBS_BYID = 2 };
enum ConKey { CON_KEY = 1, CON_BYNAME = 2 };
enum CfgKey { CFG_KEY = 1 };
enum RepKey { REP_KEY = 1, REP_BYBOARD = 2 };
enum QwkKey { QWK_KEY = 1, QWK_BYDATE = 2, QWK_BYMSGFROM = 3, QWK_BYMSGTO = 4, QWK_BYNUMBER = 5, QWK_BYTAG = 6 };
enum QwkField { QwkNewFlagField = 7, QwkFullSubjectField = 14, QwkFullFromField = 15, QwkFullToField = 16,
                QwkTaggedField = 19 };

const ms::FileDecl& bbsDecl();
const ms::FileDecl& conDecl();
const ms::FileDecl& cfgDecl();
const ms::FileDecl& qwkDecl();
const ms::FileDecl& repDecl();

// "yymmdd" read with the century: 80-99 are 19xx, 00-79 20xx.
void sortDateFromShown(const char (&shown)[6], char (&sortable)[8]);

}  // namespace ms::store
