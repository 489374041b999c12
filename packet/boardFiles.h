// What a packet brings besides mail: the board's welcome, news and goodbye
// screens (CONTROL.DAT names them), its bulletins (BLT-<conference>.<n>)
// and its list of new files (NEWFILES.DAT).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "packet/packetContents.h"
#include "packet/packetMembers.h"

namespace ms::packet {

enum class BoardFileKind : uint8_t { Welcome = 1, News, Goodbye, Bulletin, NewFiles };

struct BoardFile {
  BoardFileKind kind;
  std::string name;  // as the packet spells it
  std::string text;  // as sent, up to an end-of-file mark (1Ah)
};

// Larger members are passed over: they are not screens or lists.
constexpr size_t BoardFileLimit = 4 << 20;

// The packet's board files in this order: the screens, the bulletins by
// name, the new-files list; missing or unreadable ones are left out.
std::vector<BoardFile> readBoardFiles(PacketMembers& members, const ControlFile& control);

}  // namespace ms::packet
