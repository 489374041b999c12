// Choosing a board's conferences offline: the conferences it offers, and
// requests to add or drop one, sent the way its door understands them.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "store/mailStore.h"

namespace ms::replies {

struct OfferedConference {
  long number = 0;  // the board's
  std::string name;
  long stored = 0;  // the store's conference of it; 0: none
};

// The conferences the board's last packet listed, in its order.
std::vector<OfferedConference> offeredConferences(ms::store::MailStore& store, long board);

enum class Request { None, Add, Drop };
// The requests waiting to be exported, by the board's conference number.
std::map<long, Request> pendingRequests(ms::store::MailStore& store, long board);

// Asks for the conference to be added or dropped, in place of a request
// waiting for it (None only withdraws that one): a message in that
// conference To the name DOOR.ID gives (to TODOOR.EXT for a QWKE board
// that gives none), the request its subject. A QWKE board takes both;
// another only those its DOOR.ID lists. Blank when done, else why it can't be.
std::string requestConference(ms::store::MailStore& store, long board, const OfferedConference& conference,
                              Request request);

// Who a board's requests are To: DOOR.ID's CONTROLNAME, or TODOOR.EXT for
// a QWKE board that gives none; blank otherwise.
std::string requestAddressee(ms::store::MailStore& store, long board);
// The request a reply is, sent or not: To that addressee, ADD or DROP.
Request requestIn(const ms::store::Reply& reply, const std::string& addressee);

}  // namespace ms::replies
