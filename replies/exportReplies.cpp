/*
 * Gathers the stored messages by board and writes each board's into one reply packet.
 * exportReplies first settles messages whose packet is gone, then groupByBoard sorts the rest into
 * unsent ones and ones still held in a packet. Each board with something to write passes the
 * checks on its identifier and file name before exportBoard builds and writes the packet and marks
 * its messages sent. An ExportReport travels through it all, collecting counts and causes, and
 * exportSummary turns it into the notice. A problem with one board doesn't stop the others.
 */
#include <algorithm>
#include <map>

#include "packet/repPacket.h"
#include "packet/toDoor.h"
#include "replies/conferenceRequests.h"
#include "replies/replies.h"
#include "replies/replyText.h"

namespace ms::replies {

namespace {

using ms::packet::packetId;

ms::packet::OutgoingMessage outgoing(const ms::store::Reply& r) {
  ms::packet::OutgoingMessage m;
  m.isPrivate = r.isPrivate;
  m.conference = static_cast<uint16_t>(r.boardConference);
  m.year = r.year;
  m.month = r.month;
  m.day = r.day;
  // The stored time is hundredths of a second since midnight plus one: 4950001 for 13:45 gives
  // 49500 seconds, so hour 13 and 825 % 60 = minute 45. A time of 0 comes out as 00:00.
  const long seconds = r.time > 0 ? (r.time - 1) / 100 : 0;
  m.hour = static_cast<int>(seconds / 3600);
  m.minute = static_cast<int>(seconds / 60 % 60);
  m.to = r.to;
  m.from = r.from;
  m.subject = r.subject;
  m.replyTo = r.replyTo;
  m.inReplyTo = r.parentId;
  m.lines = textLines(r.text);
  return m;
}

// The count with its noun, which takes an s unless n is exactly 1: "1 packet", "0 packets".
std::string counted(long n, const std::string& noun) {
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// One board's part of an export.
struct BoardReplies {
  // Empty when the store doesn't know the board number; `id` is blank then.
  std::optional<ms::store::Board> board;
  std::string id;                     // whole
  bool usable = false;                // its packet has a file name
  std::vector<ms::store::Reply> fresh;    // not sent yet
  std::vector<ms::store::Reply> held;     // sent into a packet that may be in a folder still
  std::string existing;               // its packet in this folder; blank: none
  std::vector<ms::store::Reply> carried;  // the held ones in `existing`
  std::string toDoor;                 // a QWKE board's requests are To this; blank: not QWKE
};

std::string unusableId(const BoardReplies& b) {
  const std::string name = b.board && !b.board->name.empty() ? b.board->name : "A board";
  if (b.id.empty()) return name + " gave no identifier: kept unsent";
  return name + ": \"" + b.id + "\" is no file name: kept unsent";
}

// Messages whose packet has left its folder were uploaded: they go into
// no packet again. False when that can't be kept.
bool settleUploaded(ms::store::MailStore& store, std::vector<ms::store::Reply>& all) {
  // The packet name is cleared in `all` too, so that groupByBoard, which runs on the same list
  // afterwards, puts these messages in neither `fresh` nor `held`. With nothing to settle, the
  // store isn't written to and the result is true.
  std::vector<long> done;
  for (ms::store::Reply& r : all) {
    if (!r.sent || !ms::packet::packetGone(r.packet)) continue;
    done.push_back(r.number);
    r.packet.clear();
  }
  return done.empty() || store.markSent(done);
}

std::map<long, BoardReplies> groupByBoard(ms::store::MailStore& store, const std::vector<ms::store::Reply>& all,
                                          const std::string& folder) {
  std::map<long, BoardReplies> byBoard;
  for (const ms::store::Reply& r : all) {
    // A sent message with no packet name is finished and joins no group; a board with only such
    // messages gets no entry at all.
    if (!r.sent) byBoard[r.board].fresh.push_back(r);
    else if (!r.packet.empty()) byBoard[r.board].held.push_back(r);
  }
  for (auto& [number, b] : byBoard) {
    b.board = store.board(number);
    b.id = b.board ? b.board->id : std::string();
    b.usable = ms::packet::validBoardId(packetId(b.id));
    if (!b.usable) continue;
    if (b.board->qwke) b.toDoor = requestAddressee(store, number);
    b.existing = ms::packet::existingReplyPacket(folder, packetId(b.id));
    // Only held messages whose packet is the one in this folder are carried over. Those sent into
    // a packet elsewhere stay out, or they would go into two packets.
    for (const ms::store::Reply& r : b.held)
      if (ms::packet::samePacket(r.packet, b.existing)) b.carried.push_back(r);
  }
  return byBoard;
}

// Another board whose packet would have the same file name and that has
// messages for it, or in the one there; blank when there is none.
std::string sharingBoard(const std::map<long, BoardReplies>& byBoard, long number) {
  // `number` must be a key of the map, as at() throws otherwise. File names are compared rather
  // than identifiers, since two different identifiers can lead to the same packet name.
  const std::string name = ms::packet::replyPacketName(packetId(byBoard.at(number).id));
  for (const auto& [other, b] : byBoard)
    if (other != number && b.usable && (!b.fresh.empty() || !b.carried.empty()) &&
        ms::packet::replyPacketName(packetId(b.id)) == name)
      return b.id;
  return {};
}

// The packet there holds a message deleted since: it is written again.
bool holdsDeleted(const BoardReplies& b) {
  // A packet written with 5 messages of which 4 are still carried gives 4 < 5, so it is written
  // again. With none carried there is no packetCount to compare with, and the answer is false.
  return !b.carried.empty() && static_cast<long>(b.carried.size()) < b.carried.front().packetCount;
}

// The earlier packet's messages and the new ones, in the order written.
std::vector<ms::store::Reply> packetContents(const BoardReplies& b) {
  std::vector<ms::store::Reply> all = b.carried;
  all.insert(all.end(), b.fresh.begin(), b.fresh.end());
  // An edited message is unsent again and so moves from `carried` to `fresh`; sorting by number
  // puts it back in its place among the others.
  std::sort(all.begin(), all.end(),
            [](const ms::store::Reply& x, const ms::store::Reply& y) { return x.number < y.number; });
  return all;
}

// Writes one board's packet and adds the outcome to the report. The board must be usable and share
// its packet name with no other. Nothing is marked sent until the file is written, so a refusal or
// failure leaves the new messages unsent for the next export.
void exportBoard(ms::store::MailStore& store, const std::string& folder, const BoardReplies& b,
                 const std::function<bool(const Replacing&)>& askReplace, ExportReport& report) {
  std::vector<ms::packet::OutgoingMessage> messages;
  std::vector<ms::packet::AreaRequest> areas;  // a QWKE board's requests go in TODOOR.EXT
  std::vector<long> numbers;
  for (const ms::store::Reply& r : packetContents(b)) {
    // The packet's conference number is 16 bits wide, and the cast would silently wrap: 65536
    // would become conference 0. Such a message is reported and left out of `numbers`, so it stays
    // unsent.
    if (r.boardConference < 0 || r.boardConference > 65535) {
      report.problems.push_back("A message to " + r.to + " has no conference on " + b.id);
      continue;
    }
    const auto conference = static_cast<uint16_t>(r.boardConference);
    // A request becomes an area change in place of a message, yet its number is still noted below,
    // so it is marked sent with the others.
    if (const Request q = requestIn(r, b.toDoor); q != Request::None)
      areas.push_back({conference, q == Request::Add ? ms::packet::AreaChange::Add : ms::packet::AreaChange::Drop});
    else
      messages.push_back(outgoing(r));
    numbers.push_back(r.number);
  }
  if (numbers.empty()) return;
  // Rewriting it without new messages only drops deleted ones: nothing to ask.
  const long waiting = static_cast<long>(b.fresh.size());
  // With no carried messages the question is asked with `earlier` at 0, which replaceQuestion
  // words as losing what the packet holds.
  if (!b.existing.empty() && waiting > 0 &&
      !askReplace({b.existing, static_cast<long>(b.carried.size()), waiting})) {
    ++report.failed;
    report.problems.push_back(b.id + ": the packet there was kept; " + counted(waiting, "message") + " unsent");
    return;
  }
  const std::string bytes = ms::packet::buildReplyMessages(packetId(b.id), messages);
  // The last flag but the members says whether a packet was there when the boards were grouped. An
  // Exists failure therefore means that one turned up since. The headers are built from the same
  // list as the messages, in the same order.
  const ms::packet::ExportResult written =
      ms::packet::writeReplyPacket(folder, packetId(b.id), bytes, !b.existing.empty(),
                                   {{"HEADERS.DAT", ms::packet::buildReplyHeaders(messages)},
                                    {ms::packet::ToDoorMember, ms::packet::buildToDoor(areas)}});
  if (!written.ok) {
    ++report.failed;
    report.problems.push_back(b.id + ": " + (written.failure == ms::packet::ExportFailure::Exists
                                                 ? "a packet came in the way: kept unsent"
                                                 : written.error));
    return;
  }
  // The numbers include the carried messages, so they are marked with the new packet's path along
  // with the new ones.
  if (!store.markSent(numbers, written.path)) report.problems.push_back(b.id + ": written, but not marked sent");
  ++report.packets;
  report.messages += static_cast<long>(numbers.size());
}

}  // namespace

ExportReport exportReplies(ms::store::MailStore& store, const std::string& folder,
                           const std::function<bool(const Replacing&)>& askReplace) {
  ExportReport report;
  std::vector<ms::store::Reply> all = store.replies();
  // This comes before any packet is written: if the settled messages can't be recorded, the export
  // stops with the folder untouched.
  if (!settleUploaded(store, all)) {
    report.problems.push_back("The file of messages written can't be changed: nothing exported");
    return report;
  }
  const std::map<long, BoardReplies> byBoard = groupByBoard(store, all, folder);
  for (const auto& [number, b] : byBoard) {
    // A board whose messages are all sent is passed over, unless its packet must be rewritten to
    // drop a deleted one.
    if (b.fresh.empty() && !holdsDeleted(b)) continue;
    if (!b.usable) {
      ++report.failed;
      report.problems.push_back(unusableId(b));
      continue;
    }
    // When both boards have messages to write, each finds the other here, and neither gets the
    // packet.
    if (const std::string other = sharingBoard(byBoard, number); !other.empty()) {
      ++report.failed;
      report.problems.push_back(b.id + ": its packet " + ms::packet::replyPacketName(packetId(b.id)) +
                                " would also be " + other + "'s: kept unsent");
      continue;
    }
    exportBoard(store, folder, b, askReplace, report);
  }
  return report;
}

// With 3 earlier messages and 1 added the last line reads "Rewrite it: 3 earlier and 1 new
// message?".
ms::dialogs::Lines replaceQuestion(const Replacing& packet) {
  const std::string last = packet.earlier > 0 ? "Rewrite it: " + std::to_string(packet.earlier) + " earlier and " +
                                                    counted(packet.added, "new message") + "?"
                                              : "Replace it and lose what it holds?";
  return {"A reply packet is there already:", packet.path, last};
}

ms::dialogs::Lines exportSummary(const ExportReport& report) {
  ms::dialogs::Lines lines{counted(report.messages, "message") + " in " + counted(report.packets, "packet"), "", ""};
  // The problems are checked as well as the failures, since a message without a valid conference
  // adds a problem but no failure.
  if (report.packets == 0 && report.failed == 0 && report.problems.empty())
    lines.line1 = "There is nothing unsent to export.";
  // The first problem goes to line2 and the second to line3; later ones are added to line3, each
  // after a line break.
  for (size_t n = 0; n < report.problems.size(); ++n) {
    std::string& row = n == 0 ? lines.line2 : lines.line3;
    if (n > 1) row += '\n';
    row += report.problems[n];
  }
  return lines;
}

}  // namespace ms::replies
