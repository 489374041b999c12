/*
 * Turns the text of a packet's control file into a checked record, and index file values into
 * block numbers. The control text is first split into lines, which are then looked up by their
 * number from 1; the small parsers for single lines feed that one pass. The first check that fails
 * ends the pass with its error code, and fields read before it stay filled.
 */
#include "packet/packetContents.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/text/text.h"

namespace ms::packet {

using namespace ms::text;

std::string boardName(std::string_view line1) { return pad(line1.substr(0, 25), 25); }

FormatError boardIdentifier(std::string_view line5, std::string& id) {
  size_t comma = line5.find(',');
  if (comma == std::string_view::npos) return BoardIdNoComma;
  id = clip(line5.substr(comma + 1));
  return isBlank(id) ? BoardIdBlank : FormatOk;
}

int16_t conferenceCountMinusOne(std::string_view line11) {
  return static_cast<int16_t>(toNumber(line11));
}

std::string indexFileName(uint16_t conference) {
  std::string digits = std::to_string(conference);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return digits + ".NDX";
}

// Block 2 is stored as the bytes 00 00 00 82: the exponent byte moved up to bit 23 gives
// 0x41000000, which is the single 8.0, and a quarter of that is 2.
long blockFromMbf(const unsigned char mbf[4]) {
  // The MBF bytes laid into an IEEE single as they stand: MBF's exponent
  // bias is two more, so the single is four times the MBF value.
  uint32_t bits = (uint32_t(mbf[2] & 0x80) << 24) | (uint32_t(mbf[3]) << 23) |
                  (uint32_t(mbf[2] & 0x7F) << 16) | (uint32_t(mbf[1]) << 8) | mbf[0];
  float value;
  std::memcpy(&value, &bits, sizeof value);
  double block = std::nearbyint(double(value) / 4.0);
  // No block lies beyond what a 32-bit number holds; such an entry reads
  // nothing, as block 0 does.
  if (!std::isfinite(block) || std::fabs(block) > 2147483647.0) return 0;
  return static_cast<long>(block);
}

namespace {

std::vector<std::string> controlLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      // Taking the LF with its CR keeps the line numbers right; counted apart, a CRLF would add an
      // empty line.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// A lone "-" has no digit and is refused; "-5" passes.
bool isNumber(std::string_view s) {
  const std::string t = trim(s);
  if (t.empty()) return false;
  return std::all_of(t.begin() + (t[0] == '-' ? 1 : 0), t.end(),
                     [](char c) { return c >= '0' && c <= '9'; }) &&
         t != "-";
}

}  // namespace

ControlFile readControlFile(std::string_view text) {
  const std::vector<std::string> lines = controlLines(text);
  ControlFile info;
  // Lines are counted from 1. Null marks a line past the end of the file, which the code below
  // turns into an error or, for optional lines, passes over.
  auto line = [&](size_t n) -> const std::string* { return n <= lines.size() ? &lines[n - 1] : nullptr; };
  if (!line(1)) return info.error = BoardNameMissing, info;
  info.boardName = clip(boardName(*line(1)));
  if (!line(5)) return info.error = BoardIdLineMissing, info;
  if (auto e = boardIdentifier(*line(5), info.boardId); e != FormatOk) return info.error = e, info;
  info.boardId = clip(info.boardId);
  if (line(7)) info.userName = trim(*line(7));
  if (!line(11)) return info.error = ConferenceCountMissing, info;
  const long last = conferenceCountMinusOne(*line(11));
  if (last < 0) return info.error = ConferenceCountNegative, info;
  for (long pair = 0; pair <= last; ++pair) {
    const std::string* number = line(12 + 2 * size_t(pair));
    if (!number || !isNumber(*number)) return info.error = ConferenceNumberMissing, info;
    const std::string* name = line(13 + 2 * size_t(pair));
    if (!name) return info.error = ConferenceNameMissing, info;
    info.conferences.push_back({toNumber(*number), trim(*name)});
  }
  for (size_t n = 0; n < std::size(info.screens); ++n)
    if (const std::string* name = line(14 + 2 * size_t(last) + n)) info.screens[n] = trim(*name);
  return info;
}

}  // namespace ms::packet
