// Where the grid is shown and keys come from: the real terminal, or a memory
// backend with scripted keys for tests.
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/screen/grid.h"

namespace ms {

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Shows the grid (only what changed since the last call).
  virtual void present(const Grid& grid) = 0;
  // The size the grid should have: the terminal's, no smaller than 80x25.
  // readKey returns KeyResize once after it changed.
  virtual ScreenSize size() const = 0;
  // Next key, waiting at most `timeoutHundredths` (-1: for ever). Returns
  // KeyNone on time-out. Mouse keys set mouseRow/mouseColumn.
  virtual int readKey(int timeoutHundredths) = 0;
  // A key that has already arrived, else KeyNone at once.
  virtual int pollKey() { return readKey(0); }
  // Hundredths of a second on a monotonic clock (injectable in tests).
  virtual long clock() = 0;
  virtual void bell(int frequency, int hundredths) = 0;
  // Leaves the terminal as it was found; harmless when called twice.
  virtual void restore() = 0;
  int mouseRow = 0, mouseColumn = 0;
};

// The terminal in use; set once at start.
Terminal& terminal();
void setTerminal(std::unique_ptr<Terminal> t);

// The real terminal through curses: 16 colours (8 with a readable
// fallback), CP437 through Unicode, keys as KeyCode, mouse, Esc without a
// long delay, restored on exit and on SIGTERM, SIGHUP and SIGINT. While the
// terminal is smaller than 80x25 it shows a message instead of the grid and
// keeps the size it had.
std::unique_ptr<Terminal> makeCursesTerminal();

// The memory backend: keys come from a script, time is virtual and moves
// only when the script says so or a wait times out, the grid is kept for
// inspection. An exhausted script throws ScriptExhausted so a test that
// expects more input fails instead of hanging. Its size is 80x25 unless a
// test sets another, or a resize step in the script changes it.
struct ScriptExhausted {};

class MemoryTerminal : public Terminal {
 public:
  struct Step {
    int key;         // KeyNone for a pure pause
    long pauseBefore;  // hundredths of a second before the key arrives
    int row = 0, col = 0;  // for mouse keys; KeyResize: the new size
  };
  void present(const Grid& grid) override { shown = grid; ++presents; }
  ScreenSize size() const override { return screenSize; }
  int readKey(int timeoutHundredths) override;
  // Only a key due now; an exhausted script is no error here, since work
  // that looks for a stop key runs on whether or not one comes.
  int pollKey() override;
  long clock() override { return now; }
  void bell(int frequency, int hundredths) override { bells.push_back({frequency, hundredths}); }
  void restore() override { restored = true; }

  // Script helpers: keys (each right after the previous), text typed as
  // characters, a pause.
  MemoryTerminal& keys(std::initializer_list<int> ks);
  MemoryTerminal& type(const std::string& cp437);
  MemoryTerminal& pause(long hundredths);
  MemoryTerminal& click(int key, int row, int col);
  // The terminal takes a new size, and KeyResize arrives.
  MemoryTerminal& resize(int rows, int columns);

  std::deque<Step> script;
  ScreenSize screenSize;
  Grid shown;
  long now = 0;
  int presents = 0;
  bool restored = false;
  struct Bell { int frequency, hundredths; };
  std::vector<Bell> bells;
};

// Test view of a grid: rows of text (CP437 shown as Unicode, trailing blanks
// dropped, '\n' after each) and the same rows as attribute letters through a
// legend ("a=70 b=74"; '?' for an attribute not in it). Last row 0: the
// grid's last.
std::string dumpText(const Grid& g, int firstRow = 1, int lastRow = 0);
std::string dumpAttributes(const Grid& g, int firstRow, int lastRow, const std::string& legend);

// CP437 <-> Unicode.
char32_t cp437ToUnicode(unsigned char c);
int unicodeToCp437(char32_t u);  // -1 when the character has no CP437 form
std::string cp437ToUtf8(std::string_view s);

}  // namespace ms
