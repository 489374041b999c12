// The real terminal through ncursesw: the grid in PC colours and CP437
// glyphs, keys and mouse as the window system's key codes.
#include <curses.h>
#include <langinfo.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/screen/keys.h"
#include "platform/screen/terminal.h"

namespace ms {

namespace {

constexpr int kEsc = 27;
// How long after Esc the rest of a key's sequence may arrive, and how close
// clicks must follow each other to make a double click; each can be set
// (MAILSIFT_ESC_DELAY_MS, MAILSIFT_CLICK_INTERVAL_MS) for slow links or
// slow hands.
constexpr int kEscDelayMs = 25;
constexpr int kClickIntervalMs = 200;

// PC colour index 0-7 as the curses colour of the same hue.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Colours that read as light, for choosing a contrasting foreground.
bool isLight(int pcColour) {
  return (pcColour & 8) != 0 || pcColour == 2 || pcColour == 3 || pcColour == 6 || pcColour == 7;
}

long monotonicHundredths() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 100L + ts.tv_nsec / 10'000'000L;
}

// Sequences the keypad sends that terminfo may not name, and the normal-mode
// forms of cursor keys for terminals that ignore keypad-transmit mode. Grey *
// and Grey / stand in for Shift+Grey + and Shift+Grey -, which most terminals
// keep for themselves.
struct Sequence {
  const char* bytes;
  int key;
};
constexpr Sequence kSequences[] = {
    {"\033Ok", KeyGreyPlus},        {"\033Om", KeyGreyMinus},
    {"\033O2k", KeyShiftGreyPlus},  {"\033O2m", KeyShiftGreyMinus},
    {"\033Oj", KeyShiftGreyPlus},   {"\033Oo", KeyShiftGreyMinus},
    {"\033[A", KeyUp},              {"\033[B", KeyDown},
    {"\033[C", KeyRight},           {"\033[D", KeyLeft},
    {"\033[H", KeyHome},            {"\033[F", KeyEnd},
    {"\033[1~", KeyHome},           {"\033[4~", KeyEnd},
    {"\033Op", '0'}, {"\033Oq", '1'}, {"\033Or", '2'}, {"\033Os", '3'}, {"\033Ot", '4'},
    {"\033Ou", '5'}, {"\033Ov", '6'}, {"\033Ow", '7'}, {"\033Ox", '8'}, {"\033Oy", '9'},
    {"\033On", '.'},
};

// Extended keys whose numbers differ from one terminal type to the next.
struct Named {
  const char* capability;
  int key;
};
constexpr Named kNamed[] = {{"kPRV5", KeyCtrlPgUp}, {"kNXT5", KeyCtrlPgDn},
                            {"kHOM5", KeyCtrlHome}, {"kEND5", KeyCtrlEnd},
                            {"kLFT5", KeyCtrlLeft}, {"kRIT5", KeyCtrlRight}};

const std::map<int, int> kFixedKeys = {
    {KEY_UP, KeyUp},       {KEY_DOWN, KeyDown},         {KEY_LEFT, KeyLeft},
    {KEY_RIGHT, KeyRight}, {KEY_HOME, KeyHome},         {KEY_END, KeyEnd},
    {KEY_PPAGE, KeyPgUp},  {KEY_NPAGE, KeyPgDn},        {KEY_IC, KeyIns},
    {KEY_DC, KeyDel},      {KEY_BACKSPACE, KeyBackspace}, {KEY_ENTER, KeyEnter},
    {KEY_BTAB, KeyShiftTab}, {KEY_RESIZE, KeyResize}};

class CursesTerminal;
CursesTerminal* active = nullptr;

class CursesTerminal : public Terminal {
 public:
  CursesTerminal() {
    std::setlocale(LC_ALL, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
    screen_ = newterm(nullptr, stdout, stdin);
    if (!screen_) {
      const char* term = std::getenv("TERM");
      throw std::runtime_error(std::string("cannot use the terminal (TERM=") +
                               (term ? term : "") + ")");
    }
    set_term(screen_);
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    set_escdelay(host::millisecondsFromEnvironment("MAILSIFT_ESC_DELAY_MS", kEscDelayMs));
    curs_set(0);
    chooseColours();
    learnKeys();
    mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
    mouseinterval(
        host::millisecondsFromEnvironment("MAILSIFT_CLICK_INTERVAL_MS", kClickIntervalMs));
    active = this;
    installRestoreHooks();
    host::resizeDescriptor();  // after curses has set up its own resize handler
    checkSize();
  }

  ~CursesTerminal() override {
    restore();
    if (active == this) active = nullptr;
  }

  void present(const Grid& grid) override {
    if (!active_) return;
    wanted_ = grid;
    haveWanted_ = true;
    if (tooSmall_) return;
    presenting_ = &grid;
    const bool whole = !shownValid_ || shown_.size() != grid.size();
    // A grid made for another size, until its windows have been laid out
    // anew, shows as much of it as fits.
    const int rows = std::min(grid.rows(), LINES), cols = std::min(grid.columns(), COLS);
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= cols; ++c)
        if (whole || !(shown_.at(r, c) == grid.at(r, c))) drawCell(r, c, grid.at(r, c));
    shown_ = grid;
    shownValid_ = true;
    placeCursor(grid);
    refresh();
  }

