#include "packet/packetContents.h"

#include <cmath>
#include <cstring>

#include "platform/text/text.h"

namespace ms::packet {

using namespace ms::text;

std::string boardName(std::string_view line1) { return pad(line1.substr(0, 25), 25); }

FormatError boardIdentifier(std::string_view line5, std::string& id) {
  size_t comma = line5.find(',');
  if (comma == std::string_view::npos) return BoardIdNoComma;
  id = pad(line5.substr(comma + 1, 8), 8);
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

}  // namespace ms::packet
