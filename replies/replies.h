// Answering mail: writing a reply or a new message, the list of messages
// written, and the reply packets that take them back to their boards.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "store/mailStore.h"

namespace replies {

// A reply to `message` of `conference`: To its sender, "Re: " its subject,
// its text quoted with the sender's initials.
store::Reply replyTo(store::MailStore& store, const store::Conference& conference,
                     const store::Message& message);
// A new message to ALL in `conference`.
store::Reply newMessage(store::MailStore& store, const store::Conference& conference);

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
// reply folder and marks what was written sent. `askOverwrite` is asked
// before an existing packet of a board is replaced. Returns the lines of
// its report.
struct ExportReport {
  long packets = 0, messages = 0, failed = 0;
  std::vector<std::string> problems;
};
ExportReport exportReplies(store::MailStore& store, const std::string& folder,
                           const std::function<bool(const std::string& path)>& askOverwrite);

}  // namespace replies
