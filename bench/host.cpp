// Figures for the host services and packet file drivers: name lookups in a
// large directory, a file search, starting a tool, reading blocks and lines.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host/host.h"
#include "platform/records/dosFile.h"
#include "platform/records/fileError.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename F>
double microsEach(int times, F f) {
  const auto start = Clock::now();
  for (int i = 0; i < times; ++i) f();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / times;
}

}  // namespace

int main() {
  char tmpl[] = "/tmp/mailsift-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl;
  const int files = 5000;
  for (int i = 0; i < files; ++i) std::ofstream(dir + "/PKT" + std::to_string(i) + ".QWK") << 'x';

  std::printf("exact name, %d files:        %8.1f us\n", files,
              microsEach(2000, [&] { ms::host::findCaseInsensitive(dir + "/PKT4999.QWK"); }));
  std::printf("name in other case:          %8.1f us\n",
              microsEach(200, [&] { ms::host::findCaseInsensitive(dir + "/pkt4999.qwk"); }));
  std::printf("find *.q?? over %d files:  %8.1f us\n", files, microsEach(50, [&] {
                ms::host::FileFinder f;
                for (bool more = f.first(dir + "/*.q??", ms::host::AttrNormal); more; more = f.next()) {
                }
              }));
  std::printf("start and wait for 'true':   %8.1f us\n",
              microsEach(100, [] { ms::host::runCommand("true", ""); }));

  const long blocks = 80000;  // 10 MB of 128-byte blocks
  {
    std::ofstream out(dir + "/MESSAGES.DAT", std::ios::binary);
    const std::string block(128, 'm');
    for (long i = 0; i < blocks; ++i) out << block;
  }
  char name[65];
  std::snprintf(name, sizeof name, "%s/messages.dat", dir.c_str());
  char block[128];
  ms::DosFile messages(block, sizeof block, name);
  messages.open(0x22);
  std::printf("block read at a position:    %8.3f us\n", microsEach(static_cast<int>(blocks), [&, i = 0L]() mutable {
                messages.get(128 * (i++ % blocks) + 1);
              }));
  messages.close();

  {
    std::ofstream out(dir + "/CONTROL.DAT", std::ios::binary);
    for (int i = 0; i < 100000; ++i) out << "Line number " << i << " of a control file\r\n";
  }
  std::snprintf(name, sizeof name, "%s/control.dat", dir.c_str());
  char line[80];
  ms::AsciiFile control(line, sizeof line, name);
  control.open(0x22);
  long lines = 0;
  const double total = microsEach(1, [&] {
    for (control.next(); ms::errorCode() == 0; control.next()) ++lines;
  });
  std::printf("text line read:              %8.3f us (%ld lines)\n", total / lines, lines);
  control.close();

  std::filesystem::remove_all(dir);
  return 0;
}
