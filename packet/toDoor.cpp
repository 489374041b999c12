/*
 * Detects QWKE from a packet's members, opening DOOR.ID only when TOREADER.EXT is absent, and
 * writes conference changes as text lines in the order of the requests.
 */
#include "packet/toDoor.h"

#include "packet/doorId.h"

namespace ms::packet {

bool declaresQwke(PacketMembers& members) {
  if (members.open("TOREADER.EXT")) return true;
  const std::optional<std::string> door = readMember(members, "DOOR.ID");
  return door && readDoorId(*door).lists("QWKE");
}

std::string buildToDoor(const std::vector<AreaRequest>& requests) {
  std::string out;
  for (const AreaRequest& r : requests)
    out += "AREA " + std::to_string(r.conference) + (r.change == AreaChange::Add ? " a" : " D") + "\r\n";
  return out;
}

}  // namespace ms::packet
