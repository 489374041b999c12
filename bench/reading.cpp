// Reading figures on the memory terminal, for a store of 30,000 and one of
// 300,000 messages in 60 conferences, filled through the store in batches:
// the conference list drawn, a conference's date browse drawn and each
// PgUp that shows another page, and a search of all conferences for a word
// that 1% of the messages hold: once before any is indexed (the search
// reads them itself), then with the index caught up, as idle time does.
// Then an art message of 200 lines (colours
// and cursor moves on every line): the form drawn with it, and each PgDn.
// Each at 80x25 and on a terminal of 200x60, where the screens grow.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/records/fileError.h"
#include "platform/records/recordFile.h"
#include "platform/screen/terminal.h"
#include "platform/window/window.h"
#include "reading/reading.h"
#include "store/mailStore.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr long Conferences = 60;
constexpr long Batch = 5000;
constexpr int Pages = 20;
constexpr int Repeats = 5;

// Notes the moment of every wait for a key.
class TimingTerminal : public ms::MemoryTerminal {
 public:
  int readKey(int timeoutHundredths) override {
    waits.push_back(Clock::now());
    return MemoryTerminal::readKey(timeoutHundredths);
  }
  std::vector<Clock::time_point> waits;
};

const ms::ScreenSize Sizes[] = {{25, 80}, {60, 200}};

TimingTerminal& freshTerminal(ms::ScreenSize size) {
  auto t = std::make_unique<TimingTerminal>();
  TimingTerminal& term = *t;
  term.screenSize = size;
  ms::setTerminal(std::move(t));
  ms::ui::clearTypeAhead();
  return term;
}

