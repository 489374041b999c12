// A memory terminal that keeps the screen as it stood each time the program
// waited for a key, so that every box shown on the way can be read back.
#pragma once
#include <memory>
#include <vector>

#include "platform/screen/terminal.h"
#include "platform/window/window.h"

namespace mstest {

class RecordingTerminal : public ms::MemoryTerminal {
 public:
  int readKey(int timeoutHundredths) override {
    waits.push_back(shown);
    return MemoryTerminal::readKey(timeoutHundredths);
  }
  std::vector<ms::Grid> waits;  // the screen at each wait for a key
};

// Makes a new recording terminal the program's terminal, with no keys
// pending, no key code and a cleared screen.
inline RecordingTerminal& installRecordingTerminal() {
  auto t = std::make_unique<RecordingTerminal>();
  RecordingTerminal& term = *t;
  ms::setTerminal(std::move(t));
  ms::ui::clearTypeAhead();
  ms::ui::setKeyCode(ms::KeyNone);
  ms::ui::clearScreen(0x07);
  return term;
}

}  // namespace mstest
