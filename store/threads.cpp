/*
 * Reads a conference's messages in date order, links each to the message it answers, and lays the
 * threads out as one flat list in reading order. While building, a message is known by its index
 * in date order, so a smaller index means an earlier place. Afterwards it is known by its position
 * in entries_, and entryOf translates between the two. The lookups at the end find a message by
 * its record pointer and move through that list, so they answer for the last build only.
 */
#include "store/threads.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "platform/text/text.h"
#include "store/messageCursor.h"

namespace ms::store {

namespace {

bool startsWithRe(std::string_view s) {
  return s.size() >= 3 && (s[0] == 'R' || s[0] == 'r') && (s[1] == 'E' || s[1] == 'e') && s[2] == ':';
}

using NumberKey = std::tuple<long, long, long>;  // board, conference, number

// The links of the messages in date order, found in one pass over them.
class Linker {
 public:
  // emplace keeps the entry already there, so of several messages with the same id, number or
  // subject the earliest is the one found.
  explicit Linker(const std::vector<Message>& messages) : m_(messages), parents_(messages.size()) {
    for (size_t i = 0; i < m_.size(); ++i) {
      if (!m_[i].messageId.empty()) byId_.emplace(m_[i].messageId, i);
      if (m_[i].number != 0) byNumber_.emplace(NumberKey{m_[i].board, m_[i].conference, m_[i].number}, i);
      bySubject_.emplace(threadSubject(m_[i].subject), i);
    }
  }

  // Links are added one at a time, and each is checked against those already made, so no ring can
  // form. If messages 0 and 1 name each other, 0 gets 1 as its parent, then the link from 1 to 0
  // is refused and 1 starts the thread. The result is moved out, so this is called once per
  // Linker.
  std::vector<std::optional<size_t>> parents() {
    for (size_t i = 0; i < m_.size(); ++i) {
      const std::optional<size_t> p = parentOf(i);
      if (p && !isAbove(i, *p)) parents_[i] = p;
    }
    return std::move(parents_);
  }

 private:
  // Tries the surest evidence first: the message id, then the board's number, then the subject. A
  // message whose id or number finds nothing falls through to the next test.
  std::optional<size_t> parentOf(size_t i) const {
    const Message& m = m_[i];
    if (!m.inReplyTo.empty()) {
      // Some gateways list more than one; the first is the parent.
      const auto it = byId_.find(m.inReplyTo.substr(0, m.inReplyTo.find(' ')));
      if (it != byId_.end() && it->second != i) return it->second;
    }
    if (m.replyTo != 0) {
      const auto it = byNumber_.find(NumberKey{m.board, m.conference, m.replyTo});
      if (it != byNumber_.end() && it->second != i) return it->second;
    }
    // Without any sign of being an answer, a message starts its own thread, even when an earlier
    // one has the same subject.
    if (m.inReplyTo.empty() && m.replyTo == 0 && !startsWithRe(ms::text::trim(m.subject))) return std::nullopt;
    const std::string subject = threadSubject(m.subject);
    const auto it = subject.empty() ? bySubject_.end() : bySubject_.find(subject);
    // Subjects link only backwards: the earliest message of a subject finds itself here and gets
    // no parent.
    if (it != bySubject_.end() && it->second < i) return it->second;
    return std::nullopt;
  }

  // `node` is `from` or one of its ancestors: a link from there would close a ring.
  bool isAbove(size_t node, size_t from) const {
    for (std::optional<size_t> at = from; at; at = parents_[*at])
      if (*at == node) return true;
    return false;
  }

  const std::vector<Message>& m_;
  std::vector<std::optional<size_t>> parents_;
  std::unordered_map<std::string, size_t> byId_, bySubject_;  // the earliest of each
  std::map<NumberKey, size_t> byNumber_;
};

}  // namespace

// Gives the form in which subjects are compared: "Re: RE: Modems" becomes "MODEMS". A subject of
// nothing but "Re:" becomes empty, and parentOf links nothing by an empty subject.
std::string threadSubject(const std::string& subject) {
  std::string_view s = subject;
  for (;;) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    if (!startsWithRe(s)) break;
    s.remove_prefix(3);
  }
  return ms::text::upper(ms::text::trim(s));
}

