// Import throughput. Generates a packet of 20,000 messages (four conferences,
// about 25 MB unpacked) and imports it with all conferences on: headless
// through ms::import::importUnpackedPacket after the bundled decompressor, and
// through the screens (importPackets on a memory terminal). It prints wall
// time, messages per second and peak memory next to a floor measured in the
// same run: the same decompressor unpacking the same packet plus one read of
// MESSAGES.DAT. Peak memory is also given for 2,000 messages, to show that it
// does not grow with the packet; a large packet (200,000 messages) is
// imported into an empty store and again into the store then holding its
// messages, to show that the cost follows the messages imported, not those
// stored. Each measurement runs in a child process so that its peak RSS is
// its own.
//
// bench_import [MESSAGES [LARGE]]   (defaults 20000 and 200000; LARGE 0 skips it)
// bench_import --headless MESSAGES [PACKET [STORE]]   one headless import in this process,
//   for a profiler; PACKET is written once and kept, so a later run measures the import
//   alone; STORE, when named, is the store imported into (and kept), else a new one
// bench_import --pty RUNS [MESSAGES]   the program in a pty and the peer's open in turn,
//   RUNS times, with the medians
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/dialogs.h"
#include "import/archiveMembers.h"
#include "import/import.h"
#include "import/packetImport.h"
#include "packet/qwkHeader.h"
#include "platform/host/host.h"
#include "platform/records/fileError.h"
#include "platform/records/recordFile.h"
#include "platform/screen/keys.h"
#include "platform/screen/terminal.h"
#include "platform/window/window.h"
#include "store/mailStore.h"
#include "tests/support/packetBuilder.h"
#include "tests/support/pty.h"

namespace fs = std::filesystem;

namespace {

struct Figures {
  double seconds = 0;
  double indexSeconds = 0;  // the full-text index caught up afterwards
  double closeSeconds = 0;  // the logs copied into the files, and closed
  long peakRssKb = 0;     // the measuring process
  long childRssKb = 0;    // the decompressor it ran
  long messages = -1;     // as the import reports them
  long duplicates = 0;
  double searchSeconds = 0;  // from the import's Ok to a search's results
  double importCpuSeconds = 0;  // processor time of the import, all threads
};

double cpuSeconds() {
  rusage self{};
  getrusage(RUSAGE_SELF, &self);
  return double(self.ru_utime.tv_sec + self.ru_stime.tv_sec) +
         double(self.ru_utime.tv_usec + self.ru_stime.tv_usec) / 1e6;
}

std::string makeScratch() {
  char name[] = "/tmp/mailsift-bench-XXXXXX";
  if (!mkdtemp(name)) throw std::runtime_error("mkdtemp failed");
  return name;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs `work` in a child process and brings back its figures with the
// child's own peak RSS and that of the programs it ran.
Figures inChild(const std::function<Figures()>& work) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    Figures f;
    try {
      f = work();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "bench: %s\n", e.what());
      _exit(1);
    }
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    f.peakRssKb = self.ru_maxrss;
    f.childRssKb = children.ru_maxrss;
    if (write(fds[1], &f, sizeof f) != static_cast<ssize_t>(sizeof f)) _exit(1);
    _exit(0);
  }
  close(fds[1]);
  Figures f;
  ssize_t got = read(fds[0], &f, sizeof f);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (got != static_cast<ssize_t>(sizeof f) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("a measurement failed");
  return f;
}

// A small deterministic generator, so every run measures the same packet.
struct Random {
  unsigned long state;
  unsigned next(unsigned bound) {
    state = state * 6364136223846793005UL + 1442695040888963407UL;
    return static_cast<unsigned>((state >> 33) % bound);
  }
};

const char* const kWords[] = {"the", "modem", "board", "sysop", "message", "reply", "packet",
                              "door", "mail", "baud", "upload", "file", "conference", "net",
                              "echo", "thanks", "anyone", "know", "why", "my", "new", "old",
                              "config", "works", "fine", "again", "later", "tonight", "BBS"};
