// Reading figures on the memory terminal, for a message file of 3,000 and
// one of 30,000 messages: from Read to the drawn date browse, and each
// PgUp and PgDn that shows another page; and 30,000 messages of one date,
// where the date order is all equal keys. Read includes counting the
// messages, which the record layer does in time that grows with the file.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/data.h"
#include "platform/records/fileError.h"
#include "platform/screen/terminal.h"
#include "platform/text/text.h"
#include "platform/window/window.h"
#include "reading/reading.h"

using namespace ms;
using Clock = std::chrono::steady_clock;

namespace {

// Notes the moment of every wait for a key.
class TimingTerminal : public MemoryTerminal {
 public:
  int readKey(int timeoutHundredths) override {
    waits.push_back(Clock::now());
    return MemoryTerminal::readKey(timeoutHundredths);
  }
  std::vector<Clock::time_point> waits;
};

double ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

void fill(long messages, bool oneDay) {
  OpenDataFile(QWKFile);
  QWKFile.stream();
  for (long i = 0; i < messages; ++i) {
    char date[7];
    std::snprintf(date, sizeof date, "%02ld%02ld%02ld", 80 + i / 2000 % 20, i / 28 % 12 + 1, i % 28 + 1);
    text::assign(QWK.DATE, oneDay ? "940325" : date);
    QWK.TIME = 4524001;
    text::assign(QWK.SUBJECT, "Subject " + std::to_string(i % 997));
    text::assign(QWK.MSGFROM, "SENDER " + std::to_string(i % 313));
    text::assign(QWK.MSGTO, "RECEIVER " + std::to_string(i % 211));
    text::assign(QWK.NEWFLAG, "*");
    QWK_MSG = "Text of the message";
    QWKFile.add();
  }
  QWKFile.flush();
}

struct Figures {
  double count = 0, open = 0, pgUpMedian = 0, pgUpMax = 0, pgDnMedian = 0, pgDnMax = 0;
};

constexpr int Pages = 20;
constexpr int Repeats = 5;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// One Read over the open message file: the date browse paged back and
// forth, then left.
Figures browse() {
  auto t = std::make_unique<TimingTerminal>();
  TimingTerminal& term = *t;
  setTerminal(std::move(t));
  ui::clearTypeAhead();
  // From the last page: one PgUp moves the highlight to the top, each
  // further one shows the page before; then the same forward.
  for (int i = 0; i <= Pages; ++i) term.keys({KeyPgUp});
  for (int i = 0; i <= Pages; ++i) term.keys({KeyPgDn});
  term.keys({KeyEsc});
  const Clock::time_point start = Clock::now();
  qwkTuMultiTable();

  Figures f;
  f.open = ms(start, term.waits[0]);
  std::vector<double> up, down;
  for (int i = 2; i <= Pages; ++i) up.push_back(ms(term.waits[i - 1], term.waits[i]));
  for (int i = Pages + 3; i <= 2 * Pages + 1; ++i) down.push_back(ms(term.waits[i - 1], term.waits[i]));
  f.pgUpMedian = median(up);
  f.pgUpMax = *std::max_element(up.begin(), up.end());
  f.pgDnMedian = median(down);
  f.pgDnMax = *std::max_element(down.begin(), down.end());
  return f;
}

Figures run(long messages, bool oneDay = false) {
  char tmpl[] = "/tmp/mailsift-bench-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  InitGlobals();
  ToneDuration = 0;
  std::snprintf(QWKFileName, sizeof QWKFileName, "%s/qwk4001", dir.c_str());
  fill(messages, oneDay);
  if (errorCode() != ErrNone) std::printf("fill failed: %s\n", errorText().c_str());

  Figures f;
  const Clock::time_point counting = Clock::now();
  QWKFile.records();
  f.count = ms(counting, Clock::now());

  // The best of a few runs: other work on the machine only ever adds time.
  for (int rep = 0; rep < Repeats; ++rep) {
    Figures r = browse();
    auto best = [&](double& a, double b) { a = rep == 0 ? b : std::min(a, b); };
    best(f.open, r.open);
    best(f.pgUpMedian, r.pgUpMedian);
    best(f.pgUpMax, r.pgUpMax);
    best(f.pgDnMedian, r.pgDnMedian);
    best(f.pgDnMax, r.pgDnMax);
  }
  QWKFile.close();
  std::filesystem::remove_all(dir);
  return f;
}

}  // namespace

int main() {
  std::printf("reading: date browse over a message file, memory terminal (ms)\n");
  std::printf("%-16s %10s %10s %12s %10s %12s %10s\n", "messages", "Read", "counting", "PgUp median", "PgUp max",
              "PgDn median", "PgDn max");
  Figures small = run(3000), large = run(30000), sameDay = run(30000, true);
  for (auto [n, f] : {std::pair{"3000", small}, std::pair{"30000", large}, std::pair{"30000, one date", sameDay}})
    std::printf("%-16s %10.2f %10.2f %12.3f %10.3f %12.3f %10.3f\n", n, f.open, f.count, f.pgUpMedian, f.pgUpMax,
                f.pgDnMedian, f.pgDnMax);
  std::printf("best of %d runs each\n", Repeats);
  std::printf("large / small: Read %.2f, PgUp %.2f, PgDn %.2f\n", large.open / small.open,
              large.pgUpMedian / small.pgUpMedian, large.pgDnMedian / small.pgDnMedian);
}
