// Import throughput. Generates a packet of 20,000 messages (four conferences,
// about 25 MB unpacked), imports it headless through the import procedure and
// the bundled decompressor with all conferences on, and prints wall time,
// messages per second and peak memory next to a floor measured in the same
// run: the same decompressor unpacking the same packet plus one read of
// MESSAGES.DAT. Peak memory is also given for 2,000 messages, to show that it
// does not grow with the packet. Each measurement runs in a child process so
// that its peak RSS is its own.
//
// bench_import [MESSAGES]   (default 20000)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "app/app.h"
#include "app/data.h"
#include "import/import.h"
#include "platform/screen/keys.h"
#include "platform/screen/terminal.h"
#include "platform/window/window.h"
#include "tests/support/packetBuilder.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Figures {
  double seconds = 0;
  long peakRssKb = 0;     // the measuring process
  long childRssKb = 0;    // the decompressor it ran
  long messages = -1;     // as the import's summary reports them
};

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

Figures importOnce(const std::string& packet) {
  std::string dir = makeScratch();
  fs::copy_file(packet, dir + "/bench.qwk");
  if (chdir(dir.c_str()) != 0) throw std::runtime_error("chdir failed");
  setenv("MAILSIFT_TOOLS", MAILSIFT_TOOLS_DIR, 1);
  InitGlobals();
  auto owned = std::make_unique<HeadlessTerminal>();
  HeadlessTerminal& term = *owned;
  ms::setTerminal(std::move(owned));
  SetStartDirectories(dir);
  LoadConfig();
  OptAllConf = 1;
  // Tag All, Ok in the packet selection; Ok on the options; Ok on the summary.
  const int altO = ms::KeyAltA + ('O' - 'A');
  term.keys({ms::KeyAltA, altO, altO, ms::KeyEnter});
  auto start = std::chrono::steady_clock::now();
  Figures f;
  try {
    qwkFmImportMemForm();
  } catch (const ms::ScriptExhausted&) {
    throw std::runtime_error("the import waited for more keys; screen:\n" + term.lastScreen);
  }
  f.seconds = secondsSince(start);
  f.messages = reportedMessages(term.lastScreen);
  if (chdir("/") == 0) fs::remove_all(dir);
  return f;
}

Figures floorOnce(const std::string& packet) {
  std::string dir = makeScratch();
  std::string program = std::string(MAILSIFT_TOOLS_DIR) + "/pkunzip";
  if (chdir(dir.c_str()) != 0) throw std::runtime_error("chdir failed");
  auto start = std::chrono::steady_clock::now();
  char* argv[] = {program.data(), const_cast<char*>("-o"), const_cast<char*>(packet.c_str()),
                  nullptr};
  pid_t pid;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
    throw std::runtime_error("cannot start " + program);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("unpacking failed");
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

}  // namespace

int main(int argc, char** argv) {
  long count = argc > 1 ? std::atol(argv[1]) : 20000;
  long small = count / 10;
  std::string scratch = makeScratch();
  try {
    long bytes = 0, smallBytes = 0;
    std::string packet = scratch + "/large.qwk", smallPacket = scratch + "/small.qwk";
    writeBenchPacket(count, packet, bytes);
    writeBenchPacket(small, smallPacket, smallBytes);
    std::printf("packet: %ld messages, 4 conferences, %.1f MB unpacked, %.1f MB zipped\n", count,
                bytes / 1e6, static_cast<double>(fs::file_size(packet)) / 1e6);

    Figures floor = inChild([&] { return floorOnce(packet); });
    Figures run = inChild([&] { return importOnce(packet); });
    Figures smallRun = inChild([&] { return importOnce(smallPacket); });

    std::printf("import:   %.2f s, %.0f messages/s, %ld messages reported, peak RSS %ld KB"
                " (decompressor %ld KB)\n",
                run.seconds, count / run.seconds, run.messages, run.peakRssKb, run.childRssKb);
    std::printf("floor:    %.2f s (unpack with the same decompressor + one read of MESSAGES.DAT)\n",
                floor.seconds);
    std::printf("ratio:    %.1f x the floor\n", run.seconds / floor.seconds);
    std::printf("memory:   peak RSS %ld KB for %ld messages, %ld KB for %ld messages\n",
                smallRun.peakRssKb, small, run.peakRssKb, count);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_import: %s\n", e.what());
    fs::remove_all(scratch);
    return 1;
  }
  fs::remove_all(scratch);
  return 0;
}
