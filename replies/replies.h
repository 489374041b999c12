// Answering mail: writing a reply or a new message, the list of messages
// written, and the reply packets that take them back to their boards.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "store/mailStore.h"

namespace ms::replies {

// A reply to `message` of `conference`: To its sender, "Re: " its subject,
// its text quoted with the sender's initials.
ms::store::Reply replyTo(ms::store::MailStore& store, const ms::store::Conference& conference,
                     const ms::store::Message& message);
// A new message to ALL in `conference`.
ms::store::Reply newMessage(ms::store::MailStore& store, const ms::store::Conference& conference);

// The reply dated now, in local time.
void stampNow(ms::store::Reply& reply);

// A new message to ALL in `to` holding `message` of the conference named
// `from`, under a line naming its author, date and conference.
ms::store::Reply forwarded(ms::store::MailStore& store, const ms::store::Conference& to, const std::string& from,
                       const ms::store::Message& message);
// Asks which conference the message goes to, then writes it there.
void forwardMessage(ms::store::MailStore& store, const std::string& from, const ms::store::Message& message);

// The text with a tagline under it, as the settings say: none, a random
// one (`choose` gets the number of taglines and returns one below it), or
// the one the user picks.
std::string withTagline(ms::store::MailStore& store, const std::string& text,
                        const std::function<size_t(size_t)>& choose = {});
// The tagline file, edited in a window.
void editTaglines(ms::store::MailStore& store);

// The editor: To, subject, private, sender and text. Ok saves the draft
// (true); Esc asks before a changed draft is thrown away.
bool editReply(ms::store::MailStore& store, ms::store::Reply& reply);

// The "Replies" screen: every message written, to read, edit, delete and
// export.
void repliesScreen(ms::store::MailStore& store);

// Your name on each board, changed: what the From of a message written
// there starts with.
void boardNames(ms::store::MailStore& store);

// Writes a reply packet for each board with unsent messages into the
// reply folder and marks what was written sent. A board's packet that is
// still in the folder holds messages of the store: the new packet holds
// them again with the new ones. Messages whose packet has left its folder
// were uploaded and go no more. `askReplace` is asked before a packet
// there is replaced.
struct Replacing {
  std::string path;  // the packet there
  long earlier = 0;  // messages of it that go again; 0: none known
  long added = 0;    // messages new in the packet
};
struct ExportReport {
  long packets = 0, messages = 0, failed = 0;
  std::vector<std::string> problems;  // each board's cause, in board order
};
ExportReport exportReplies(ms::store::MailStore& store, const std::string& folder,
                           const std::function<bool(const Replacing&)>& askReplace);
// The question before a packet is replaced: what goes into the new one.
ms::dialogs::Lines replaceQuestion(const Replacing& packet);
// The notice after an export: what was written, then every problem, a
// row each.
ms::dialogs::Lines exportSummary(const ExportReport& report);

}  // namespace ms::replies
