/*
 * Describes each data file to the record layer: its record size, its fields by name, type, offset
 * and length, and its keys as lists of field positions. Records kept in an older layout pass
 * through the upgrade hooks here, which fill the newer fields from the older ones. Each
 * declaration is built once, on the first call of its accessor, and then shared. Lengths, field
 * positions and key positions are written by hand, so a change here has to go together with the
 * structs and enums of the header.
 */
#include "store/records.h"

#include <cstring>

#include "store/storedText.h"

namespace ms::store {

using ms::FieldType;

namespace {

// The fields are padded arrays without a terminator, so the length comes from the array type. NULs
// count as blanks, which makes a zero-filled field and a space-filled one equally empty.
template <size_t N>
bool blank(const char (&field)[N]) {
  for (char c : field)
    if (c != ' ' && c != '\0') return false;
  return true;
}

// Files of old kept only the cut name; it is the best full name there is.
void upgradeConference(void* record, std::string*) {
  auto& con = *static_cast<ConRecord*>(record);
  if (blank(con.FULLNAME)) {
    // The whole field is filled with blanks first, since blank() also accepts NULs: the 13 bytes
    // of NAME are then followed by 67 blanks.
    std::memset(con.FULLNAME, ' ', sizeof con.FULLNAME);
    std::memcpy(con.FULLNAME, con.NAME, sizeof con.NAME);
  }
}

// Fills only what is still empty, so running it again on an upgraded record changes nothing that
// was already set.
void upgradeMessage(void* record, std::string*) {
  auto& qwk = *static_cast<QwkRecord*>(record);
  // A DATE of "940312" gives "19940312". One that isn't all digits leaves the sort date blank.
  if (blank(qwk.SORTDATE)) sortDateFromShown(qwk.DATE, qwk.SORTDATE);
  if (blank(qwk.FULLSUBJECT)) std::memcpy(qwk.FULLSUBJECT, qwk.SUBJECT, sizeof qwk.SUBJECT);
  // MSGFROM overlays FROMKEY and FROMREST, 12 and 13 bytes, so this one copy takes both halves of
  // the sender's name. MSGTO below works the same way.
  if (blank(qwk.FULLFROM)) std::memcpy(qwk.FULLFROM, qwk.MSGFROM, sizeof qwk.MSGFROM);
  if (blank(qwk.FULLTO)) std::memcpy(qwk.FULLTO, qwk.MSGTO, sizeof qwk.MSGTO);
  // Only a NUL is replaced, so a status byte or a '*' tag already stored is kept.
  if (qwk.STATUS[0] == '\0') qwk.STATUS[0] = ' ';
  if (qwk.TAGGED[0] == '\0') qwk.TAGGED[0] = ' ';
}

// Boards of files of old share a blank full identifier until a packet
// names each whole, so byid takes duplicates; the store adds no second
// board of one identifier.
ms::FileDecl makeBbsDecl() {
  // Keys name their fields by position, counted from 0: {0} is num and {4} is fullid. The flag
  // after the list says whether the key takes duplicates. A field inserted in the middle shifts
  // the positions after it, and the key lists must follow.
  return {"BBS", sizeof(BbsRecord),
          {{"num", FieldType::Long, offsetof(BbsRecord, NUM), 4},
           {"id", FieldType::String, offsetof(BbsRecord, ID), 8},
           {"name", FieldType::String, offsetof(BbsRecord, NAME), 25},
           {"username", FieldType::String, offsetof(BbsRecord, USERNAME), 25},
           {"fullid", FieldType::String, offsetof(BbsRecord, FULLID), 80},
           {"qwke", FieldType::Byte, offsetof(BbsRecord, QWKE), 1}},
          {{"key", {0}, false}, {"byid", {4}, true}},
          0, true, true};
}

ms::FileDecl makeConDecl() {
  // The byname key is on field 2, the full name, and takes no duplicates, which keeps one record
  // per conference name. Records that all had a blank full name would collide there, which is why
  // upgradeConference gives them their cut name.
  ms::FileDecl d{"CON", sizeof(ConRecord),
                 {{"num", FieldType::Long, offsetof(ConRecord, NUM), 4},
                  {"name", FieldType::String, offsetof(ConRecord, NAME), 13},
                  {"fullname", FieldType::String, offsetof(ConRecord, FULLNAME), 80},
                  {"bbs", FieldType::Long, offsetof(ConRecord, BBS), 4},
                  {"boardconf", FieldType::Long, offsetof(ConRecord, BOARDCONF), 4},
                  {"total", FieldType::Long, offsetof(ConRecord, TOTAL), 4},
                  {"unread", FieldType::Long, offsetof(ConRecord, UNREAD), 4},
                  {"recount", FieldType::Byte, offsetof(ConRecord, RECOUNT), 1}},
                 {{"key", {0}, false}, {"byname", {2}, false}},
                 0, true, true};
  d.upgrade = upgradeConference;
  return d;
}

ms::FileDecl makeCfgDecl() {
  // The lengths repeat the array sizes of CfgRecord. A field made longer there must be made longer
  // here too, while the offsets follow by themselves.
  return {"CFG", sizeof(CfgRecord),
          {{"sysid", FieldType::Byte, offsetof(CfgRecord, SYSID), 1},
           {"allconf", FieldType::Byte, offsetof(CfgRecord, ALLCONF), 1},
           {"confname", FieldType::String, offsetof(CfgRecord, CONFNAME), 80},
           {"confnum", FieldType::Long, offsetof(CfgRecord, CONFNUM), 4},
           {"displaysequence", FieldType::Byte, offsetof(CfgRecord, DISPLAYSEQUENCE), 1},
           {"skipdup", FieldType::Byte, offsetof(CfgRecord, SKIPDUP), 1},
           {"unzippgm", FieldType::String, offsetof(CfgRecord, UNZIPPGM), 48},
           {"unzipparam", FieldType::String, offsetof(CfgRecord, UNZIPPARAM), 20},
           {"replydir", FieldType::String, offsetof(CfgRecord, REPLYDIR), 255},
           {"packetdir", FieldType::String, offsetof(CfgRecord, PACKETDIR), 255},
           {"readmark", FieldType::Byte, offsetof(CfgRecord, READMARK), 1},
           {"printdir", FieldType::String, offsetof(CfgRecord, PRINTDIR), 255},
           {"printcp437", FieldType::Byte, offsetof(CfgRecord, PRINTCP437), 1},
           {"taglines", FieldType::Byte, offsetof(CfgRecord, TAGLINES), 1}},
          {{"key", {0}, false}},
          0, true, true};
}

// Fields 3 (fromkey) and 5 (tokey) are the sorted parts of the two names;
// every order ends in the true date and time. The sort date (digits) and the
// tag mark are the store's own and compare as stored; the tag key holds
// only the tagged messages.
ms::FileDecl makeQwkDecl() {
  // The order of the keys is fixed by QwkKey, which counts from 1: "bydate" is second and so
  // QWK_BYDATE is 2. QwkField holds positions in the field list, counted from 0, such as 14 for
  // fullsubject. New fields and keys therefore go at the end, or the enums must change with them.
  // The sender key {3, 12, 1} sorts by the first 12 characters of the name, then by sort date,
  // then by time, so one sender's messages come out oldest first.
  ms::FileDecl d{"QWK", sizeof(QwkRecord),
                 {{"date", FieldType::String, offsetof(QwkRecord, DATE), 6},
                  {"time", FieldType::Long, offsetof(QwkRecord, TIME), 4},
                  {"subject", FieldType::String, offsetof(QwkRecord, SUBJECT), 25},
                  {"fromkey", FieldType::String, offsetof(QwkRecord, FROMKEY), 12},
                  {"fromrest", FieldType::String, offsetof(QwkRecord, FROMREST), 13},
                  {"tokey", FieldType::String, offsetof(QwkRecord, TOKEY), 12},
                  {"torest", FieldType::String, offsetof(QwkRecord, TOREST), 13},
                  {"newflag", FieldType::String, offsetof(QwkRecord, NEWFLAG), 1},
                  {"bbs", FieldType::Long, offsetof(QwkRecord, BBS), 4},
                  {"conference", FieldType::Long, offsetof(QwkRecord, CONFERENCE), 4},
                  {"msgnum", FieldType::Long, offsetof(QwkRecord, MSGNUM), 4},
                  {"replyto", FieldType::Long, offsetof(QwkRecord, REPLYTO), 4},
                  {"sortdate", FieldType::String, offsetof(QwkRecord, SORTDATE), 8, true},
                  {"status", FieldType::String, offsetof(QwkRecord, STATUS), 1},
                  {"fullsubject", FieldType::String, offsetof(QwkRecord, FULLSUBJECT), 128},
                  {"fullfrom", FieldType::String, offsetof(QwkRecord, FULLFROM), 128},
                  {"fullto", FieldType::String, offsetof(QwkRecord, FULLTO), 128},
                  {"msgid", FieldType::String, offsetof(QwkRecord, MSGID), 128},
                  {"inreplyto", FieldType::String, offsetof(QwkRecord, INREPLYTO), 128},
                  {"tagged", FieldType::String, offsetof(QwkRecord, TAGGED), 1, true},
                  {"columns", FieldType::Long, offsetof(QwkRecord, COLUMNS), 4}},
                 {{"key", {2, 12, 1}, true},
                  {"bydate", {12, 1}, true},
                  {"bymsgfrom", {3, 12, 1}, true},
                  {"bymsgto", {5, 12, 1}, true},
                  {"bynumber", {8, 10, 12, 1}, true},
                  {"bytag", {QwkTaggedField, 12, 1}, true, true}},
                 LinesMemo, true, true};
  d.upgrade = upgradeMessage;
  // The memo size LinesMemo in this declaration marks the text as lines. The hook gets the size
  // the stored file had and converts only text kept as rows.
  d.memoUpgrade = upgradeText;
  // These are the full names and subject, not the cut ones of 25 characters that the sort keys
  // use.
  d.fullText = {{QwkFullSubjectField, QwkFullFromField, QwkFullToField}, true};
  return d;
}

ms::FileDecl makeRepDecl() {
  // The byboard key is {1, 0}, the board and then the message's own number. The number keeps the
  // entries distinct when a board has several replies, and lists them in number order within the
  // board.
  ms::FileDecl d{"REP", sizeof(RepRecord),
          {{"num", FieldType::Long, offsetof(RepRecord, NUM), 4},
           {"bbs", FieldType::Long, offsetof(RepRecord, BBS), 4},
           {"conference", FieldType::Long, offsetof(RepRecord, CONFERENCE), 4},
           {"boardconf", FieldType::Long, offsetof(RepRecord, BOARDCONF), 4},
           {"replyto", FieldType::Long, offsetof(RepRecord, REPLYTO), 4},
           {"sortdate", FieldType::String, offsetof(RepRecord, SORTDATE), 8},
           {"time", FieldType::Long, offsetof(RepRecord, TIME), 4},
           {"private", FieldType::String, offsetof(RepRecord, PRIVATE), 1},
           {"sent", FieldType::String, offsetof(RepRecord, SENT), 1},
           {"to", FieldType::String, offsetof(RepRecord, TO), 128},
           {"from", FieldType::String, offsetof(RepRecord, FROM), 128},
           {"subject", FieldType::String, offsetof(RepRecord, SUBJECT), 128},
           {"packet", FieldType::String, offsetof(RepRecord, PACKET), 512},
           {"packetcount", FieldType::Long, offsetof(RepRecord, PACKETCOUNT), 4},
           {"parentid", FieldType::String, offsetof(RepRecord, PARENTID), 128}},
          {{"key", {0}, false}, {"byboard", {1, 0}, false}},
          LinesMemo, true, true};
  d.memoUpgrade = upgradeText;
  return d;
}

}  // namespace

// The static is made on the first call, so the declaration is ready even for callers that run
// during static initialization, and the reference stays valid for the rest of the program. The
// accessors below work the same way.
const ms::FileDecl& repDecl() {
  static const ms::FileDecl d = makeRepDecl();
  return d;
}

const ms::FileDecl& bbsDecl() {
  static const ms::FileDecl d = makeBbsDecl();
  return d;
}
const ms::FileDecl& conDecl() {
  static const ms::FileDecl d = makeConDecl();
  return d;
}
const ms::FileDecl& cfgDecl() {
  static const ms::FileDecl d = makeCfgDecl();
  return d;
}
const ms::FileDecl& qwkDecl() {
  static const ms::FileDecl d = makeQwkDecl();
  return d;
}

// The result is eight digits or eight blanks, never a mix, because the digits are checked before
// anything is copied. Month and day aren't checked for range. Blanks compare lower than digits, so
// messages without a usable date sort before the dated ones.
void sortDateFromShown(const char (&shown)[6], char (&sortable)[8]) {
  std::memset(sortable, ' ', sizeof sortable);
  for (char c : shown)
    if (c < '0' || c > '9') return;
  const int yy = (shown[0] - '0') * 10 + (shown[1] - '0');
  // "940312" has yy 94 and becomes "19940312"; "050101" has yy 5 and becomes "20050101". The
  // message cursor splits the centuries at the same year when it turns a typed date into a key
  // value, and the two must agree or a search lands in the wrong century.
  const char* century = yy >= 80 ? "19" : "20";
  std::memcpy(sortable, century, 2);
  std::memcpy(sortable + 2, shown, sizeof shown);
}

}  // namespace ms::store
