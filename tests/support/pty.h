// Runs the real program in a pseudo-terminal and reads its screen back cell
// by cell (characters and colours) through a terminal emulator.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace mstest {

class PtyProgram {
 public:
  // Starts `binary` with `args` in directory `dir` on an 80x25 terminal;
  // `env` entries ("NAME=value") are added to a clean environment that has
  // TERM=xterm-256color, LANG=C.UTF-8, HOME and PATH.
  PtyProgram(const std::string& binary, const std::string& dir,
             std::vector<std::string> env = {}, std::vector<std::string> args = {},
             int rows = 25, int cols = 80);
  ~PtyProgram();  // kills the program if it still runs
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  void send(const std::string& bytes);  // raw bytes to the program
  // A key code of the window system, sent as xterm sends it. Esc is
  // followed by a NUL, which the program reads as no key, so that Esc ends
  // there and the next key stands alone without a wait.
  void sendKey(int key);
  void sendText(const std::string& utf8);
  // A left click (or a double click) at a cell, as an SGR mouse report
  // (the encoding of xterm-256color). The program takes it only once its
  // double-click interval has passed without another click or a key; a
  // click sent sooner makes a double click, so wait for what the click does
  // before sending more.
  void sendClick(int row, int col, bool doubleClick = false);
  void resize(int rows, int cols);

  // Waits until `pred` holds for the screen (reading output meanwhile), and
  // still holds once the program pauses its output, so that a screen drawn
  // in several writes is seen whole.
  bool waitFor(const std::function<bool()>& pred, int timeoutMs = 5000);
  // The same without waiting for the pause: for timing a program's answer
  // to keys typed as soon as each screen shows.
  bool waitForFirst(const std::function<bool()>& pred, int timeoutMs = 5000);
  // Waits until the program has read every byte sent to it (reading output
  // meanwhile); false when it has not in time or the terminal has gone.
  // Meant for a program in raw mode: in line mode only whole lines count.
  bool waitForInputRead(int timeoutMs = 5000);
  bool waitForText(int row, int col, const std::string& utf8, int timeoutMs = 5000);
  bool waitForAnywhere(const std::string& utf8, int timeoutMs = 5000);

  // Screen contents, rows and columns from 1.
  std::string row(int r) const;                  // UTF-8
  std::string text(int r, int c, int len) const; // UTF-8
  std::string screenText() const;                // all rows, '\n' after each,
                                                 // trailing blanks dropped
  // The PC attribute of a cell: background colour index * 16 + foreground.
  // Default colours count as 7 on 0.
  int attr(int r, int c) const;
  bool bold(int r, int c) const;  // how 8-colour terminals show bright text
  // Whether the cursor is shown, and where (rows and columns from 1).
  bool cursorShown() const;
  int cursorRow() const;
  int cursorColumn() const;
  // Rows first..last as one letter per cell through a legend such as
  // "a=70 b=74" ('?' for attributes not in it).
  std::string attributes(int first, int last, const std::string& legend) const;

  // Waits for the program to end; its exit code, or -1 on time-out, or
  // 128+signal when it was killed by a signal.
  int wait(int timeoutMs = 5000);
  bool running();
  void kill(int signal);
  // Closes the terminal's side, as closing a terminal window does; the
  // screen is no longer read after it.
  void hangUp();
  int pid() const;
  // True when the program has left the alternate screen, shown the cursor
  // and reset the colours, as a restored terminal is.
  bool terminalRestored() const;

  struct Impl;

 private:
  Impl* impl_;
};

}  // namespace mstest
