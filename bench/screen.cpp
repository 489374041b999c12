// The terminal writer through a pseudo-terminal: time from a key sent to
// its echo on the screen, and from a key to a repaint of 1,536 changed cells
// (all attributes and glyphs), each as the median and range of many runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/screen/terminal.h"
#include "tests/support/pty.h"
#include "tests/support/tempDir.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Runs = 101;

// The probe program the screen tests drive sits beside the main binary.
std::string probePath() {
  std::string bin = MAILSIFT_BINARY;
  return bin.substr(0, bin.rfind('/') + 1) + "screen_probe";
}

void report(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%-44s median %7.2f ms  min %7.2f  max %7.2f  (%zu runs)\n", what,
              ms[ms.size() / 2], ms.front(), ms.back(), ms.size());
}

}  // namespace

int main() {
  mstest::TempDir dir;
  mstest::PtyProgram p(probePath(), dir.path());
  if (!p.waitForText(21, 1, "probe ready", 10000)) {
    std::printf("the probe did not start (%s)\n", probePath().c_str());
    return 1;
  }
  // The time is taken when the screen first shows the change, not when
  // waitFor returns (it reads on until the program pauses).
  auto timed = [&](const std::string& bytes, const std::function<bool()>& shown) {
    Clock::time_point hit{};
    const auto t0 = Clock::now();
    p.send(bytes);
    p.waitFor([&] {
      if (!shown()) return false;
      if (hit == Clock::time_point{}) hit = Clock::now();
      return true;
    });
    return std::chrono::duration<double, std::milli>(hit - t0).count();
  };
  std::vector<double> echo, repaint;
  int count = 0;
  for (int i = 0; i < Runs; ++i) {
    const std::string want = "#" + std::to_string(++count) + " ";
    echo.push_back(timed("a", [&] { return p.row(22).find(want) != std::string::npos; }));
  }
  for (int i = 1; i <= Runs; ++i) {
    const std::string want = "#" + std::to_string(++count) + " ";
    const std::string letter(1, static_cast<char>('a' + (23 + i) % 26));
    const std::string glyph = ms::cp437ToUtf8(std::string(1, static_cast<char>(i)));
    repaint.push_back(timed("\x12", [&] {
      return p.text(16, 80, 1) == letter && p.text(17, 1, 1) == glyph &&
             p.row(22).find(want) != std::string::npos;
    }));
  }
  report("key to echo", echo);
  report("key to repaint of 1,536 changed cells", repaint);
  p.send("\x11");
  p.wait(5000);
  return 0;
}
