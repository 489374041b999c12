// Reply packets: the <BBSID>.MSG a board reads back, and the <bbsid>.rep
// zip that carries it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ms::packet {

struct OutgoingMessage {
  bool isPrivate = false;
  uint16_t conference = 0;  // the number on the board
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  std::string to, from, subject;  // full length
  long replyTo = 0;               // the board's number of the message answered; 0 none
  std::string inReplyTo;          // the Message-ID of the message answered; blank: none
  std::vector<std::string> lines;  // CP437 bytes, one a line
};

// Widest line of a reply's text; longer ones are wrapped.
constexpr size_t ReplyLineWidth = 79;

// The bytes of <BBSID>.MSG: a block naming the board, then each message's
// header and text blocks. A To, From or Subject longer than the header's 25
// characters also goes whole as a "To: " / "From: " / "Subject: " line at
// the top of the text, with a blank line after them. The reference field is
// left blank when the message answers none.
std::string buildReplyMessages(std::string_view bbsId, const std::vector<OutgoingMessage>& messages);

// The HEADERS.DAT that goes beside <BBSID>.MSG: for each message answering
// one of known Message-ID, a section named by the hex offset of its header
// in the bytes buildReplyMessages gives, holding "In-Reply-To: <id>".
// Blank when no message has one.
std::string buildReplyHeaders(const std::vector<OutgoingMessage>& messages);

// 1-8 letters, digits, '-' or '_': a file name on every system.
bool validBoardId(std::string_view bbsId);

// What a board's reply packet is named by: the first 8 characters of its
// identifier, which boards of long identifiers expect.
std::string_view packetId(std::string_view boardId);
// <bbsid>.rep, the id in lower case.
std::string replyPacketName(std::string_view bbsId);

enum class ExportFailure { None, BadBoardId, NoFolder, Exists, WriteFailed };

struct ExportResult {
  bool ok = false;
  ExportFailure failure = ExportFailure::None;
  std::string error;  // what went wrong, for the user
  std::string path;   // the packet written, or the one in the way (Exists)
};

// A file that goes beside <BBSID>.MSG (HEADERS.DAT, TODOOR.EXT).
struct ReplyMember {
  std::string name;
  std::string bytes;
};

// Writes <folder>/<bbsid>.rep (`path` is absolute when it is written), a
// zip holding <BBSID>.MSG and those of `beside` that are not blank,
// by way of a temporary file in the same folder. A packet of that board already there under any case is replaced
// only with `overwrite`, and then it alone remains; otherwise Exists and
// nothing is touched. A failure leaves the folder as it was.
ExportResult writeReplyPacket(const std::string& folder, std::string_view bbsId,
                              const std::string& msgBytes, bool overwrite,
                              const std::vector<ReplyMember>& beside = {});

// The board's packet in `folder` under any case of its name; blank when
// there is none.
std::string existingReplyPacket(const std::string& folder, std::string_view bbsId);
// A written packet has left its folder, which is there still (a folder
// out of reach says nothing of what became of the packet).
bool packetGone(const std::string& path);
// The two paths name one existing file.
bool samePacket(const std::string& a, const std::string& b);

}  // namespace ms::packet