double millis(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

bool openOrCreate(ms::RecordFile& file) {
  file.open(ms::ReadWriteDenyWrite);
  if (ms::errorCode() == ms::ErrFileNotFound) {
    file.create();
    file.open(ms::ReadWriteDenyWrite);
  }
  return file.isOpen();
}

// Message i of a conference: one in a hundred holds the word "zanzibar".
ms::store::Message message(long i) {
  ms::store::Message m;
  m.year = 1990 + static_cast<int>(i / 4000 % 30);
  m.month = static_cast<int>(i / 28 % 12 + 1);
  m.day = static_cast<int>(i % 28 + 1);
  m.time = 4524001 + i % 1000;
  m.number = i + 1;
  m.subject = "Subject " + std::to_string(i % 997);
  m.from = "SENDER " + std::to_string(i % 313);
  m.to = "RECEIVER " + std::to_string(i % 211);
  m.text = i % 100 == 7 ? "A trip to zanzibar and back" : "Text of the message, nothing more";
  return m;
}

void fill(ms::store::MailStore& s, long messages) {
  const long board = s.boardFor("BENCH", "Bench Board", "ME")->number;
  for (long c = 0; c < Conferences; ++c) {
    const long number = s.conferenceFor("Conference " + std::to_string(c + 100), board, c)->number;
    ms::store::MessageFile* f = s.messages(number);
    const long each = messages / Conferences;
    for (long i = 0; i < each; i += Batch) {
      f->begin();
      for (long j = i; j < std::min(each, i + Batch); ++j) f->add(message(j), false);
      f->commit();
    }
    s.recount(number);
  }
}

struct Figures {
  double list = 0, browse = 0, pageMedian = 0, pageMax = 0, search = 0;
  size_t hits = 0;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double listDrawn(ms::store::MailStore& s, ms::ScreenSize size) {
  TimingTerminal& term = freshTerminal(size);
  term.keys({ms::KeyEsc});
  const Clock::time_point start = Clock::now();
  ms::reading::conferenceList(s);
  return millis(start, term.waits.at(0));
}

// A conference's date browse from the last page back: one PgUp moves the
// highlight to the top, each further one shows the page before.
void browse(ms::store::MailStore& s, Figures& f, ms::ScreenSize size) {
  const ms::store::Conference c = s.conferences().at(Conferences / 2);
  TimingTerminal& term = freshTerminal(size);
  for (int i = 0; i <= Pages; ++i) term.keys({ms::KeyPgUp});
  term.keys({ms::KeyEsc});
  const Clock::time_point start = Clock::now();
  ms::reading::readConference(s, c);
  f.browse = millis(start, term.waits.at(0));
  std::vector<double> steps;
  for (int i = 2; i <= Pages; ++i) steps.push_back(millis(term.waits[i - 1], term.waits[i]));
  f.pageMedian = median(steps);
  f.pageMax = *std::max_element(steps.begin(), steps.end());
}

void search(ms::store::MailStore& s, Figures& f) {
  ms::store::SearchQuery q;
  q.words = "zanzibar";
  const Clock::time_point start = Clock::now();
  f.hits = s.search(q).hits.size();
  f.search = millis(start, Clock::now());
}

// 200 rows of coloured blocks, each drawn in two passes: the left half,
// then up and across to fill the right half beside it.
std::string artText() {
  std::string text;
  for (int row = 0; row < 200; ++row) {
    text += "\x1b[1;3" + std::to_string(row % 8) + "m" + std::string(38, '\xdb') + "\n";
    text += "\x1b[A\x1b[38C\x1b[0;4" + std::to_string(row % 8) + "m" + std::string(38, '\xb1') + "\x1b[0m";
    if (row < 199) text += "\n";
  }
  return text;
}

struct ArtFigures {
  double form = 0, pageMedian = 0, pageMax = 0;
};

ArtFigures art(ms::ScreenSize size) {
  char tmpl[] = "/tmp/mailsift-bench-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  ArtFigures best;
  {
    ms::store::MailStore s(dir + "/", openOrCreate);
    const ms::store::Conference c = *s.conferenceFor("ART", 1, 1);
    ms::store::Message m = message(1);
    m.text = artText();
    s.messages(c.number)->add(m, false);
    s.recount(c.number);
    for (int rep = 0; rep < Repeats; ++rep) {
      TimingTerminal& term = freshTerminal(size);
      term.keys({ms::KeyEnter});
      for (int i = 0; i < Pages; ++i) term.keys({ms::KeyPgDn});
      term.keys({ms::KeyEsc, ms::KeyEsc});
      ms::reading::readConference(s, *s.conference(c.number));
      // waits: the browse, the form, then one after each PgDn.
      const double form = millis(term.waits.at(0), term.waits.at(1));
      std::vector<double> steps;
      for (int i = 2; i <= Pages + 1; ++i) steps.push_back(millis(term.waits[i - 1], term.waits[i]));
      auto keep = [&](double& a, double b) { a = rep == 0 ? b : std::min(a, b); };
      keep(best.form, form);
      keep(best.pageMedian, median(steps));
      keep(best.pageMax, *std::max_element(steps.begin(), steps.end()));
    }
  }
  std::filesystem::remove_all(dir);
  return best;
}

// The figures at each of Sizes.
std::vector<Figures> run(long messages, double& fillSeconds, double& unindexedSearch) {
  char tmpl[] = "/tmp/mailsift-bench-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  std::vector<Figures> all;
  {
    ms::store::MailStore s(dir + "/", openOrCreate);
    const Clock::time_point filling = Clock::now();
    fill(s, messages);
    fillSeconds = millis(filling, Clock::now()) / 1000;
    Figures before;
    search(s, before);
    unindexedSearch = before.search;
    while (s.indexText()) {
    }
    // The best of a few runs: other work on the machine only ever adds time.
    for (ms::ScreenSize size : Sizes) {
      Figures best;
      for (int rep = 0; rep < Repeats; ++rep) {
        Figures r;
        r.list = listDrawn(s, size);
        browse(s, r, size);
        search(s, r);
        auto keep = [&](double& a, double b) { a = rep == 0 ? b : std::min(a, b); };
        keep(best.list, r.list);
        keep(best.browse, r.browse);
        keep(best.pageMedian, r.pageMedian);
        keep(best.pageMax, r.pageMax);
        keep(best.search, r.search);
        best.hits = r.hits;
      }
      all.push_back(best);
    }
  }
  std::filesystem::remove_all(dir);
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<long> sizes = {30000, 300000};
  if (argc > 1) sizes = {std::atol(argv[1])};
  std::printf("reading: %ld conferences, memory terminal (ms; best of %d runs)\n", Conferences, Repeats);
  std::printf("%-10s %8s %8s %10s %8s %12s %10s %10s %6s %10s\n", "messages", "fill s", "screen", "list", "browse",
              "page median", "page max", "search", "hits", "unindexed");
  for (long n : sizes) {
    double fillSeconds = 0, unindexed = 0;
    const std::vector<Figures> all = run(n, fillSeconds, unindexed);
    for (size_t i = 0; i < all.size(); ++i) {
      const Figures& f = all[i];
      const std::string screen = std::to_string(Sizes[i].columns) + "x" + std::to_string(Sizes[i].rows);
      std::printf("%-10ld %8.1f %8s %10.2f %8.2f %12.3f %10.3f %10.2f %6zu %10.2f\n", n, fillSeconds,
                  screen.c_str(), f.list, f.browse, f.pageMedian, f.pageMax, f.search, f.hits, unindexed);
    }
  }
  std::printf("targets: list and browse under 20, page under 10 (at 200x60 too), search under 50;"
              " unindexed: the first search, before idle time indexes any message\n");
  for (ms::ScreenSize size : Sizes) {
    const ArtFigures a = art(size);
    std::printf("art message, 200 lines, %dx%d: form drawn %.2f, page median %.3f, page max %.3f "
                "(target: page under 10)\n", size.columns, size.rows, a.form, a.pageMedian, a.pageMax);
  }
}
