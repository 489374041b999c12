// Time from starting the real program in a pseudo-terminal to its drawn
// main screen: a first start (the settings file is created) and a start
// over an existing settings file. Prints the median and range of 21 runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/screen/keys.h"
#include "tests/support/pty.h"
#include "tests/support/tempDir.h"

namespace {

constexpr int Runs = 21;

// Milliseconds to the main screen, or -1 when it did not come.
double timedStart(const std::string& dir) {
  const auto t0 = std::chrono::steady_clock::now();
  mstest::PtyProgram p(MAILSIFT_BINARY, dir);
  const bool shown = p.waitForText(4, 8, "Mailsift version 1.0", 10000);
  const auto t1 = std::chrono::steady_clock::now();
  p.sendKey(ms::KeyEsc);
  p.wait(10000);
  return shown ? std::chrono::duration<double, std::milli>(t1 - t0).count() : -1;
}

void report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-40s median %7.2f ms  min %7.2f  max %7.2f  (%zu runs)\n", what, ms[ms.size() / 2], ms.front(),
              ms.back(), ms.size());
}

}  // namespace

int main() {
  std::vector<double> first, again;
  for (int i = 0; i < Runs; ++i) {
    mstest::TempDir dir;
    first.push_back(timedStart(dir.path()));
    again.push_back(timedStart(dir.path()));
  }
  report("start to main screen, first start", first);
  report("start to main screen, settings present", again);
}