const char* const kNames[] = {"ALL", "SYSOP", "JOHN SMITH", "MARY JONES", "BOB WHITE",
                              "A VERY LONG NAME INDEED HERE"};

std::string sentence(Random& r, std::size_t length) {
  std::string s;
  while (s.size() < length) {
    if (!s.empty()) s += ' ';
    s += kWords[r.next(std::size(kWords))];
  }
  return s;
}

// About 1,150 bytes of text per message: 9 text blocks and a header.
mstest::TestPacket benchPacket(long count) {
  mstest::TestPacket p;
  p.conferences = {{0, "MAIN", true}, {1, "TECHNICAL", true}, {2, "FOR SALE", true},
                   {3, "CHAT", true}};
  Random r{12345};
  for (long i = 0; i < count; ++i) {
    mstest::TestMessage m;
    m.conference = static_cast<int>(i % 4);
    char date[9];
    std::snprintf(date, sizeof date, "%02u-%02u-9%u", 1 + r.next(12), 1 + r.next(28), r.next(10));
    m.date = date;
    char time[6];
    std::snprintf(time, sizeof time, "%02u:%02u", r.next(24), r.next(60));
    m.time = time;
    m.to = kNames[r.next(std::size(kNames))];
    m.from = kNames[r.next(std::size(kNames))];
    m.subject = sentence(r, 5 + r.next(25));
    std::string text;
    while (text.size() < 1050) text += sentence(r, 20 + r.next(100)) + "\n";  // some wrap at 76
    m.text = text;
    p.messages.push_back(std::move(m));
  }
  return p;
}

// Keys for the dialogs the import shows: the packet selection, the
// options form and the closing notice.
class HeadlessTerminal : public ms::MemoryTerminal {
 public:
  int readKey(int timeoutHundredths) override {
    lastScreen = ms::dumpText(shown);
    return MemoryTerminal::readKey(timeoutHundredths);
  }
  std::string lastScreen;
};

long reportedMessages(const std::string& screen) {
  std::size_t at = screen.find(" messages were imported");
  if (at == std::string::npos) return -1;
  std::size_t start = screen.find_last_not_of("0123456789", at - 1) + 1;
  return std::atol(screen.substr(start, at - start).c_str());
}

// Unpacks `packet` into `folder` with the bundled decompressor, as the
// import form runs it.
void unpack(const std::string& packet, const std::string& folder) {
  if (!ms::host::changeDirectory(folder)) throw std::runtime_error("cannot enter " + folder);
  if (ms::host::runCommand(std::string(MAILSIFT_TOOLS_DIR) + "/pkunzip -o", packet) != 0)
    throw std::runtime_error("unpacking failed");
}

class Quiet : public ms::import::ImportProgress {
 public:
  void notice(const std::string& a, const std::string& b, const std::string& c) override {
    std::fprintf(stderr, "notice: %s / %s / %s\n", a.c_str(), b.c_str(), c.c_str());
  }
};

// Imports through the screen-free importer into the store in `storeDir`,
// the packet read from its archive as the program reads it with the bundled
// decompressor, its files opened as the program opens them: the time until
// the summary would show, then what the program does after it, while the
// user reads: the full-text index caught up, the logs copied into the
// files at their close.
Figures headlessOnce(const std::string& packet, const std::string& storeDir, bool skipDuplicates) {
  auto start = std::chrono::steady_clock::now();
  const double cpuBefore = cpuSeconds();
  ms::import::ArchiveMembers members(packet);
  if (members.list() != ms::import::ArchiveMembers::Listing::Listed)
    throw std::runtime_error("the packet can't be read in place: " + members.reason());
  ms::dialogs::OpeningDialogs notices;
  ms::store::MailStore store(storeDir + "/", ms::store::policyOpener(notices));
  Quiet quiet;
  const ms::import::PacketResult r = ms::import::importPacket(store, members, {true, "", skipDuplicates}, quiet);
  Figures f;
  f.seconds = secondsSince(start);
  f.importCpuSeconds = cpuSeconds() - cpuBefore;
  start = std::chrono::steady_clock::now();
  store.waitForIndexing();
  while (store.indexText()) {
  }
  f.indexSeconds = secondsSince(start);
  start = std::chrono::steady_clock::now();
  store.closeMessages();
  f.closeSeconds = secondsSince(start);
  f.messages = r.outcome == ms::import::PacketOutcome::Processed ? r.stored : -1;
  f.duplicates = r.duplicates;
  return f;
}

