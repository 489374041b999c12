/*
 * Reads DOOR.ID text into a DoorId and answers which requests the door takes. Types are stored in
 * upper case, so a lookup only has to raise the name asked for.
 */
#include "packet/doorId.h"

#include <algorithm>

#include "platform/text/text.h"

namespace ms::packet {

bool DoorId::lists(std::string_view type) const {
  return std::find(controlTypes.begin(), controlTypes.end(), ms::text::upper(type)) != controlTypes.end();
}

bool DoorId::understands(std::string_view request) const { return !controlName.empty() && lists(request); }

DoorId readDoorId(std::string_view text) {
  DoorId door;
  size_t at = 0;
  while (at < text.size()) {
    // A CRLF yields an empty line between its two characters, which is skipped for having no "=".
    const size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string key = ms::text::upper(ms::text::trim(line.substr(0, equals)));
    const std::string value = ms::text::trim(line.substr(equals + 1));
    // A repeated CONTROLNAME replaces the earlier one, while CONTROLTYPE values add up.
    if (key == "CONTROLNAME") door.controlName = value;
    else if (key == "CONTROLTYPE" && !value.empty()) door.controlTypes.push_back(ms::text::upper(value));
  }
  return door;
}

}  // namespace ms::packet
