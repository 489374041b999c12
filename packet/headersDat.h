// HEADERS.DAT: full-length To, From and Subject values and the links
// between messages for the messages of a packet, one section a message, named by the hex byte offset of its
// header in MESSAGES.DAT ("[80]" is the header at offset 128).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace ms::packet {

struct ExtendedHeader {
  std::string subject, to, from;
  std::string messageId, inReplyTo;  // as the board gives them, "<...>" included
  std::string columns;  // the width the text was written for, as given
};

// Sections that give at least one of the values, by header offset.
// Keys are matched without regard to case, "Key: value" or "Key = value";
// an indented line continues the key before it. Lines that fit none of
// this are skipped.
std::map<uint64_t, ExtendedHeader> parseHeadersDat(std::string_view text);

}  // namespace ms::packet
