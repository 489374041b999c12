/*
 * Passes a message on as a new one in another conference. forwardMessage asks for the conference,
 * has forwarded build the draft with its heading line, and hands that to editReply, which does the
 * saving; cancelling either step stores nothing.
 */
#include "dialogs/dialogs.h"
#include "platform/text/text.h"
#include "replies/replies.h"
#include "replies/replyText.h"

namespace ms::replies {

namespace {

std::string dateAndTime(const ms::store::Message& m) {
  if (m.year == 0) return "no date";
  // Two digits with a leading zero: 7 gives "07", and the year 2024, cut to 24, gives "24".
  auto two = [](int n) { return std::string{char('0' + n / 10 % 10), char('0' + n % 10)}; };
  std::string s = two(m.month) + "-" + two(m.day) + "-" + two(m.year % 100);
  const std::string time = ms::text::trim(ms::text::timeToHoursMinutes(m.time));
  return time.empty() ? s : s + " " + time;
}

}  // namespace

ms::store::Reply forwarded(ms::store::MailStore& store, const ms::store::Conference& to, const std::string& from,
                       const ms::store::Message& message) {
  ms::store::Reply r = newMessage(store, to);
  r.subject = message.subject;
  std::vector<std::string> lines = {"* Forwarded: written by " + message.from + " to " + message.to + " on " +
                                        dateAndTime(message) + " in " + from,
                                    ""};
  // The text is copied line by line without quote marks, below the heading and a blank line.
  for (const std::string& line : textLines(message.text)) lines.push_back(line);
  r.text = joinLines(lines);
  return r;
}

void forwardMessage(ms::store::MailStore& store, const std::string& from, const ms::store::Message& message) {
  const std::vector<ms::store::Conference> all = store.conferences();
  std::vector<std::string> names;
  for (const ms::store::Conference& c : all) names.push_back(c.name);
  // The names were listed in the order of `all`, so the index picked fits both.
  const std::optional<size_t> picked = ms::dialogs::pickOne("Forward to which conference?", names);
  if (!picked) return;
  ms::store::Reply reply = forwarded(store, all[*picked], from, message);
  editReply(store, reply);
}

}  // namespace ms::replies
