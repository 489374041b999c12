// Figures for the host services: name lookups in a large directory, a file
// search, starting a tool.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host/host.h"

namespace {

using Clock = std::chrono::steady_clock;

// Returns the mean wall time of one call in microseconds, loop cost included. The total is divided
// by times, which must be above zero.
template <typename F>
double microsEach(int times, F f) {
  const auto start = Clock::now();
  for (int i = 0; i < times; ++i) f();
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / times;
}

}  // namespace

int main() {
  char tmpl[] = "/tmp/mailsift-bench-XXXXXX";
  // mkdtemp writes the final name over the X characters, so tmpl has to be a writable array and is
  // copied only afterwards.
  if (!mkdtemp(tmpl)) return 1;
  const std::string dir = tmpl;
  const int files = 5000;
  // Makes PKT0.QWK to PKT4999.QWK, one byte each. Each stream is a temporary that closes at the
  // end of its statement, so the files are not all held open at once.
  for (int i = 0; i < files; ++i) std::ofstream(dir + "/PKT" + std::to_string(i) + ".QWK") << 'x';

  std::printf("exact name, %d files:        %8.1f us\n", files,
              microsEach(2000, [&] { ms::host::findCaseInsensitive(dir + "/PKT4999.QWK"); }));
  // The files have upper-case names, so this spelling matches only when case is ignored.
  std::printf("name in other case:          %8.1f us\n",
              microsEach(200, [&] { ms::host::findCaseInsensitive(dir + "/pkt4999.qwk"); }));
  std::printf("find *.q?? over %d files:  %8.1f us\n", files, microsEach(50, [&] {
                ms::host::FileFinder f;
                // Walking the matches is what is timed, so the body stays empty.
                for (bool more = f.first(dir + "/*.q??", ms::host::AttrNormal); more; more = f.next()) {
                }
              }));
  std::printf("start and wait for 'true':   %8.1f us\n",
              microsEach(100, [] { ms::host::runCommand("true", ""); }));

  std::filesystem::remove_all(dir);
  return 0;
}
