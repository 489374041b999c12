/*
 * Builds the drafts that the editor opens and converts text to lines and back. replyTo and
 * newMessage fill in a Reply without storing it; both take the sender from the name kept for the
 * board, blank if the board is unknown.
 */
#include <cctype>

#include "packet/quote.h"
#include "platform/text/softWrap.h"
#include "platform/text/text.h"
#include "replies/replies.h"
#include "replies/replyText.h"

namespace ms::replies {

namespace {

// Upper and lower case both count, so "re: Hello" gets no second "Re: ". The length is tested
// first, before the characters are read.
bool startsWithRe(const std::string& subject) {
  return subject.size() >= 3 && std::toupper(static_cast<unsigned char>(subject[0])) == 'R' &&
         std::toupper(static_cast<unsigned char>(subject[1])) == 'E' && subject[2] == ':';
}

std::string userName(ms::store::MailStore& store, long board) {
  auto b = store.board(board);
  return b ? b->userName : std::string();
}

}  // namespace

std::vector<std::string> textLines(const std::string& text) {
  std::vector<std::string> lines = ms::text::splitLines(ms::text::withoutBlankEnd(text));
  for (std::string& line : lines) line = ms::text::clip(line);
  // Empty text splits into one empty line; it is returned as no lines at all.
  if (lines.size() == 1 && lines[0].empty()) lines.clear();
  return lines;
}

// Line breaks go only between lines, so the text never gains one at its end.
std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) text += '\n';
    text += lines[i];
  }
  return text;
}

ms::store::Reply replyTo(ms::store::MailStore& store, const ms::store::Conference& conference,
                     const ms::store::Message& message) {
  ms::store::Reply r;
  r.board = message.board;
  // Two numberings meet here: `conference` is the store's number, `boardConference` the board's
  // own, which goes into the packet.
  r.conference = conference.number;
  r.boardConference = message.conference;
  r.replyTo = message.number;
  r.parentId = message.messageId;
  r.to = message.from;
  r.from = userName(store, message.board);
  r.subject = startsWithRe(message.subject) ? message.subject : "Re: " + message.subject;
  r.text = joinLines(ms::packet::quoteLines(message.from, message.to, textLines(message.text), Columns));
  return r;
}

ms::store::Reply newMessage(ms::store::MailStore& store, const ms::store::Conference& conference) {
  ms::store::Reply r;
  r.board = conference.board;
  r.conference = conference.number;
  r.boardConference = conference.boardConference;
  r.to = "ALL";
  r.from = userName(store, conference.board);
  return r;
}

}  // namespace ms::replies
