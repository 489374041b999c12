#include "platform/text/text.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace ms::text {

namespace {

bool isPadding(char c) { return c == ' ' || c == '\0'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads exactly `n` digits at `pos`; -1 when any of them is not a digit.
long digitsAt(std::string_view s, size_t pos, size_t n) {
  if (pos + n > s.size()) return -1;
  long v = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (!isDigit(s[i])) return -1;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

// Two-digit years fall in a fixed hundred-year window so that a year shown
// as two digits always reads back as the same year: 50-99 are 1950-1999,
// 00-49 are 2000-2049.
long fullYear(long yy) { return yy < 50 ? 2000 + yy : 1900 + yy; }

bool isLeap(long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

long daysInMonth(long y, long m) {
  static const long days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// Days from 0000-03-01 in the proleptic Gregorian calendar.
long civilDays(long y, long m, long d) {
  y -= m <= 2;
  const long era = y / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe;
}

const long dayNumberBase = civilDays(1800, 12, 28);

long dateFrom(long y, long m, long d) {
  if (m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return 0;
  return civilDays(y, m, d) - dayNumberBase;
}

struct Civil {
  long y, m, d;
};

Civil civilFrom(long date) {
  long z = date + dayNumberBase;
  const long era = z / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long d = doy - (153 * mp + 2) / 5 + 1;
  const long m = mp < 10 ? mp + 3 : mp - 9;
  return {yoe + era * 400 + (m <= 2), m, d};
}

std::string twoDigits(long v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02ld", v % 100);
  return buf;
}

// A parsed picture: kind 's', 'n', 'd' or 't', its width and number flags.
struct Picture {
  char kind = 's';
  size_t width = 0;
  int variant = 0;  // d1 / d11 / t1
  bool zeros = false;
  bool blankZero = false;
};

Picture parse(std::string_view p) {
  Picture pic;
  if (!p.empty() && p.front() == '@') p.remove_prefix(1);
  if (p.empty()) return pic;
  pic.kind = static_cast<char>(p.front() | 0x20);
  p.remove_prefix(1);
  if (pic.kind == 'n' && !p.empty() && p.front() == '0') {
    pic.zeros = true;
    p.remove_prefix(1);
  }
  size_t n = 0;
  size_t i = 0;
  for (; i < p.size() && isDigit(p[i]); ++i) n = n * 10 + static_cast<size_t>(p[i] - '0');
  if (i < p.size() && (p[i] | 0x20) == 'b') pic.blankZero = true;
  switch (pic.kind) {
    case 'd':
      pic.variant = static_cast<int>(n);
      pic.width = n == 11 ? 6 : 8;
      break;
    case 't':
      pic.variant = static_cast<int>(n);
      pic.width = 5;
      break;
    default:
      pic.width = n;
  }
  return pic;
}

// An integer through "nN" / "n0N". A number too wide for a plain picture
// shows as '#' in every position, so a cut number is never mistaken for a
// smaller one; with leading zeros it is shown whole, because those pictures
// build file names ("n03" of 4017 is "4017", naming 4017.NDX).
std::string formatNumber(long value, const Picture& pic) {
  if (value == 0 && pic.blankZero) return std::string(pic.width, ' ');
  const unsigned long magnitude =
      value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  const std::string digits = std::to_string(magnitude);
  const std::string sign = value < 0 ? "-" : "";
  const size_t len = sign.size() + digits.size();
  if (pic.zeros) {
    return len >= pic.width ? sign + digits
                            : sign + std::string(pic.width - len, '0') + digits;
  }
  if (len > pic.width) return std::string(pic.width, '#');
  return std::string(pic.width - len, ' ') + sign + digits;
}

}  // namespace

std::string clip(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && isPadding(s[n - 1])) --n;
  return std::string(s.substr(0, n));
}

std::string trim(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && isPadding(s[b])) ++b;
  return clip(s.substr(b));
}

std::string centre(std::string_view s, size_t width) {
  std::string t = trim(s);
  if (t.size() > width) t.resize(width);
  const size_t before = (width + 1 - t.size()) / 2;
  return pad(std::string(before, ' ') + t, width);
}

std::string right(std::string_view s, size_t width) {
  std::string t = clip(s);
  if (t.size() >= width) return t.substr(0, width);
  return std::string(width - t.size(), ' ') + t;
}

std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::string pad(std::string_view s, size_t width) {
  std::string r(s.substr(0, width));
  r.resize(width, ' ');
  return r;
}

bool sameText(std::string_view a, std::string_view b) { return clip(a) == clip(b); }

bool isBlank(std::string_view s) { return clip(s).empty(); }

std::string format(long value, std::string_view picture) {
  const Picture pic = parse(picture);
  switch (pic.kind) {
    case 'n':
      return formatNumber(value, pic);
    case 'd': {
      if (value <= 0) return std::string(pic.width, ' ');
      const Civil c = civilFrom(value);
      if (pic.variant == 11) return twoDigits(c.y) + twoDigits(c.m) + twoDigits(c.d);
      return twoDigits(c.m) + "/" + twoDigits(c.d) + "/" + twoDigits(c.y);
    }
    case 't':
      return timeToHoursMinutes(value);
    default:
      return pad(std::to_string(value), pic.width);
  }
}

std::string format(std::string_view value, std::string_view picture) {
  const Picture pic = parse(picture);
  if (pic.kind == 's') return pad(value, pic.width);
  return format(deformat(value, picture), picture);
}

long deformat(std::string_view s, std::string_view picture) {
  const Picture pic = parse(picture);
  const std::string t = trim(s);
  switch (pic.kind) {
    case 'd':
      if (pic.variant == 11) {
        if (t.size() != 6) return 0;
        const long yy = digitsAt(t, 0, 2), mm = digitsAt(t, 2, 2), dd = digitsAt(t, 4, 2);
        if (yy < 0 || mm < 0 || dd < 0) return 0;
        return dateFrom(fullYear(yy), mm, dd);
      }
      return dateFromMonthDayYear(t);
    case 't':
      return timeFromHoursMinutes(t);
    default:
      return toNumber(t);
  }
}

size_t pictureWidth(std::string_view picture) { return parse(picture).width; }

// Month, day and year separated by '-' or '/', each of two digits (a
// four-digit year is taken as it stands).
long dateFromMonthDayYear(std::string_view mmddyy) {
  const std::string t = trim(mmddyy);
  if (t.size() != 8 && t.size() != 10) return 0;
  auto sep = [](char c) { return c == '-' || c == '/'; };
  if (!sep(t[2]) || !sep(t[5])) return 0;
  const long mm = digitsAt(t, 0, 2), dd = digitsAt(t, 3, 2);
  const long yy = digitsAt(t, 6, t.size() - 6);
  if (mm < 0 || dd < 0 || yy < 0) return 0;
  return dateFrom(t.size() == 8 ? fullYear(yy) : yy, mm, dd);
}

// "hh:mm" with one or two digits for the hours; 0 when not a time of day.
long timeFromHoursMinutes(std::string_view hhmm) {
  const std::string t = trim(hhmm);
  const size_t colon = t.find(':');
  if (colon == std::string::npos || colon < 1 || colon > 2 || t.size() != colon + 3) return 0;
  const long h = digitsAt(t, 0, colon), m = digitsAt(t, colon + 1, 2);
  if (h < 0 || m < 0 || h > 23 || m > 59) return 0;
  return h * 360000 + m * 6000 + 1;
}

// No time (0 or less) shows as blanks.
std::string timeToHoursMinutes(long time) {
  if (time <= 0) return std::string(5, ' ');
  const long minutes = (time - 1) / 6000;
  return twoDigits(minutes / 60 % 24) + ":" + twoDigits(minutes % 60);
}

// The whole text, blanks aside, must be a decimal number with an optional
// sign and fraction; anything else ("1a", "", "-") is 0. Halves round away
// from zero; values beyond 32 bits are held at their limits.
long toNumber(std::string_view s) {
  auto blankChar = [](char c) { return isPadding(c) || c == '\t'; };
  while (!s.empty() && blankChar(s.front())) s.remove_prefix(1);
  while (!s.empty() && blankChar(s.back())) s.remove_suffix(1);
  const std::string_view t = s;
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  double v = 0;
  bool anyDigit = false;
  for (; i < t.size() && isDigit(t[i]); ++i, anyDigit = true) v = v * 10 + (t[i] - '0');
  if (i < t.size() && t[i] == '.') {
    double scale = 0.1;
    for (++i; i < t.size() && isDigit(t[i]); ++i, anyDigit = true, scale /= 10)
      v += (t[i] - '0') * scale;
  }
  if (!anyDigit || i != t.size()) return 0;
  v = std::round(negative ? -v : v);
  constexpr long hi = std::numeric_limits<int32_t>::max();
  constexpr long lo = std::numeric_limits<int32_t>::min();
  if (v > hi) return hi;
  if (v < lo) return lo;
  return static_cast<long>(v);
}

}  // namespace ms::text
