// What a packet's control file and index files say.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ms::packet {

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
// Line 5: what follows the first comma, whole (trailing blanks dropped).
FormatError boardIdentifier(std::string_view line5, std::string& id);
// Line 11: number of conferences minus one.
int16_t conferenceCountMinusOne(std::string_view line11);
// Index file of a conference: three digits at least ("007.NDX", "4017.NDX").
std::string indexFileName(uint16_t conference);

// Block number of an index entry's MBF single; 0 for an MBF zero.
long blockFromMbf(const unsigned char mbf[4]);

struct ListedConference {
  long number;
  std::string name;
};

// CONTROL.DAT read: the board, the user and the conferences it lists, or
// the first check that failed.
struct ControlFile {
  FormatError error = FormatOk;
  std::string boardName, boardId, userName;
  std::vector<ListedConference> conferences;
  // The lines after the conferences: the welcome, news and goodbye
  // screens' file names, blank where not given.
  std::string screens[3];
};

// The control file's text; CR, LF or CRLF end a line.
ControlFile readControlFile(std::string_view text);

}  // namespace ms::packet
