/*
 * Plays a scripted session on a virtual clock: the helpers append steps to one queue, and readKey
 * takes them from the front, moving time by their pauses. The terminal in use is also held here,
 * made on first request unless one was set.
 */
#include <algorithm>

#include "platform/screen/keys.h"
#include "platform/screen/terminal.h"

namespace ms {

namespace {
std::unique_ptr<Terminal>& current() {
  static std::unique_ptr<Terminal> t;
  return t;
}
}  // namespace

Terminal& terminal() {
  // Procedures under test that never set one get an empty script, which
  // fails loudly at the first key instead of touching the real terminal.
  if (!current()) current() = std::make_unique<MemoryTerminal>();
  return *current();
}

// Destroys the previous terminal, so references got from terminal() earlier must not be used
// afterwards.
void setTerminal(std::unique_ptr<Terminal> t) { current() = std::move(t); }

int MemoryTerminal::pollKey() {
  // Polling moves no time: a pending pause is shortened only by readKey with a wait.
  if (script.empty() || script.front().pauseBefore > 0) return KeyNone;
  return readKey(0);
}

int MemoryTerminal::readKey(int timeoutHundredths) {
  long left = timeoutHundredths;  // negative: wait for ever
  for (;;) {
    if (script.empty()) throw ScriptExhausted{};
    Step& step = script.front();
    if (left >= 0 && step.pauseBefore > left) {
      now += left;
      // The unspent pause stays on the step: a wait of 30 against a pause of 100 leaves 70 for the
      // next call.
      step.pauseBefore -= left;
      return KeyNone;
    }
    now += step.pauseBefore;
    if (left >= 0) left -= step.pauseBefore;
    Step taken = step;
    script.pop_front();
    if (taken.key != KeyNone) {
      if (isMouseKey(taken.key)) {
        mouseRow = taken.row;
        mouseColumn = taken.col;
      }
      // Set before the key is returned, so size() already gives the new size when the caller sees
      // KeyResize.
      if (taken.key == KeyResize) screenSize = {std::max(taken.row, MinScreenRows), std::max(taken.col, MinScreenColumns)};
      return taken.key;
    }
    // With time left after a pure pause, the next step is tried; if there is none, this throws.
    if (left == 0) return KeyNone;
  }
}

MemoryTerminal& MemoryTerminal::keys(std::initializer_list<int> ks) {
  for (int k : ks) script.push_back({k, 0});
  return *this;
}

MemoryTerminal& MemoryTerminal::type(const std::string& cp437) {
  for (unsigned char c : cp437) script.push_back({c, 0});
  return *this;
}

MemoryTerminal& MemoryTerminal::pause(long hundredths) {
  script.push_back({KeyNone, hundredths});
  return *this;
}

MemoryTerminal& MemoryTerminal::click(int key, int row, int col) {
  script.push_back({key, 0, row, col});
  return *this;
}

MemoryTerminal& MemoryTerminal::resize(int rows, int columns) {
  script.push_back({KeyResize, 0, rows, columns});
  return *this;
}

}  // namespace ms