  int readKey(int timeoutHundredths) override {
    if (!active_) return KeyNone;
    const long deadline = timeoutHundredths < 0 ? -1 : clock() + timeoutHundredths;
    for (;;) {
      wint_t ch = 0;
      const int got = nextInput(deadline, ch);
      if (got == ERR) {
        // Time-out, a signal that interrupted the wait, or a terminal gone
        // without a hang-up signal (which would otherwise spin here).
        if (inputHungUp()) onSignal(SIGHUP);
        if (deadline >= 0 && clock() >= deadline) return KeyNone;
        continue;
      }
      const int key = got == KEY_CODE_YES ? functionKey(static_cast<int>(ch)) : characterKey(ch);
      if (key == KeyResize) {
        const ScreenSize before = size_;
        checkSize();
        if (tooSmall_ || size_ == before) continue;
        return KeyResize;
      }
      if (tooSmall_ || key == KeyNone) continue;
      return key;
    }
  }

  ScreenSize size() const override { return size_; }

  long clock() override { return monotonicHundredths(); }

  void bell(int, int) override {
    if (active_) beep();
  }

  void restore() override {
    if (!active_) return;
    active_ = false;
    endwin();
  }

 private:
  enum class Colours { Sixteen, Eight, None };

  void chooseColours() {
    if (!has_colors() || start_color() == ERR) {
      colours_ = Colours::None;
      return;
    }
    colours_ = COLORS >= 16 ? Colours::Sixteen : COLORS >= 8 ? Colours::Eight : Colours::None;
  }

  static short cursesColour(int pc) {
    return static_cast<short>(kCursesColour[pc & 7] + ((pc & 8) ? 8 : 0));
  }

  // How an attribute shows here: curses colours and video attributes.
  struct Look {
    short fg = -1, bg = -1;  // -1: no colour
    attr_t attrs = A_NORMAL;
  };

  Look lookOf(uint8_t attr) const {
    const int fg = attr & 0x0F, bg = attr >> 4;
    Look look;
    if (colours_ == Colours::Sixteen) {
      look.fg = cursesColour(fg);
      look.bg = cursesColour(bg);
    } else if (colours_ == Colours::Eight) {
      // Bright foregrounds become bold; bright backgrounds lose their
      // brightness. Text that would vanish into its folded background gets a
      // contrasting colour.
      int fgDark = fg & 7;
      const int bgDark = bg & 7;
      if (fg & 8) look.attrs |= A_BOLD;
      if (fgDark == bgDark && fg != bg) fgDark = isLight(bgDark) ? 0 : 7;
      look.fg = cursesColour(fgDark);
      look.bg = cursesColour(bgDark);
    } else {
      look.attrs = monochrome(attr);
    }
    return look;
  }

  static attr_t monochrome(uint8_t attr) {
    const int fg = attr & 0x0F, bg = attr >> 4;
    if (isLight(bg) && !isLight(fg)) return A_REVERSE;
    return (fg & 8) ? A_BOLD : A_NORMAL;
  }

  // One colour pair per colour combination, made when first needed. When the
  // terminal has no pair left, one that the grid being drawn does not use is
  // taken over; failing that the cell is drawn as without colour.
  short pairFor(const Look& look) {
    const int key = look.fg * 16 + look.bg;
    if (auto it = pairs_.find(key); it != pairs_.end()) return it->second;
    short pair = 0;
    if (nextPair_ < COLOR_PAIRS) {
      pair = nextPair_++;
    } else {
      std::vector<bool> used(256, false);
      for (int r = 1; r <= presenting_->rows(); ++r)
        for (int c = 1; c <= presenting_->columns(); ++c) {
          const Look l = lookOf(presenting_->at(r, c).attr);
          used[l.fg * 16 + l.bg] = true;
        }
      for (auto it = pairs_.begin(); it != pairs_.end(); ++it)
        if (!used[it->first]) {
          pair = it->second;
          pairs_.erase(it);
          break;
        }
      if (pair == 0) return 0;
    }
    if (init_pair(pair, look.fg, look.bg) == ERR) return 0;
    pairs_[key] = pair;
    return pair;
  }

