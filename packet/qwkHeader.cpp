/*
 * Turns a message's 128-byte header block into a PacketHeader, and formats the dates and times
 * that go into such a block. parseHeader cuts fixed columns from a blank-padded copy of its input
 * and hands the date, the time and the numbers to helpers that check them. A column that fails its
 * check leaves a default or a marker in the result instead of stopping the parse.
 */
#include "packet/qwkHeader.h"

#include <algorithm>
#include <array>

#include "platform/text/text.h"

namespace ms::packet {

namespace {

constexpr size_t HeaderSize = 128;

using Block = std::array<char, HeaderSize>;

Block copyBlock(std::string_view bytes) {
  Block block;
  block.fill(' ');
  for (size_t i = 0; i < HeaderSize && i < bytes.size(); ++i) block[i] = bytes[i];
  return block;
}

// The view points into the block, so it must not outlive it.
std::string_view field(const Block& block, size_t offset, size_t length) {
  return {block.data() + offset, length};
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Two ASCII digits at `at`; -1 when either is not a digit.
int twoDigits(std::string_view s, size_t at) {
  if (!isDigit(s[at]) || !isDigit(s[at + 1])) return -1;
  return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

bool leapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leapYear(year) ? 29 : days[month - 1];
}

bool dateSeparator(char c) { return c == '-' || c == '/'; }

// Sets the date all at once or not at all: until each check has passed, h keeps its zeros and
// dateValid stays false. The month is checked before daysInMonth uses it as an index.
void readDate(std::string_view mmddyy, PacketHeader& h) {
  if (!dateSeparator(mmddyy[2]) || !dateSeparator(mmddyy[5])) return;
  const int month = twoDigits(mmddyy, 0), day = twoDigits(mmddyy, 3), yy = twoDigits(mmddyy, 6);
  if (month < 1 || month > 12 || day < 1 || yy < 0) return;
  const int year = fullYear(yy);
  if (day > daysInMonth(year, month)) return;
  h.year = year;
  h.month = month;
  h.day = day;
  h.dateValid = true;
}

void readTime(std::string_view hhmm, PacketHeader& h) {
  const int hour = twoDigits(hhmm, 0), minute = twoDigits(hhmm, 3);
  if (hhmm[2] != ':' || hour < 0 || hour > 23 || minute < 0 || minute > 59) return;
  h.hour = hour;
  h.minute = minute;
  h.timeValid = true;
}

// Blank-padded ASCII digits; -1 when blank or anything but digits.
long blankPaddedNumber(std::string_view s) {
  const std::string digits = text::trim(text::clip(s));
  if (digits.empty()) return -1;
  long value = 0;
  for (char c : digits) {
    if (!isDigit(c)) return -1;
    // Checked before multiplying, so value never passes 1000000009 and fits even a 32-bit long.
    if (value > 100000000) return -1;  // wider than any header field holds
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string twoDigitText(int value) {
  // Adding 100 brings negatives into 0-99: 2024 gives 24, and -5 gives 95.
  value = ((value % 100) + 100) % 100;
  return {char('0' + value / 10), char('0' + value % 10)};
}

}  // namespace

int fullYear(int twoDigits) { return twoDigits >= 80 ? 1900 + twoDigits : 2000 + twoDigits; }

PacketHeader parseHeader(std::string_view block128) {
  const Block b = copyBlock(block128);
  PacketHeader h;
  h.status = b[0];
  h.number = std::max(0L, blankPaddedNumber(field(b, 1, 7)));
  readDate(field(b, 8, 8), h);
  readTime(field(b, 16, 5), h);
  h.to = text::clip(field(b, 21, 25));
  h.from = text::clip(field(b, 46, 25));
  h.subject = text::clip(field(b, 71, 25));
  h.password = text::clip(field(b, 96, 12));
  h.replyTo = std::max(0L, blankPaddedNumber(field(b, 108, 8)));
  // Unlike the message numbers, which fall back to 0, an unreadable count stays -1.
  h.blocks = blankPaddedNumber(field(b, 116, 6));
  h.active = static_cast<unsigned char>(b[122]) == 0xE1;
  // Low byte first: 0x2C 0x01 is 300. The unsigned casts keep a byte above 0x7F from being
  // sign-extended over the other.
  h.conference = static_cast<uint16_t>(static_cast<unsigned char>(b[123]) |
                                       static_cast<unsigned char>(b[124]) << 8);
  return h;
}

std::string headerDate(int year, int month, int day) {
  return twoDigitText(month) + "-" + twoDigitText(day) + "-" + twoDigitText(year);
}

std::string headerTime(int hour, int minute) {
  return twoDigitText(hour) + ":" + twoDigitText(minute);
}

}  // namespace ms::packet