// The user's path: the packet tagged, all conferences on, the summary read.
Figures throughScreensOnce(const std::string& packet) {
  std::string dir = makeScratch();
  fs::copy_file(packet, dir + "/bench.qwk");
  if (chdir(dir.c_str()) != 0) throw std::runtime_error("chdir failed");
  setenv("MAILSIFT_TOOLS", MAILSIFT_TOOLS_DIR, 1);
  auto owned = std::make_unique<HeadlessTerminal>();
  HeadlessTerminal& term = *owned;
  ms::setTerminal(std::move(owned));
  ms::dialogs::OpeningDialogs notices;
  ms::store::MailStore store(dir + "/", ms::store::policyOpener(notices));
  ms::store::Settings settings = store.settings();
  settings.allConferences = true;
  settings.unzipProgram = "pkunzip";
  store.saveSettings(settings);
  // Tag All, Ok in the packet selection; Ok on the options; Ok on the
  // summary, after a pause that keeps it from the stop key's polls.
  const int altO = ms::KeyAltA + ('O' - 'A');
  term.keys({ms::KeyAltA, altO, altO}).pause(1).keys({ms::KeyEnter});
  auto start = std::chrono::steady_clock::now();
  Figures f;
  try {
    ms::import::importPackets(store, dir + "/WORK$DIR");
  } catch (const ms::ScriptExhausted&) {
    throw std::runtime_error("the import waited for more keys; screen:\n" + term.lastScreen);
  }
  f.seconds = secondsSince(start);
  store.closeMessages();
  f.messages = reportedMessages(term.lastScreen);
  if (chdir("/") == 0) fs::remove_all(dir);
  return f;
}

// What the engine needs at least: the same unpack, then each conference's
// messages stored as they stand in MESSAGES.DAT, one record of a number
// and the text each, with no keys and no index, by one thread a
// conference as the import writes them (the files opened and closed by the
// first thread, as the import does).
struct PlainFile {
  int32_t number = 0;
  std::string text;
  char name[4096];
  std::unique_ptr<ms::RecordFile> file;
};

void storeConference(PlainFile& plain, int conference, const std::string& messagesPath) {
  ms::RecordFile& file = *plain.file;
  file.begin();
  std::FILE* messages = std::fopen(messagesPath.c_str(), "rb");
  char block[128];
  for (bool first = true; messages && std::fread(block, 1, sizeof block, messages) == sizeof block;
       first = false) {
    if (first) continue;  // the packet's own header
    const ms::packet::PacketHeader header = ms::packet::parseHeader({block, sizeof block});
    const long blocks = header.blocks;
    plain.text.assign(static_cast<std::size_t>(std::max(0L, blocks - 1)) * 128, ' ');
    if (blocks > 1 && std::fread(plain.text.data(), 1, plain.text.size(), messages) != plain.text.size())
      break;
    if (header.conference != conference) continue;
    ++plain.number;
    file.add();
    if (plain.number % ms::import::CommitEvery == 0) {
      file.commit();
      file.begin();
    }
  }
  if (messages) std::fclose(messages);
  file.commit();
}