  void drawCell(int r, int c, const Cell& cell) {
    wchar_t text[2] = {static_cast<wchar_t>(cp437ToUnicode(cell.ch)), L'\0'};
    Look look = lookOf(cell.attr);
    short pair = 0;
    if (look.fg >= 0) {
      pair = pairFor(look);
      if (pair == 0) look.attrs = monochrome(cell.attr);
    }
    cchar_t cc;
    setcchar(&cc, text, look.attrs, pair, nullptr);
    // The bottom-right cell cannot move the cursor on; curses still draws it.
    mvadd_wch(r - 1, c - 1, &cc);
  }

  void placeCursor(const Grid& grid) {
    const int visibility = grid.cursorRow <= 0 ? 0 : grid.insertCursor ? 2 : 1;
    if (visibility != cursorVisibility_) {
      curs_set(visibility);
      cursorVisibility_ = visibility;
    }
    if (visibility) move(grid.cursorRow - 1, grid.cursorCol - 1);
  }

  void learnKeys() {
    int nextCode = KEY_MAX + 1000;
    for (const Named& n : kNamed) {
      const char* seq = tigetstr(n.capability);
      if (seq == nullptr || seq == reinterpret_cast<char*>(-1)) continue;
      const int code = key_defined(seq);
      if (code > 0) dynamicKeys_[code] = n.key;
    }
    for (const Sequence& s : kSequences) {
      int code = key_defined(s.bytes);
      if (code < 0) continue;  // clashes with a longer sequence
      if (code == 0) {
        code = nextCode++;
        if (define_key(s.bytes, code) == ERR) continue;
      }
      // Terminfo's own meaning of a standard key wins over ours.
      if (!kFixedKeys.count(code)) dynamicKeys_.emplace(code, s.key);
    }
  }

  int functionKey(int code) {
    if (code == KEY_MOUSE) return mouseKey();
    if (code >= KEY_F(1) && code <= KEY_F(10)) return KeyF1 + (code - KEY_F(1));
    if (auto it = kFixedKeys.find(code); it != kFixedKeys.end()) return it->second;
    if (auto it = dynamicKeys_.find(code); it != dynamicKeys_.end()) return it->second;
    return KeyNone;
  }

  int characterKey(wint_t ch) {
    switch (ch) {
      case '\r':
      case '\n':
        return KeyEnter;
      case '\t':
        return KeyTab;
      case 8:
      case 127:
        return KeyBackspace;
      case kEsc:
        return escapeKey();
      default:
        break;
    }
    if (ch >= 1 && ch <= 26) return static_cast<int>(ch);  // Ctrl+letter
    if (ch < 32) return KeyNone;
    const int cp = unicodeToCp437(static_cast<char32_t>(ch));
    return cp >= 32 ? cp : KeyNone;
  }

  // Esc on its own, or Alt+letter sent as Esc and the letter. An escape
  // sequence that terminfo does not know is dropped whole, so that its bytes
  // do not arrive as an Esc that cancels a dialog.
  int escapeKey() {
    wtimeout(stdscr, 0);
    wint_t next = 0;
    const int got = wget_wch(stdscr, &next);
    if (got == OK && (next == '[' || next == 'O')) {
      wint_t b = 0;
      int more = wget_wch(stdscr, &b);
      if (more == ERR) return next == 'O' ? altKey('O') : KeyNone;
      while (more == OK && b >= 0x20 && b < 0x40) more = wget_wch(stdscr, &b);
      return KeyNone;
    }
    if (got == OK && next < 128 && std::isalpha(static_cast<int>(next)))
      return KeyAltA + (std::toupper(static_cast<int>(next)) - 'A');
    if (got == OK) unget_wch(static_cast<wchar_t>(next));
    else if (got == KEY_CODE_YES) ungetch(static_cast<int>(next));
    return KeyEsc;
  }

