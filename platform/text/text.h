// Fixed-width text and pictures. Texts are CP437 bytes in std::string;
// fixed-length fields are char arrays padded with spaces, no terminator.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ms::text {

std::string clip(std::string_view s);             // drop trailing spaces and NULs
std::string trim(std::string_view s);             // drop leading and trailing blanks
std::string centre(std::string_view s, size_t width);  // (width+1-len)/2 spaces before
std::string right(std::string_view s, size_t width);   // right-aligned, clipped first
std::string upper(std::string_view s);            // a-z to A-Z only
std::string pad(std::string_view s, size_t width);     // cut or space-pad to width
// Equal when both agree after dropping trailing spaces and NUL bytes.
bool sameText(std::string_view a, std::string_view b);
bool isBlank(std::string_view s);  // only spaces and NULs

// A fixed-length field as a view and its assignment (cut, space-padded).
template <size_t N>
std::string_view view(const char (&field)[N]) { return {field, N}; }
template <size_t N>
void assign(char (&field)[N], std::string_view s) {
  const size_t n = s.size() < N ? s.size() : N;
  if (n > 0) std::memcpy(field, s.data(), n);
  std::memset(field + n, ' ', N - n);
}
template <size_t N>
void blank(char (&field)[N]) { assign(field, {}); }

// Pictures: "s13", "n4", "n03", "n6b", "t1".
// format() shows a value through a picture; deformat() reads text back.
// "nN" right-aligns and shows '#' in every position when the number does
// not fit; "n0N" pads with zeros and shows a wider number whole ("n03" of
// 4017 is "4017"); a trailing b blanks a zero. "t1" is "hh:mm"; no time
// (0) shows as blanks.
std::string format(long value, std::string_view picture);
std::string format(std::string_view value, std::string_view picture);
long deformat(std::string_view s, std::string_view picture);
size_t pictureWidth(std::string_view picture);

// Times of day are hundredths of a second since midnight plus one.
long timeFromHoursMinutes(std::string_view hhmm);    // "12:34" -> 4524001; 0 if invalid
std::string timeToHoursMinutes(long time);           // "12:34"; blanks for no time

// Decimal value of numeric text, blanks ignored, rounded; 0 when not a number.
// The whole text must be the number: "1a" is 0. Held within 32 bits.
long toNumber(std::string_view s);

}  // namespace ms::text