Figures engineOnce(const std::string& packet, const std::string& storeDir) {
  static const ms::FileDecl plainDecl{"PLAIN", 4, {{"n", ms::FieldType::Long, 0, 4}}, {}, 1, true, true};
  const std::string work = makeScratch();
  auto start = std::chrono::steady_clock::now();
  unpack(packet, work);
  std::vector<PlainFile> files(4);
  bool failed = false;
  for (size_t c = 0; c < files.size(); ++c) {
    PlainFile& f = files[c];
    std::snprintf(f.name, sizeof f.name, "%s/plain%zu", storeDir.c_str(), c);
    f.file = std::make_unique<ms::RecordFile>(plainDecl, &f.number, &f.text, f.name);
    f.file->create();
    f.file->open();
    f.file->stream();
    failed = failed || ms::errorCode() != ms::ErrNone;
  }
  std::vector<std::thread> writers;
  std::vector<char> writeFailed(files.size(), 0);
  for (size_t c = 0; c < files.size(); ++c)
    writers.emplace_back([&, c] {
      storeConference(files[c], static_cast<int>(c), work + "/MESSAGES.DAT");
      writeFailed[c] = ms::errorCode() != ms::ErrNone;
    });
  for (std::thread& t : writers) t.join();
  Figures f;
  f.seconds = secondsSince(start);  // the close is not the import's
  for (PlainFile& plain : files) plain.file->close();
  failed = failed || std::count(writeFailed.begin(), writeFailed.end(), 1) > 0;
  f.messages = failed ? -1 : 0;
  fs::remove_all(work);
  fs::remove_all(storeDir);
  return f;
}

Figures floorOnce(const std::string& packet) {
  std::string dir = makeScratch();
  auto start = std::chrono::steady_clock::now();
  unpack(packet, dir);
  int fd = open("MESSAGES.DAT", O_RDONLY);
  if (fd < 0) throw std::runtime_error("no MESSAGES.DAT");
  static char buffer[1 << 16];
  long bytes = 0;
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes += n;
  close(fd);
  Figures f;
  f.seconds = secondsSince(start);
  f.messages = bytes;
  if (chdir("/") == 0) fs::remove_all(dir);
  return f;
}

// --- Timed in a pseudo-terminal, from the program's start or the key that
// starts the work to the screen that shows it done.

using Clock = std::chrono::steady_clock;

// Waits until `shown` holds for the screen; the seconds from `start` to the
// first time it held. The wait lets the screen settle unless `typeAhead`:
// then the next key goes at once, as a user's typing ahead would, so that a
// timed run of screens measures the program and not the settling.
double secondsUntil(mstest::PtyProgram& p, Clock::time_point start,
                    const std::function<bool()>& shown, const char* what, bool typeAhead = false) {
  std::optional<Clock::time_point> seen;
  const auto first = [&] {
    if (!shown()) return false;
    if (!seen) seen = Clock::now();
    return true;
  };
  const bool ok = typeAhead ? p.waitForFirst(first, 600000) : p.waitFor(first, 600000);
  if (!ok) throw std::runtime_error(std::string("no ") + what + " on the screen:\n" + p.screenText());
  return std::chrono::duration<double>(*seen - start).count();
}

// The other reader measured side by side: Debian's multimail, its packet
// named on its command line, until its area list shows the last conference.
constexpr const char* PeerProgram = "/usr/bin/mm";

bool peerInstalled() { return access(PeerProgram, X_OK) == 0; }

bool areaListShown(const mstest::PtyProgram& p) {
  const std::string screen = p.screenText();
  return screen.find("Letters written by you") != std::string::npos &&
         screen.find("CHAT") != std::string::npos;
}

// A home for the peer holding the packet and a current configuration: its
// first run writes one and asks whether to edit it.
std::string peerHome(const std::string& packet) {
  const std::string home = makeScratch();
  fs::copy_file(packet, home + "/bench.qwk");
  mstest::PtyProgram first(PeerProgram, home, {}, {home + "/bench.qwk"});
  if (first.waitForAnywhere("Edit .mmailrc now?", 20000)) first.sendText("n\r");
  secondsUntil(first, Clock::now(), [&] { return areaListShown(first); }, "area list");
  first.kill(SIGKILL);
  first.wait();
  return home;
}

