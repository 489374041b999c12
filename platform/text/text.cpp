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

std::string twoDigits(long v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02ld", v % 100);
  return buf;
}

// A parsed picture: kind 's', 'n' or 't', its width and number flags.
struct Picture {
  char kind = 's';
  size_t width = 0;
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
    case 't':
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
    case 't':
      return timeFromHoursMinutes(t);
    default:
      return toNumber(t);
  }
}

size_t pictureWidth(std::string_view picture) { return parse(picture).width; }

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
