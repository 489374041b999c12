// Thread figures: a conference of 20,000 messages, a third of them starting
// a conversation and the rest answering an earlier message by Message-ID,
// by reply number or by subject alone; the time to find every thread, best
// of five.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/records/fileError.h"
#include "platform/records/recordFile.h"
#include "store/mailStore.h"
#include "store/threads.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr long Messages = 20000;
constexpr int Repeats = 5;

// Creates the file only when it was not found; any other error is left in place and makes the
// result false. A new file is opened again after create, in the same mode as an existing one.
bool openOrCreate(ms::RecordFile& file) {
  file.open(ms::ReadWriteDenyWrite);
  if (ms::errorCode() == ms::ErrFileNotFound) {
    file.create();
    file.open(ms::ReadWriteDenyWrite);
  }
  return ms::errorCode() == ms::ErrNone;
}

// Makes message i from its number alone, so every run builds the same conference. For i = 7 the
// root is 6 and the parent 4, giving "Re: Topic 6" in reply to <1004@bench>. For i = 11 the reply
// number is 1009, and for i = 8 it is 0, which leaves only the subject.
ms::store::Message message(long i) {
  ms::store::Message m;
  m.board = 1, m.conference = 5, m.number = 1000 + i;
  m.year = 2026, m.month = 1 + static_cast<int>(i / 2000 % 12), m.day = 1 + static_cast<int>(i % 28);
  m.time = i + 1;
  m.from = "CALLER " + std::to_string(i % 97);
  m.to = "ALL";
  m.messageId = "<" + std::to_string(m.number) + "@bench>";
  // The parent lies one to five messages back; max keeps the first few from going below message 0,
  // as i = 1 would give -1.
  const long root = i - i % 3, parent = std::max(0L, i - 1 - static_cast<long>(i % 5));
  m.subject = "Topic " + std::to_string(root);
  if (i % 3 == 1) m.inReplyTo = "<" + std::to_string(1000 + parent) + "@bench>";
  if (i % 3 == 2) m.replyTo = i % 2 ? 1000 + parent : 0;
  if (i % 3 != 0) m.subject = "Re: " + m.subject;
  m.text = "Text of message " + std::to_string(i);
  return m;
}

}  // namespace

int main() {
  char folder[] = "/tmp/mailsift-bench-threads-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  {
    // The inner block ends the store's life before its folder is removed.
    ms::store::MailStore store(std::string(folder) + "/", openOrCreate);
    const long number = store.conferenceFor("GENERAL", 1, 5)->number;
    ms::store::MessageFile& file = *store.messages(number);
    file.begin();
    for (long i = 0; i < Messages; ++i) file.add(message(i), false);
    file.commit();
    double best = 1e9;
    size_t threads = 0;
    for (int r = 0; r < Repeats; ++r) {
      // A new object each round makes every build start from nothing, and it is constructed before
      // the clock starts.
      ms::store::Threads t;
      const auto from = Clock::now();
      if (!t.build(file)) return 1;
      best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - from).count());
      threads = t.threads().size();
    }
    std::printf("threads of %ld messages: %zu threads found in %.1f ms (best of %d)\n", Messages, threads, best,
                Repeats);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