Figures peerOnce(const std::string& home) {
  Figures f;
  const auto start = Clock::now();
  mstest::PtyProgram peer(PeerProgram, home, {}, {home + "/bench.qwk"});
  f.seconds = secondsUntil(peer, start, [&] { return areaListShown(peer); }, "area list");
  peer.kill(SIGKILL);
  peer.wait();
  fs::remove_all(home + "/mmail/down");  // what it unpacked, left by the kill
  return f;
}

// The real program in a pseudo-terminal: Import, Tag All, Ok, all
// conferences on, Ok; timed from that Ok to the summary.
Figures programOnce(const std::string& packet) {
  const std::string dir = makeScratch();
  fs::copy_file(packet, dir + "/BENCH.QWK");
  mstest::PtyProgram p(MAILSIFT_BINARY, dir);
  const auto step = [&](const std::function<bool()>& shown, const char* what) {
    secondsUntil(p, Clock::now(), shown, what);
  };
  const auto anywhere = [&](const char* text) {
    return [&p, text] { return p.screenText().find(text) != std::string::npos; };
  };
  step(anywhere("Mailsift version"), "main screen");
  p.sendText("i");
  step(anywhere("Tag Files for Processing"), "packet selection");
  p.sendKey(ms::altKey('A'));
  step(anywhere("/BENCH.QWK"), "tagged packet");
  p.sendKey(ms::altKey('O'));
  step(anywhere("Import QWK Files into Mailsift"), "import form");
  if (p.text(9, 10, 3) != "[X]") p.sendKey(ms::altKey('A'));
  step([&] { return p.text(9, 10, 3) == "[X]"; }, "all conferences on");
  const auto start = Clock::now();
  p.sendKey(ms::altKey('O'));
  Figures f;
  f.seconds = secondsUntil(p, start, anywhere(" messages were imported"), "summary", true);
  f.messages = reportedMessages(p.screenText());
  // Then the user's first search: Ok on the summary, Search on the main
  // menu, one word, Enter, until the results show; each key as soon as its
  // screen shows.
  const auto next = [&](const std::function<bool()>& shown, const char* what) {
    secondsUntil(p, start, shown, what, true);
  };
  p.sendKey(ms::KeyEnter);
  next(anywhere("Mailsift version"), "main screen again");
  p.sendText("s");
  next(anywhere("Search mail"), "search form");
  p.sendText("modem");
  p.sendKey(ms::KeyEnter);
  f.searchSeconds = secondsUntil(p, start, anywhere(" found, best match first."), "search results", true);
  p.kill(SIGKILL);
  p.wait();
  fs::remove_all(dir);
  return f;
}

// Writes the packet in a child so the parent never holds its 25 MB.
void writeBenchPacket(long count, const std::string& path, long& unpackedBytes) {
  Figures f = inChild([&] {
    mstest::TestPacket p = benchPacket(count);
    long bytes = 0;
    for (const auto& file : mstest::packetFiles(p)) bytes += static_cast<long>(file.second.size());
    mstest::writePacketZip(p, path);
    Figures out;
    out.messages = bytes;
    return out;
  });
  unpackedBytes = f.messages;
}


void printRun(const char* what, const Figures& run, long count, const Figures& floor) {
  std::printf("%-22s %7.2f s, %7.0f messages/s, %ld stored, peak RSS %ld KB, %.2f x the floor\n",
              what, run.seconds, count / run.seconds, run.messages, run.peakRssKb,
              run.seconds / floor.seconds);
  if (run.searchSeconds > 0)
    std::printf("%-22s %7.2f s from Ok to the results of a one-word search\n", "  first search", run.searchSeconds);
  if (run.indexSeconds > 0 || run.closeSeconds > 0)
    std::printf("%-22s %7.2f s full-text index, %.2f s logs copied into the files and closed\n",
                "  and then", run.indexSeconds, run.closeSeconds);
}