  int mouseKey() {
    MEVENT ev{};
    if (getmouse(&ev) != OK) return KeyNone;
    int key = KeyNone;
    if (ev.bstate & (BUTTON1_DOUBLE_CLICKED | BUTTON1_TRIPLE_CLICKED)) key = KeyMouseSelect;
    else if (ev.bstate & (BUTTON1_CLICKED | BUTTON1_PRESSED)) key = KeyMouseLeft;
    // A key that follows a press within the click interval leaves curses
    // reporting only the release: that release is the click.
    else if ((ev.bstate & BUTTON1_RELEASED) && !button1Down_) key = KeyMouseLeft;
    else if (ev.bstate & BUTTON4_PRESSED) key = KeyWheelUp;
    else if (ev.bstate & BUTTON5_PRESSED) key = KeyWheelDown;
    if (ev.bstate & BUTTON1_PRESSED) button1Down_ = true;
    if (ev.bstate & (BUTTON1_RELEASED | BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED | BUTTON1_TRIPLE_CLICKED))
      button1Down_ = false;
    if (key != KeyNone) {
      mouseRow = ev.y + 1;
      mouseColumn = ev.x + 1;
    }
    return key;
  }

  // Shows the grid when the terminal is large enough, else a notice; on
  // becoming large enough again the whole grid is drawn anew. The size
  // reported is the terminal's while it is large enough.
  void checkSize() {
    const bool small = LINES < MinScreenRows || COLS < MinScreenColumns;
    erase();
    shownValid_ = false;
    tooSmall_ = small;
    if (small) {
      showTooSmall();
      return;
    }
    size_ = {LINES, COLS};
    clearok(stdscr, TRUE);
    if (haveWanted_) {
      present(wanted_);
    } else {
      refresh();
    }
  }

  void showTooSmall() {
    std::vector<std::string> lines;
    const std::string whole = "Mailsift needs a terminal of at least 80 columns by 25 rows.";
    if (static_cast<int>(whole.size()) <= COLS) {
      lines.push_back(whole);
    } else {
      lines.push_back("Mailsift needs a terminal");
      lines.push_back("of at least 80 columns");
      lines.push_back("by 25 rows.");
    }
    lines.push_back("This one has " + std::to_string(COLS) + " by " + std::to_string(LINES) + ".");
    const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& s = lines[i];
      const int len = std::min(static_cast<int>(s.size()), COLS);
      mvaddnstr(top + static_cast<int>(i), std::max(0, (COLS - len) / 2), s.c_str(), len);
    }
    curs_set(0);
    cursorVisibility_ = 0;
    refresh();
  }

  // What curses reads next, or ERR on a resize, a time-out or a signal. Curses
  // notices a resize only when a read of its own is interrupted or finds
  // nothing, so the wait is made here, where a resize also ends it. Input
  // already sent is read as before, the rest of a character waited for.
  int nextInput(long deadline, wint_t& ch) {
    int waitMs = -1;
    if (deadline >= 0) waitMs = static_cast<int>(std::max(0L, deadline - clock()) * 10);
    if (!inputArrives(0)) {
      // What curses holds back, or the resize it has been told of.
      wtimeout(stdscr, 0);
      const int got = wget_wch(stdscr, &ch);
      if (got != ERR || !inputArrives(waitMs)) return got;
    }
    wtimeout(stdscr, waitMs);
    return wget_wch(stdscr, &ch);
  }

  // Waits for input or a resize; true only for input.
  static bool inputArrives(int waitMs) {
    pollfd p[2] = {{fileno(stdin), POLLIN, 0}, {host::resizeDescriptor(), POLLIN, 0}};
    const int ready = ::poll(p, p[1].fd >= 0 ? 2 : 1, waitMs);
    if (ready <= 0) return false;
    if (p[1].revents & POLLIN) host::clearResizes();
    return (p[0].revents & POLLIN) != 0;
  }

  static bool inputHungUp() {
    pollfd p{fileno(stdin), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  }

  static void restoreActive() {
    if (active) active->restore();
  }

  static void onSignal(int sig) {
    restoreActive();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
  }

  static void installRestoreHooks() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction sa{};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // SIGABRT and SIGSEGV too: an uncaught exception or a crash should not
    // leave the user's terminal in raw mode on the alternate screen.
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGABRT, SIGSEGV}) sigaction(sig, &sa, nullptr);
    std::atexit(restoreActive);
    host::atProgramExit(restoreActive);
  }

  SCREEN* screen_ = nullptr;
  bool active_ = true;
  Colours colours_ = Colours::None;
  std::map<int, short> pairs_;
  short nextPair_ = 1;
  std::map<int, int> dynamicKeys_;
  Grid wanted_, shown_;
  const Grid* presenting_ = nullptr;
  bool haveWanted_ = false, shownValid_ = false, tooSmall_ = false;
  ScreenSize size_;
  int cursorVisibility_ = 0;
  bool button1Down_ = false;  // a press was reported, its release not yet
};

}  // namespace

std::unique_ptr<Terminal> makeCursesTerminal() { return std::make_unique<CursesTerminal>(); }

}  // namespace ms
