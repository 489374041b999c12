#include <map>

#include "packet/repPacket.h"
#include "replies/replies.h"
#include "replies/replyText.h"

namespace replies {

namespace {

ms::packet::OutgoingMessage outgoing(const store::Reply& r) {
  ms::packet::OutgoingMessage m;
  m.isPrivate = r.isPrivate;
  m.conference = static_cast<uint16_t>(r.boardConference);
  m.year = r.year;
  m.month = r.month;
  m.day = r.day;
  const long seconds = r.time > 0 ? (r.time - 1) / 100 : 0;
  m.hour = static_cast<int>(seconds / 3600);
  m.minute = static_cast<int>(seconds / 60 % 60);
  m.to = r.to;
  m.from = r.from;
  m.subject = r.subject;
  m.replyTo = r.replyTo;
  m.lines = textLines(r.text);
  return m;
}

std::string unusableId(const std::optional<store::Board>& board, const std::string& id) {
  const std::string name = board && !board->name.empty() ? board->name : "A board";
  if (id.empty()) return name + " gave no identifier: kept unsent";
  return name + ": \"" + id + "\" is no file name: kept unsent";
}

}  // namespace

ExportReport exportReplies(store::MailStore& store, const std::string& folder,
                           const std::function<bool(const std::string& path)>& askOverwrite) {
  ExportReport report;
  std::map<long, std::vector<store::Reply>> byBoard;
  for (const store::Reply& r : store.replies())
    if (!r.sent) byBoard[r.board].push_back(r);
  for (const auto& [boardNumber, drafts] : byBoard) {
    auto board = store.board(boardNumber);
    const std::string id = board ? board->id : std::string();
    if (!ms::packet::validBoardId(id)) {
      ++report.failed;
      report.problems.push_back(unusableId(board, id));
      continue;
    }
    std::vector<ms::packet::OutgoingMessage> messages;
    std::vector<long> numbers;
    for (const store::Reply& r : drafts) {
      if (r.boardConference < 0 || r.boardConference > 65535) {
        report.problems.push_back("A message to " + r.to + " has no conference on " + id);
        continue;
      }
      messages.push_back(outgoing(r));
      numbers.push_back(r.number);
    }
    if (messages.empty()) continue;
    const std::string bytes = ms::packet::buildReplyMessages(id, messages);
    ms::packet::ExportResult written = ms::packet::writeReplyPacket(folder, id, bytes, false);
    if (!written.ok && written.failure == ms::packet::ExportFailure::Exists && askOverwrite(written.path))
      written = ms::packet::writeReplyPacket(folder, id, bytes, true);
    if (!written.ok) {
      ++report.failed;
      report.problems.push_back(written.failure == ms::packet::ExportFailure::Exists ? id + ": an earlier packet was kept" : id + ": " + written.error);
      continue;
    }
    if (!store.markSent(numbers)) {
      report.problems.push_back(id + ": written, but not marked sent");
    }
    ++report.packets;
    report.messages += static_cast<long>(numbers.size());
  }
  return report;
}

}  // namespace replies