// The peer's open of the same packet, in the same run.
void printPeer(const std::string& packet) {
  if (!peerInstalled()) {
    std::printf("%-22s skipped: %s is not installed (apt-get install multimail)\n", "peer", PeerProgram);
    return;
  }
  const std::string home = peerHome(packet);
  const Figures peer = peerOnce(home);
  std::printf("%-22s %7.2f s to its area list (multimail, in a pty)\n", "peer opens", peer.seconds);
  fs::remove_all(home);
}

// The store's files once closed, per message stored.
void printDisk(const std::string& store, long messages) {
  uintmax_t bytes = 0;
  for (const auto& e : fs::directory_iterator(store))
    if (e.is_regular_file()) bytes += e.file_size();
  std::printf("%-22s %7.0f bytes per message (%.1f MB for %ld)\n", "  on disk",
              static_cast<double>(bytes) / static_cast<double>(messages), static_cast<double>(bytes) / 1e6,
              messages);
}

// The large packet into an empty store, then again into the same store,
// which then holds its messages: first as new copies, then skipped as
// duplicates.
// The packet of `count` messages and its headless time into an empty store,
// for the runs that set the large import against it.
struct Smaller {
  std::string packet;
  long count;
  Figures intoEmpty;
};

void largeRuns(long large, const std::string& scratch, const Smaller& smaller) {
  long bytes = 0;
  const std::string packet = scratch + "/huge.qwk", store = scratch + "/store";
  writeBenchPacket(large, packet, bytes);
  fs::create_directory(store);
  std::printf("\npacket: %ld messages, %.1f MB unpacked\n", large, bytes / 1e6);
  Figures floor = inChild([&] { return floorOnce(packet); });
  std::printf("%-22s %7.2f s\n", "floor", floor.seconds);
  printRun("through the screens", inChild([&] { return throughScreensOnce(packet); }), large, floor);
  printRun("the program in a pty", programOnce(packet), large, floor);
  printPeer(packet);
  const Figures empty = inChild([&] { return headlessOnce(packet, store, false); });
  printRun("into an empty store", empty, large, floor);
  std::printf("%-22s %7.2f x the time of %ld into an empty store\n", "  against the smaller",
              empty.seconds / smaller.intoEmpty.seconds, smaller.count);
  printDisk(store, large);
  const Figures onTop = inChild([&] { return headlessOnce(smaller.packet, store, false); });
  std::printf("%-22s %7.2f s for %ld into the store holding %ld, %.2f x into an empty store, peak RSS %ld KB\n",
              "smaller on top", onTop.seconds, smaller.count, large, onTop.seconds / smaller.intoEmpty.seconds,
              onTop.peakRssKb);
  printRun("into the full store", inChild([&] { return headlessOnce(packet, store, false); }),
           large, floor);
  Figures skipped = inChild([&] { return headlessOnce(packet, store, true); });
  std::printf("%-22s %7.2f s, %7.0f messages/s, %ld duplicates skipped, peak RSS %ld KB\n",
              "all duplicates", skipped.seconds, large / skipped.seconds, skipped.duplicates,
              skipped.peakRssKb);
}

}  // namespace