bool Threads::build(MessageFile& file) {
  entries_.clear();
  threads_.clear();
  byPointer_.clear();
  std::vector<Message> messages;
  MessageCursor cursor(file, Order::Date);
  cursor.toStart();
  // One transaction for the whole pass: the file is locked once, not per read.
  const bool batch = file.begin();
  MessageCursor::Step st;
  while ((st = cursor.next()) == MessageCursor::Step::Found) messages.push_back(cursor.message());
  // Nothing was written, so the rollback only ends the transaction. It comes before the check for
  // failure so that both ways out release the file, and is skipped when begin() started none.
  if (batch) file.rollback();
  if (st == MessageCursor::Step::Failed) {
    failure_ = cursor.failure();
    return false;
  }

  const std::vector<std::optional<size_t>> parents = Linker(messages).parents();
  std::vector<std::vector<size_t>> answers(messages.size());
  std::vector<size_t> roots;
  // Going through the messages in date order leaves each list of answers, and the roots, in date
  // order too.
  for (size_t i = 0; i < messages.size(); ++i) (parents[i] ? answers[*parents[i]] : roots).push_back(i);

  // Each thread depth first; then the threads by their newest message.
  struct Walked {
    std::vector<std::pair<size_t, int>> order;  // message, depth
    size_t newest = 0;
  };
  std::vector<Walked> walked;
  walked.reserve(roots.size());
  for (size_t root : roots) {
    Walked w;
    std::vector<std::pair<size_t, int>> stack{{root, 0}};
    // An explicit stack keeps long reply chains off the call stack. With 0 answered by 1 and 3,
    // and 1 by 2, the order is 0, 1, 2, 3 at depths 0, 1, 2, 1.
    while (!stack.empty()) {
      const auto [at, depth] = stack.back();
      stack.pop_back();
      w.order.emplace_back(at, depth);
      w.newest = std::max(w.newest, at);
      // Pushed in reverse, so the earliest answer is popped first.
      for (auto it = answers[at].rbegin(); it != answers[at].rend(); ++it) stack.emplace_back(*it, depth + 1);
    }
    walked.push_back(std::move(w));
  }
  // The thread with the latest message comes last. A message is in one thread only, so no two
  // threads share a newest index.
  std::stable_sort(walked.begin(), walked.end(),
                   [](const Walked& a, const Walked& b) { return a.newest < b.newest; });

  std::vector<size_t> entryOf(messages.size());
  entries_.reserve(messages.size());
  for (const Walked& w : walked) {
    Thread t{entries_.size(), w.order.size(), 0};
    for (const auto& [at, depth] : w.order) {
      if (messages[at].isNew) ++t.unread;
      entryOf[at] = entries_.size();
      byPointer_.emplace(messages[at].pointer, entries_.size());
      // The message is moved away here, so its flag and pointer are read above. The thread is
      // appended after its entries, so threads_.size() is already the index it will get.
      entries_.push_back({std::move(messages[at]), depth, threads_.size()});
    }
    threads_.push_back(t);
  }
  // Parents are turned from date indexes into entry positions only now, when entryOf is complete.
  parents_.assign(entries_.size(), std::nullopt);
  for (size_t i = 0; i < parents.size(); ++i)
    if (parents[i]) parents_[entryOf[i]] = entryOf[*parents[i]];
  return true;
}

std::optional<size_t> Threads::find(ms::RecordPointer message) const {
  const auto it = byPointer_.find(message);
  if (it == byPointer_.end()) return std::nullopt;
  return it->second;
}

std::optional<ms::RecordPointer> Threads::parent(ms::RecordPointer message) const {
  const auto at = find(message);
  if (!at || !parents_[*at]) return std::nullopt;
  return entries_[*parents_[*at]].message.pointer;
}

// In reading order the first answer comes right after its parent.
std::optional<ms::RecordPointer> Threads::firstAnswer(ms::RecordPointer message) const {
  const auto at = find(message);
  // An entry without answers is followed by one with another parent or none, which the comparison
  // rejects.
  if (!at || *at + 1 >= entries_.size() || parents_[*at + 1] != at) return std::nullopt;
  return entries_[*at + 1].message.pointer;
}

std::optional<ms::RecordPointer> Threads::nextInThread(ms::RecordPointer message) const {
  const auto at = find(message);
  if (!at) return std::nullopt;
  const Thread& t = threads_[entries_[*at].thread];
  // A thread with first 4 and count 3 holds entries 4 to 6, so from 6 there is no next one.
  if (*at + 1 >= t.first + t.count) return std::nullopt;
  return entries_[*at + 1].message.pointer;
}

std::optional<ms::RecordPointer> Threads::previousInThread(ms::RecordPointer message) const {
  const auto at = find(message);
  if (!at || *at == threads_[entries_[*at].thread].first) return std::nullopt;
  return entries_[*at - 1].message.pointer;
}

}  // namespace ms::store
