// The conversations of one conference: each message linked to the one it
// answers, found from the headers read once in date order. A message's
// parent is the message its In-Reply-To names, else the one its reply
// number names (same board and conference), else, when it names a parent
// that is not stored or its subject starts with "Re:", the earliest
// message of its subject without the "Re:".
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/mailStore.h"

namespace ms::store {

class Threads {
 public:
  struct Entry {
    Message message;   // without its text
    int depth = 0;     // 0: the thread's first message
    size_t thread = 0; // into threads()
  };
  struct Thread {
    size_t first = 0;  // into entries()
    size_t count = 0;
    long unread = 0;
  };

  // Reads the file's headers; false when a read failed (failure() says why).
  bool build(MessageFile& file);

  // Every message in reading order: the threads by their newest message,
  // the newest last; in each, every message followed by its answers, the
  // earliest first.
  const std::vector<Entry>& entries() const { return entries_; }
  const std::vector<Thread>& threads() const { return threads_; }
  std::optional<size_t> find(ms::RecordPointer message) const;

  std::optional<ms::RecordPointer> parent(ms::RecordPointer message) const;
  std::optional<ms::RecordPointer> firstAnswer(ms::RecordPointer message) const;
  // The neighbours in reading order within the message's thread.
  std::optional<ms::RecordPointer> nextInThread(ms::RecordPointer message) const;
  std::optional<ms::RecordPointer> previousInThread(ms::RecordPointer message) const;

  const Result& failure() const { return failure_; }

 private:
  std::vector<Entry> entries_;
  std::vector<Thread> threads_;
  std::vector<std::optional<size_t>> parents_;  // by entry
  std::unordered_map<ms::RecordPointer, size_t> byPointer_;
  Result failure_;
};

// The subject without the "Re:" marks at its start, in upper case.
std::string threadSubject(const std::string& subject);

}  // namespace ms::store