// One headless import and its index, timed, with nothing else in the process.
int profileHeadless(long count, std::string packet, const std::string& store) {
  const std::string scratch = store.empty() ? makeScratch() : store;
  long bytes = 0;
  if (packet.empty()) packet = scratch + "/large.qwk";
  if (!fs::exists(packet)) writeBenchPacket(count, packet, bytes);
  const double before = cpuSeconds();
  const Figures f = headlessOnce(packet, scratch, false);
  std::printf("headless %.3f s (%.3f s of processor time), then the index %.3f s, closed in %.3f s;"
              " %.3f s of processor time in all\n",
              f.seconds, f.importCpuSeconds, f.indexSeconds, f.closeSeconds, cpuSeconds() - before);
  if (store.empty()) fs::remove_all(scratch);
  return f.messages == count ? 0 : 1;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The program in a pty and the peer's open, taken in turn `runs` times, for
// figures steadier than one run of each on a machine whose load moves.
int comparePty(long runs, long count) {
  const std::string scratch = makeScratch();
  long bytes = 0;
  const std::string packet = scratch + "/bench.qwk";
  writeBenchPacket(count, packet, bytes);
  std::vector<double> imports, searches, peers, importRatios, searchRatios;
  try {
    const std::string home = peerInstalled() ? peerHome(packet) : "";
    for (long i = 0; i < runs; ++i) {
      const Figures run = programOnce(packet);
      const double peer = home.empty() ? 0 : peerOnce(home).seconds;
      std::printf("run %ld: summary %.3f s, first search %.3f s, peer %.3f s\n", i + 1, run.seconds,
                  run.searchSeconds, peer);
      imports.push_back(run.seconds);
      searches.push_back(run.searchSeconds);
      peers.push_back(peer);
      if (peer > 0) importRatios.push_back(run.seconds / peer), searchRatios.push_back(run.searchSeconds / peer);
    }
    if (!home.empty()) fs::remove_all(home);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_import: %s\n", e.what());
    fs::remove_all(scratch);
    return 1;
  }
  std::printf("medians of %ld: summary %.3f s (%.2f x the peer), first search %.3f s (%.2f x), peer %.3f s\n", runs,
              median(imports), median(importRatios), median(searches), median(searchRatios), median(peers));
  fs::remove_all(scratch);
  return 0;
}

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--headless") {
    ms::host::keepAllocatorCompact();
    return profileHeadless(std::atol(argv[2]), argc > 3 ? argv[3] : "", argc > 4 ? argv[4] : "");
  }
  if (argc > 2 && std::string(argv[1]) == "--pty") {
    ms::host::keepAllocatorCompact();
    return comparePty(std::atol(argv[2]), argc > 3 ? std::atol(argv[3]) : 20000);
  }
  const long count = argc > 1 ? std::atol(argv[1]) : 20000;
  const long large = argc > 2 ? std::atol(argv[2]) : 200000;
  const long small = count / 10;
  ms::host::keepAllocatorCompact();  // as the program does
  std::string scratch = makeScratch();
  try {
    long bytes = 0, smallBytes = 0;
    std::string packet = scratch + "/large.qwk", smallPacket = scratch + "/small.qwk";
    writeBenchPacket(count, packet, bytes);
    writeBenchPacket(small, smallPacket, smallBytes);
    std::printf("packet: %ld messages, 4 conferences, %.1f MB unpacked, %.1f MB zipped\n", count,
                bytes / 1e6, static_cast<double>(fs::file_size(packet)) / 1e6);

    Figures floor = inChild([&] { return floorOnce(packet); });
    std::printf("%-22s %7.2f s (unpack with the same decompressor + one read of MESSAGES.DAT)\n",
                "floor", floor.seconds);
    const std::string headlessStore = makeScratch(), smallStore = makeScratch();
    Figures engine = inChild([&] { return engineOnce(packet, makeScratch()); });
    std::printf("%-22s %7.2f s, %.2f x the floor (the same unpack, then the messages stored as they"
                " stand, no keys, no index)%s\n",
                "engine", engine.seconds, engine.seconds / floor.seconds,
                engine.messages < 0 ? " FAILED" : "");
    const Figures headless = inChild([&] { return headlessOnce(packet, headlessStore, false); });
    printRun("headless", headless, count, floor);
    printDisk(headlessStore, count);
    printRun("through the screens", inChild([&] { return throughScreensOnce(packet); }), count,
             floor);
    printRun("the program in a pty", programOnce(packet), count, floor);
    printPeer(packet);
    Figures smallRun = inChild([&] { return headlessOnce(smallPacket, smallStore, false); });
    std::printf("%-22s peak RSS %ld KB for %ld messages\n", "memory", smallRun.peakRssKb, small);
    fs::remove_all(headlessStore);
    fs::remove_all(smallStore);
    if (large > 0) largeRuns(large, scratch, {packet, count, headless});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_import: %s\n", e.what());
    fs::remove_all(scratch);
    return 1;
  }
  fs::remove_all(scratch);
  return 0;
}
