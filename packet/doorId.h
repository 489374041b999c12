// DOOR.ID: the board's mail door names itself, the name its control
// messages go to, and the requests it understands.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ms::packet {

struct DoorId {
  std::string controlName;                // CONTROLNAME; blank: none given
  std::vector<std::string> controlTypes;  // CONTROLTYPE values, upper case
  bool lists(std::string_view type) const;        // that CONTROLTYPE, any case
  bool understands(std::string_view request) const;  // listed, and a name to send it to
};

// "KEY = value" lines (CR, LF or CRLF ends); keys without regard to case.
DoorId readDoorId(std::string_view text);

}  // namespace ms::packet
