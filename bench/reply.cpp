// Answering a large message on the memory terminal: the quote built and
// the reply form shown with its cursor below the quote, for messages of
// 1 MB and 5 MB.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/screen/keys.h"
#include "platform/screen/terminal.h"
#include "replies/replies.h"
#include "store/mailStore.h"
#include "tests/support/storeOpener.h"

using Clock = std::chrono::steady_clock;

namespace {

double millis(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// Lines of prose, `bytes` long in all.
std::string text(size_t bytes) {
  std::string t;
  for (long i = 1; t.size() < bytes; ++i)
    t += "Line " + std::to_string(i) + " of a long message, with words enough to wrap\n";
  t.pop_back();
  return t;
}

}  // namespace

int main() {
  char tmpl[] = "/tmp/mailsift-bench-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  {
    ms::store::MailStore store(dir + "/", mstest::openOrCreate);
    const auto board = store.boardFor("BENCH", "Bench Board", "JANE DOE");
    const auto conference = board ? store.conferenceFor("MAIN", board->number, 1) : std::nullopt;
    if (!conference) return 1;
    for (size_t megabytes : {1, 5}) {
      ms::store::Message m;
      m.board = board->number;
      m.conference = 1;
      m.number = 7;
      m.from = "ROBERT SMITH";
      m.to = "JANE DOE";
      m.subject = "Long";
      m.text = text(megabytes << 20);
      Clock::time_point start = Clock::now();
      ms::store::Reply reply = ms::replies::replyTo(store, *conference, m);
      const double quoted = millis(start);
      auto term = std::make_unique<ms::MemoryTerminal>();
      term->keys({ms::KeyEsc});
      ms::setTerminal(std::move(term));
      start = Clock::now();
      ms::replies::editReply(store, reply);
      const double shown = millis(start);
      // Then keys typed below the quote, each drawn: the text is wrapped again.
      constexpr int Keys = 20;
      term = std::make_unique<ms::MemoryTerminal>();
      for (int i = 0; i < Keys; ++i) term->keys({'x'});
      term->keys({ms::KeyEsc, 'y'});
      ms::setTerminal(std::move(term));
      start = Clock::now();
      ms::replies::editReply(store, reply);
      std::printf("reply to a %zu MB message: quote %.0f ms, form shown and left %.0f ms, %.1f ms a key typed\n",
                  megabytes, quoted, shown, (millis(start) - shown) / Keys);
    }
  }
  std::filesystem::remove_all(dir);
  return 0;
}
