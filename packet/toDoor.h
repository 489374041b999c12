// QWKE's way of choosing conferences: a packet that declares QWKE, and the
// TODOOR.EXT a reply packet carries back to its door.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "packet/packetMembers.h"

namespace ms::packet {

// The packet holds a TOREADER.EXT, or its DOOR.ID lists CONTROLTYPE QWKE.
bool declaresQwke(PacketMembers& members);

enum class AreaChange : uint8_t { Add, Drop };
struct AreaRequest {
  uint16_t conference = 0;  // the number on the board
  AreaChange change = AreaChange::Add;
};

// The name of the member in a reply packet.
inline constexpr const char* ToDoorMember = "TODOOR.EXT";

// TODOOR.EXT's lines, CRLF each: "AREA <number> a" adds the conference
// with all its messages, "AREA <number> D" drops it. Blank when there are
// no requests.
std::string buildToDoor(const std::vector<AreaRequest>& requests);

}  // namespace ms::packet
