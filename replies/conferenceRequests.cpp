/*
 * Asks a board's door to add or drop conferences by writing ordinary replies to it, with ADD or
 * DROP as the subject. No separate record of requests is kept here: what is pending is worked out
 * each time from the unsent replies. The door's address and abilities come from texts kept for the
 * board, so writing a request and recognising it later both depend on the same addressee.
 */
#include "replies/conferenceRequests.h"

#include "packet/doorId.h"
#include "platform/text/text.h"
#include "replies/replies.h"

namespace ms::replies {

namespace {

// Request::None would give "DROP" too, so callers must rule it out first.
const char* requestWord(Request r) { return r == Request::Add ? "ADD" : "DROP"; }

std::string keptText(ms::store::MailStore& store, long board, ms::store::BoardFile::Kind kind) {
  for (const ms::store::BoardFile& f : store.boardFiles().list(board))
    if (f.kind == kind) return f.text;
  return {};
}

// What the board's last packets said of its door.
struct Door {
  ms::packet::DoorId id;
  bool qwke = false;
  // A name given by the door itself wins, even on a qwke board. With neither, the addressee is
  // empty and no reply counts as a request.
  std::string addressee() const { return id.controlName.empty() && qwke ? QwkeAddressee : id.controlName; }
  bool takes(Request r) const { return qwke || id.understands(requestWord(r)); }
  static constexpr const char* QwkeAddressee = "TODOOR.EXT";
};

Door door(ms::store::MailStore& store, long board) {
  const std::optional<ms::store::Board> b = store.board(board);
  return {ms::packet::readDoorId(keptText(store, board, ms::store::BoardFile::Kind::DoorId)), b && b->qwke};
}

// A request waiting in the replies: unsent, of the board, To the door.
Request waiting(const ms::store::Reply& r, long board, const std::string& addressee) {
  return r.sent || r.board != board ? Request::None : requestIn(r, addressee);
}

}  // namespace

Request requestIn(const ms::store::Reply& r, const std::string& addressee) {
  // Without the test for an empty addressee, a reply with a blank To would match a board whose
  // door has no address. The subject must be the whole word: " add " counts, "Add me" doesn't.
  if (addressee.empty() || ms::text::upper(ms::text::trim(r.to)) != ms::text::upper(addressee)) return Request::None;
  const std::string subject = ms::text::upper(ms::text::trim(r.subject));
  return subject == "ADD" ? Request::Add : subject == "DROP" ? Request::Drop : Request::None;
}

std::string requestAddressee(ms::store::MailStore& store, long board) { return door(store, board).addressee(); }

std::vector<OfferedConference> offeredConferences(ms::store::MailStore& store, long board) {
  std::vector<OfferedConference> offered;
  const std::string lines = keptText(store, board, ms::store::BoardFile::Kind::Offered);
  const std::vector<ms::store::Conference> stored = store.conferences();
  size_t at = 0;
  while (at < lines.size()) {
    // The last line may lack its newline: find() then gives npos, which is cut to the text's size.
    // "12 Chess" gives number 12 and name "Chess"; a line without a blank is skipped.
    const size_t end = std::min(lines.find('\n', at), lines.size());
    const std::string line = lines.substr(at, end - at);
    at = end + 1;
    const size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    OfferedConference c{ms::text::toNumber(line.substr(0, blank)), line.substr(blank + 1)};
    // Matches the board's own conference number and takes over the number the store uses for it.
    for (const ms::store::Conference& s : stored)
      if (s.board == board && s.boardConference == c.number) c.stored = s.number;
    offered.push_back(std::move(c));
  }
  return offered;
}

std::map<long, Request> pendingRequests(ms::store::MailStore& store, long board) {
  std::map<long, Request> pending;
  const std::string name = requestAddressee(store, board);
  // The key is the board's conference number; if several requests wait for one conference, the
  // last in the store's order counts.
  for (const ms::store::Reply& r : store.replies())
    if (const Request q = waiting(r, board, name); q != Request::None) pending[r.boardConference] = q;
  return pending;
}

// Returns an empty string on success, else the text to show. Request::None only withdraws what is
// waiting. The door is checked before anything is removed, so a refused request leaves the waiting
// one in place.
std::string requestConference(ms::store::MailStore& store, long board, const OfferedConference& conference,
                              Request request) {
  const Door d = door(store, board);
  if (request != Request::None && !d.takes(request))
    return std::string("The board's door takes no ") + requestWord(request) + " requests.";
  // The condition itself does the removing, and only for replies that pass the first two tests.
  // Add and drop requests both go, so the new one doesn't stand beside an opposite one.
  for (const ms::store::Reply& r : store.replies())
    if (r.boardConference == conference.number && waiting(r, board, d.addressee()) != Request::None &&
        !store.removeReply(r.number))
      return "The file of messages written can't be changed.";
  if (request == Request::None) return {};
  ms::store::Conference in;
  in.number = conference.stored;
  in.board = board;
  in.boardConference = conference.number;
  ms::store::Reply r = newMessage(store, in);
  r.to = d.addressee();
  r.subject = requestWord(request);
  stampNow(r);
  return store.saveReply(r) ? std::string() : "The file of messages written can't be changed.";
}

}  // namespace ms::replies
