// The 128-byte header a QWK packet puts before each message's text, read
// into typed values, and the date and time layout a reply header uses.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ms::packet {

struct PacketHeader {
  char status = ' ';
  long number = 0;
  int year = 0;  // four digits
  int month = 0, day = 0, hour = 0, minute = 0;
  bool dateValid = false, timeValid = false;
  std::string to, from, subject, password;  // trailing blanks trimmed
  long replyTo = 0;                          // 0 when none
  long blocks = -1;  // header included; -1 when not a number
  bool active = false;
  // As stored; some programs leave two spaces here (8224).
  uint16_t conference = 0;
};

// A header block; bytes missing from a short block read as blanks.
PacketHeader parseHeader(std::string_view block128);

// The header layouts: "mm-dd-yy" and "hh:mm" (each value kept to two digits).
std::string headerDate(int year, int month, int day);
std::string headerTime(int hour, int minute);

// Four-digit year of a two-digit one: 80-99 are 19xx, 00-79 20xx.
int fullYear(int twoDigits);

}  // namespace ms::packet
