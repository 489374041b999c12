// What the import takes from the files of an unpacked packet: the control
// file's lines, the header block of a message and its index entry.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "app/data.h"

namespace qwk {

// The failed control-file check; the numbers are those the user is shown.
enum FormatError : uint8_t {
  FormatOk = 0,
  BoardIdBlank = 1,
  ConferenceCountMissing = 2,
  ConferenceCountNegative = 3,
  ConferenceNumberMissing = 4,
  ConferenceNameMissing = 5,
  BoardNameMissing = 10,
  BoardIdLineMissing = 11,
  BoardIdNoComma = 12,
};

// Line 1: the first 25 characters.
std::string boardName(std::string_view line1);
// Line 5: the (at most) 8 characters after the first comma.
FormatError boardIdentifier(std::string_view line5, std::string& id);
// Line 11: number of conferences minus one.
int16_t conferenceCountMinusOne(std::string_view line11);
// A conference number line. Real packets number conferences past 255, so
// the number is kept to the 16 bits a header can hold.
uint16_t conferenceNumber(std::string_view line);
// A conference name line: upper case, first 13 characters.
std::string conferenceName(std::string_view line);

// Index file of a conference: three digits at least ("007.NDX", "4017.NDX").
std::string indexFileName(uint16_t conference);

// Block number of an index entry's MBF single; 0 for an MBF zero.
long blockFromMbf(const unsigned char mbf[4]);
// 1-based byte position of block `block` of MESSAGES.DAT.
inline long blockPosition(long block) { return 128 * block - 127; }

// Text blocks that follow a header (its block count less the header).
long textBlockCount(const MessageHeaderBlock& header);
// The header's conference number as a 16-bit number.
inline uint16_t headerConference(const MessageHeaderBlock& header) {
  return static_cast<uint16_t>(header.CONFERENCE);
}
inline bool conferenceMatches(const MessageHeaderBlock& header, uint16_t conference) {
  return headerConference(header) == conference;
}

// QWK:DATE as yymmdd from the header's MM-DD-YY; blank when not a date.
std::string recordDate(const MessageHeaderBlock& header);
// QWK:TIME as a standard time from the header's HH:MM; 0 when not a time.
int32_t recordTime(const MessageHeaderBlock& header);
// Sets the record's header fields from a header block.
void headerToRecord(const MessageHeaderBlock& header, QwkRecord& record);

}  // namespace qwk
