// Answering mail: writing a reply or a new message, the list of messages
// written, and the reply packets that take them back to their boards.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "dialogs/dialogs.h"
#include "store/mailStore.h"

namespace replies {

// A reply to `message` of `conference`: To its sender, "Re: " its subject,
// its text quoted with the sender's initials.
store::Reply replyTo(store::MailStore& store, const store::Conference& conference,
                     const store::Message& message);
// A new message to ALL in `conference`.
store::Reply newMessage(store::MailStore& store, const store::Conference& conference);

// The reply dated now, in local time.
void stampNow(store::Reply& reply);

// The editor: To, subject, private, sender and text. Ok saves the draft
// (true); Esc asks before a changed draft is thrown away.
bool editReply(store::MailStore& store, store::Reply& reply);

// The "Replies" screen: every message written, to read, edit, delete and
// export.
void repliesScreen(store::MailStore& store);

// Your name on each board, changed: what the From of a message written
// there starts with.
void boardNames(store::MailStore& store);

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
ExportReport exportReplies(store::MailStore& store, const std::string& folder,
                           const std::function<bool(const Replacing&)>& askReplace);
// The question before a packet is replaced: what goes into the new one.
dialogs::Lines replaceQuestion(const Replacing& packet);
// The notice after an export: what was written, then every problem, a
// row each.
dialogs::Lines exportSummary(const ExportReport& report);

}  // namespace replies
