/*
 * Runs a program on a pseudo-terminal and plays the terminal for it: what the program writes is
 * read from the master descriptor by pump, parsed by libvterm, and looked up afterwards cell by
 * cell. Nothing reads in the background, so output reaches the screen only during calls that pump,
 * and a plain query such as text or attr shows the state left by the last one. The wait functions
 * test a condition between pumps until a deadline. Keys, text and clicks all go out through send
 * on the same descriptor. The child's exit status is collected once and kept, as it can't be
 * fetched twice.
 */
#include "tests/support/pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

#include "platform/screen/keys.h"
#include "platform/screen/terminal.h"

namespace mstest {

namespace {

using Clock = std::chrono::steady_clock;

// Encodes one code point; each continuation byte carries six bits, so 0x2500 becomes E2 94 80.
std::string utf8(uint32_t u) {
  std::string s;
  if (u < 0x80) {
    s += static_cast<char>(u);
  } else if (u < 0x800) {
    s += static_cast<char>(0xC0 | (u >> 6));
    s += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    s += static_cast<char>(0xE0 | (u >> 12));
    s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (u >> 18));
    s += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  }
  return s;
}

// What xterm sends for each key with the keypad in transmit mode.
const std::map<int, std::string> kKeyBytes = {
    {ms::KeyEsc, "\x1b"},          {ms::KeyEnter, "\r"},          {ms::KeyBackspace, "\x7f"},
    {ms::KeyTab, "\t"},            {ms::KeyShiftTab, "\x1b[Z"},   {ms::KeyHome, "\x1b[H"},
    {ms::KeyEnd, "\x1b[F"},        {ms::KeyUp, "\x1bOA"},         {ms::KeyDown, "\x1bOB"},
    {ms::KeyRight, "\x1bOC"},      {ms::KeyLeft, "\x1bOD"},       {ms::KeyPgUp, "\x1b[5~"},
    {ms::KeyPgDn, "\x1b[6~"},      {ms::KeyIns, "\x1b[2~"},       {ms::KeyDel, "\x1b[3~"},
    {ms::KeyGreyPlus, "\x1bOk"},   {ms::KeyGreyMinus, "\x1bOm"},  {ms::KeyShiftGreyPlus, "\x1bO2k"},
    {ms::KeyShiftGreyMinus, "\x1bO2m"}, {ms::KeyCtrlPgUp, "\x1b[5;5~"}, {ms::KeyCtrlPgDn, "\x1b[6;5~"},
    {ms::KeyCtrlHome, "\x1b[1;5H"}, {ms::KeyCtrlEnd, "\x1b[1;5F"}, {ms::KeyCtrlLeft, "\x1b[1;5D"},
    {ms::KeyCtrlRight, "\x1b[1;5C"}, {ms::KeyF1, "\x1bOP"},       {ms::KeyF1 + 1, "\x1bOQ"},
    {ms::KeyF1 + 2, "\x1bOR"},     {ms::KeyF1 + 3, "\x1bOS"},     {ms::KeyF1 + 4, "\x1b[15~"},
    {ms::KeyF1 + 5, "\x1b[17~"},   {ms::KeyF1 + 6, "\x1b[18~"},   {ms::KeyF1 + 7, "\x1b[19~"},
    {ms::KeyF1 + 8, "\x1b[20~"},   {ms::KeyF1 + 9, "\x1b[21~"}};

// Bytes xterm sends for a key code.
std::string keyBytes(int key) {
  // The table comes first, so a key listed there gets its sequence even when its code also falls
  // in one of the ranges below.
  if (auto it = kKeyBytes.find(key); it != kKeyBytes.end()) return it->second;
  if (ms::isAltLetter(key))
    return std::string("\x1b") + static_cast<char>(std::tolower(ms::altLetter(key)));
  // Ctrl with a letter is its own control byte: 1 for Ctrl+A up to 26 for Ctrl+Z.
  if (key >= 1 && key <= 26) return std::string(1, static_cast<char>(key));
  // The terminal speaks UTF-8, so a code page 437 character is converted: code 130 (é) goes out as
  // C3 A9.
  if (key >= 32 && key <= 255) return ms::cp437ToUtf8(std::string(1, static_cast<char>(key)));
  throw std::invalid_argument("no key sequence for key code " + std::to_string(key));
}

}  // namespace

// libvterm's callbacks receive a pointer to this object as their user data, so it has to stay at
// one address until vterm_free.
struct PtyProgram::Impl {
  // Set back to -1 by hangUp; pump, onOutput and unreadInput test for that before using it.
  int master = -1;
  pid_t pid = -1;
  // Holds an exit status only once `exited` is true.
  int status = 0;
  bool exited = false;
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  // The emulator's size, kept in step by resize; text and attributes use it as their bounds.
  int rows = 25, cols = 80;
  bool altScreen = false, cursorVisible = true;
  int mouseMode = 0;

  // Called by libvterm from within vterm_input_write, thus during a pump. Returning 1 accepts the
  // change; after a 0 libvterm would not carry it through in its own state.
  static int onProp(VTermProp prop, VTermValue* val, void* user) {
    auto* self = static_cast<Impl*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) self->altScreen = val->boolean;
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible = val->boolean;
    if (prop == VTERM_PROP_MOUSE) self->mouseMode = val->number;
    return 1;
  }

  // Replies of the emulator (to status queries) go back to the program.
  static void onOutput(const char* s, size_t len, void* user) {
    auto* self = static_cast<Impl*>(user);
    // A reply can come up only while output is being parsed, and it is written at once from inside
    // pump's read loop.
    if (self->master >= 0) {
      ssize_t n = ::write(self->master, s, len);
      (void)n;
    }
  }

  // Closed is told only by a call that got no bytes, so the program's last output comes back as
  // Some and the next call tells of the end.
  enum class Fed { Nothing, Some, Closed };
  // Feeds whatever the program has written, waiting up to `ms` for the
  // first bytes.
  Fed pump(int ms) {
    if (master < 0) return Fed::Closed;
    pollfd p{master, POLLIN, 0};
    // A time-out and a poll interrupted by a signal both count as Nothing; callers loop against a
    // deadline of their own. A closed terminal wakes poll too, and the read below then tells it
    // apart.
    if (::poll(&p, 1, ms) <= 0) return Fed::Nothing;
    char buf[8192];
    Fed fed = Fed::Nothing;
    // Drains everything queued. This relies on the constructor having made the descriptor
    // non-blocking: otherwise the read after the last byte would hang.
    for (;;) {
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n > 0) {
        vterm_input_write(vt, buf, static_cast<size_t>(n));
        fed = Fed::Some;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (fed == Fed::Nothing) return Fed::Closed;  // EIO or end of file: no writer left
      break;
    }
    vterm_screen_flush_damage(screen);
    return fed;
  }

  // Reads on until the program pauses, so that a screen it draws in several
  // writes is seen whole.
  void settle() {
    // Twenty-five milliseconds without output count as the pause.
    while (pump(25) == Fed::Some) {
    }
  }

  // Bytes sent that the program has not read yet, asked of a descriptor of
  // the terminal's own side, opened only for the question so that the
  // program's end still shows as the terminal closing; -1 when it is gone.
  int unreadInput() const {
    char name[64];
    if (master < 0 || ::ptsname_r(master, name, sizeof name) != 0) return -1;
    // O_NOCTTY keeps this from becoming the test runner's controlling terminal, and O_CLOEXEC
    // keeps a child started meanwhile from inheriting it and holding the terminal open.
    const int side = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (side < 0) return -1;
    int queued = 0;
    // On this side FIONREAD counts the input waiting for the program; on the master it would count
    // the program's output.
    const bool asked = ::ioctl(side, FIONREAD, &queued) == 0;
    ::close(side);
    return asked ? queued : -1;
  }

  // Collects the exit status if the child has ended: WNOHANG only looks, 0 blocks until it ends.
  // The flag keeps waitpid from being called again after success, when the pid is no longer ours.
  bool reap(int options) {
    if (exited) return true;
    if (::waitpid(pid, &status, options) == pid) exited = true;
    return exited;
  }

  // Turns positions counted from 1 into libvterm's, counted from 0: row 1, column 1 is {0, 0}.
  // Outside the grid the zeroed cell is returned.
  VTermScreenCell cell(int r, int c) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen, VTermPos{r - 1, c - 1}, &cell);
    return cell;
  }
};

// The emulator is set up in full before the fork, so that it is ready for the program's first
// output.
PtyProgram::PtyProgram(const std::string& binary, const std::string& dir,
                       std::vector<std::string> env, std::vector<std::string> args, int rows,
                       int cols)
    : impl_(new Impl) {
  impl_->rows = rows;
  impl_->cols = cols;
  impl_->vt = vterm_new(rows, cols);
  // Goes with LANG=C.UTF-8 below; without it each byte of a multi-byte character would be taken as
  // a character of its own.
  vterm_set_utf8(impl_->vt, 1);
  vterm_output_set_callback(impl_->vt, &Impl::onOutput, impl_);
  impl_->screen = vterm_obtain_screen(impl_->vt);
  // Static because libvterm keeps the pointer and not a copy. The fourth slot is the one for
  // property changes.
  static const VTermScreenCallbacks callbacks = {nullptr, nullptr, nullptr, &Impl::onProp,
                                                 nullptr, nullptr, nullptr, nullptr};
  vterm_screen_set_callbacks(impl_->screen, &callbacks, impl_);
  // Without its second buffer libvterm refuses the switch to the alternate screen, and onProp
  // would not hear of it.
  vterm_screen_enable_altscreen(impl_->screen, 1);
  // libvterm needs a reset before its first input. Coming after the callbacks are set, it also
  // reports the cursor's starting visibility to onProp.
  vterm_screen_reset(impl_->screen, 1);

  // The environment: the defaults, each replaced by an entry of the same name.
  const char* path = std::getenv("PATH");
  // HOME is the test's directory, so a program that looks for its home does not find the one of
  // whoever runs the tests.
  std::vector<std::string> environment = {"TERM=xterm-256color", "LANG=C.UTF-8", "HOME=" + dir,
                                          std::string("PATH=") + (path ? path : "/usr/bin:/bin")};
  for (const std::string& e : env) {
    const size_t eq = e.find('=');
    // The name keeps its '=' so that only the whole name matches: "TERM=dumb" looks for "TERM="
    // and replaces the default, while a "TERMINFO=..." entry would be left alone.
    const std::string name = e.substr(0, eq == std::string::npos ? e.size() : eq + 1);
    bool replaced = false;
    for (std::string& d : environment)
      if (d.compare(0, name.size(), name) == 0) d = e, replaced = true;
    // Added entries are searched as well, so of two entries with one name in `env` the later wins.
    if (!replaced) environment.push_back(e);
  }
  std::vector<std::string> argvStrings = {binary};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  // Built before the fork: the child only calls async-signal-safe functions.
  std::vector<char*> argv, envp;
  // These pointers lead into the strings themselves, so neither string vector may change from here
  // until execve.
  for (std::string& s : argvStrings) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (std::string& s : environment) envp.push_back(s.data());
  envp.push_back(nullptr);

  // Given to forkpty so that the program finds the emulator's size at its very first query.
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  impl_->pid = ::forkpty(&impl_->master, nullptr, nullptr, &ws);
  // The destructor does not run for a constructor that throws, so everything made so far is
  // released here.
  if (impl_->pid < 0) {
    vterm_free(impl_->vt);
    delete impl_;
    throw std::runtime_error("forkpty failed");
  }
  if (impl_->pid == 0) {
    // The program starts as from a fresh shell, whatever the test runner
    // blocked or ignored.
    sigset_t none;
    sigemptyset(&none);
    // The signal mask and ignored signals are carried over by execve, so they have to be reset on
    // this side of it.
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig : {SIGHUP, SIGINT, SIGTERM, SIGPIPE, SIGQUIT}) ::signal(sig, SIG_DFL);
    // _exit leaves the runner's exit handlers and its copied, unflushed output alone. Through wait
    // a test sees 126 for a failed chdir and 127 for a failed execve.
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::fcntl(impl_->master, F_SETFL, ::fcntl(impl_->master, F_GETFL) | O_NONBLOCK);
}

// The signal goes out only while the child is unreaped, when the pid is surely still its own.
// SIGKILL can't be caught, so the blocking reap after it ends and leaves no zombie.
PtyProgram::~PtyProgram() {
  if (!impl_->reap(WNOHANG)) {
    ::kill(impl_->pid, SIGKILL);
    impl_->reap(0);
  }
  if (impl_->master >= 0) ::close(impl_->master);
  vterm_free(impl_->vt);
  delete impl_;
}

// The descriptor is non-blocking, so a write may take only part of the bytes or, with the
// program's input queue full, none. Any other failure, such as the one after hangUp, drops the
// rest without a report.
void PtyProgram::send(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(impl_->master, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      // Taking its output also frees a program that is itself stuck writing and so not reading.
      impl_->pump(10);  // lets the program drain its input meanwhile
    } else {
      return;
    }
  }
}

void PtyProgram::sendKey(int key) {
  // Throws for a code without a sequence, before anything is sent.
  std::string bytes = keyBytes(key);
  // A NUL (Ctrl+Space, which reads as no key) ends the Esc at once, as any
  // later key would, instead of leaving the program to wait out its delay.
  if (key == ms::KeyEsc) bytes += '\0';
  send(bytes);
}

void PtyProgram::sendText(const std::string& utf8Text) { send(utf8Text); }

void PtyProgram::sendClick(int row, int col, bool doubleClick) {
  // The report has the column first: row 3, column 10 gives "10;3".
  const std::string at = std::to_string(col) + ";" + std::to_string(row);
  // Button 0 is the left one; the final M is its press and the final m its release.
  const std::string click = "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
  send(doubleClick ? click + click : click);
}

// The emulator changes first, so that what the program redraws lands on a grid of the new size.
// Setting the size on the master makes the kernel send the program SIGWINCH.
void PtyProgram::resize(int rows, int cols) {
  impl_->rows = rows;
  impl_->cols = cols;
  vterm_set_size(impl_->vt, rows, cols);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ::ioctl(impl_->master, TIOCSWINSZ, &ws);
}

bool PtyProgram::waitFor(const std::function<bool()>& pred, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Noted before the test, so that the condition is still tried on the program's last output. It
    // is thus tried at least once, even with a time-out of 0.
    const bool open = impl_->pump(0) != Impl::Fed::Closed;
    if (pred()) {
      impl_->settle();
      // The condition may have held only for a half-drawn screen; if it fails now, the loop goes
      // on until the deadline.
      if (pred()) return true;
    }
    // Once the program has gone the screen will not change any more.
    if (!open || Clock::now() >= deadline) return false;
    // Sleeps up to 20 ms but wakes as soon as output comes.
    impl_->pump(20);
  }
}

bool PtyProgram::waitForFirst(const std::function<bool()>& pred, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const bool open = impl_->pump(0) != Impl::Fed::Closed;
    // May be true of a screen still being drawn, since nothing settles first.
    if (pred()) return true;
    if (!open || Clock::now() >= deadline) return false;
    impl_->pump(20);
  }
}

bool PtyProgram::waitForInputRead(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const int unread = impl_->unreadInput();
    if (unread == 0) return true;
    // A negative count means the terminal could not be asked, so waiting longer is no use.
    if (unread < 0 || Clock::now() >= deadline) return false;
    // Reading the program's output meanwhile keeps it from blocking on it.
    if (impl_->pump(1) == Impl::Fed::Closed) return false;
  }
}

bool PtyProgram::waitForText(int r, int c, const std::string& utf8Text, int timeoutMs) {
  // Counts the bytes that start a character: "é" is C3 A9 and counts once. This is the number of
  // cells only for text of single-width characters.
  const int len = static_cast<int>(std::count_if(utf8Text.begin(), utf8Text.end(), [](char ch) {
    return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  }));
  return waitFor([&] { return text(r, c, len) == utf8Text; }, timeoutMs);
}

bool PtyProgram::waitForAnywhere(const std::string& utf8Text, int timeoutMs) {
  // Rows are joined by '\n', so text that runs on from one row to the next is not found.
  return waitFor([&] { return screenText().find(utf8Text) != std::string::npos; }, timeoutMs);
}

// Clips to the screen instead of failing. Columns left of the screen still use up `len`: c = -1
// with len = 4 returns columns 1 and 2.
std::string PtyProgram::text(int r, int c, int len) const {
  std::string s;
  if (r < 1 || r > impl_->rows) return s;
  for (int col = c; col < c + len && col <= impl_->cols; ++col) {
    if (col < 1) continue;
    const uint32_t ch = impl_->cell(r, col).chars[0];
    if (ch == static_cast<uint32_t>(-1)) continue;  // right half of a wide character
    // A cell nothing was written to holds 0 and reads as a blank.
    s += utf8(ch == 0 ? ' ' : ch);
  }
  return s;
}

std::string PtyProgram::row(int r) const { return text(r, 1, impl_->cols); }

std::string PtyProgram::screenText() const {
  std::string out;
  for (int r = 1; r <= impl_->rows; ++r) {
    std::string line = row(r);
    // For a blank row find_last_not_of gives npos, which plus 1 wraps to 0, so the whole line is
    // erased.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + '\n';
  }
  return out;
}

int PtyProgram::attr(int r, int c) const {
  const VTermScreenCell cell = impl_->cell(r, c);
  // The terminal's palette is in ANSI order (1 red, 4 blue), the PC's in
  // the reverse bit order (1 blue, 4 red).
  auto index = [](const VTermColor& col, int fallback) {
    if (!VTERM_COLOR_IS_INDEXED(&col) || col.indexed.idx > 15)
      return fallback;  // an RGB or 256-colour value Mailsift never sets
    const int ansi = col.indexed.idx;
    // Bits 1 and 3 (green and bright) keep their place while bits 0 and 2 change over: ANSI 1
    // becomes 4, and ANSI 12 becomes 8 + 1 = 9.
    return (ansi & 0x0A) | ((ansi & 1) << 2) | ((ansi & 4) >> 2);
  };
  int fg = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? 7 : index(cell.fg, 7);
  int bg = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) ? 0 : index(cell.bg, 0);
  // libvterm keeps reverse as a flag beside unswapped colours. Swapping after the defaults are
  // filled in makes reversed default text 0 on 7, or 0x70.
  if (cell.attrs.reverse) std::swap(fg, bg);
  return bg * 16 + fg;
}

bool PtyProgram::bold(int r, int c) const { return impl_->cell(r, c).attrs.bold; }

bool PtyProgram::cursorShown() const { return impl_->cursorVisible; }

int PtyProgram::cursorRow() const {
  VTermPos pos{};
  // Asked of the state layer, which counts from 0.
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
  return pos.row + 1;
}

int PtyProgram::cursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
  return pos.col + 1;
}

// Legend values are hexadecimal: "a=70 b=74" maps 0x70 to 'a' and 0x74 to 'b'. Entries without a
// value after the '=' are passed over, and of two letters for one value the later counts.
std::string PtyProgram::attributes(int first, int last, const std::string& legend) const {
  std::map<int, char> letters;
  size_t pos = 0;
  while (pos < legend.size()) {
    // After the last entry find gives npos, which min turns into the end of the legend.
    const size_t end = std::min(legend.find(' ', pos), legend.size());
    const std::string entry = legend.substr(pos, end - pos);
    if (entry.size() > 2 && entry[1] == '=')
      letters[static_cast<int>(std::strtol(entry.c_str() + 2, nullptr, 16))] = entry[0];
    pos = end + 1;
  }
  std::string out;
  for (int r = first; r <= last; ++r) {
    for (int c = 1; c <= impl_->cols; ++c) {
      auto it = letters.find(attr(r, c));
      out += it == letters.end() ? '?' : it->second;
    }
    out += '\n';
  }
  return out;
}

int PtyProgram::wait(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!impl_->reap(WNOHANG)) {
    if (Clock::now() >= deadline) return -1;
    // Output is taken while waiting, as a program blocked on a full terminal would never get to
    // its end.
    impl_->pump(10);
  }
  // What the program wrote last (restoring the terminal) is still queued.
  while (impl_->pump(0) == Impl::Fed::Some) {
  }
  if (WIFEXITED(impl_->status)) return WEXITSTATUS(impl_->status);
  // A program ended by SIGTERM (15) gives 143.
  if (WIFSIGNALED(impl_->status)) return 128 + WTERMSIG(impl_->status);
  return -1;
}

// May collect the exit status on the way; it is kept, so a later wait still returns it.
bool PtyProgram::running() { return !impl_->reap(WNOHANG); }

void PtyProgram::kill(int signal) { ::kill(impl_->pid, signal); }

// Closing the master hangs up the terminal, and the kernel sends SIGHUP to the program's session.
// The -1 keeps the destructor from closing the descriptor again.
void PtyProgram::hangUp() {
  if (impl_->master >= 0) ::close(impl_->master);
  impl_->master = -1;
}

int PtyProgram::pid() const { return impl_->pid; }

// Looks at the pen, the attributes the next character written would get, and not at cells already
// on the screen.
bool PtyProgram::terminalRestored() const {
  VTermState* state = vterm_obtain_state(impl_->vt);
  VTermValue v{};
  for (VTermAttr a : {VTERM_ATTR_BOLD, VTERM_ATTR_REVERSE, VTERM_ATTR_BLINK, VTERM_ATTR_ITALIC}) {
    vterm_state_get_penattr(state, a, &v);
    if (v.boolean) return false;
  }
  // Underline is a style number where the attributes above are yes or no, hence the other member
  // of the union.
  vterm_state_get_penattr(state, VTERM_ATTR_UNDERLINE, &v);
  if (v.number) return false;
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &v);
  if (!VTERM_COLOR_IS_DEFAULT_FG(&v.color)) return false;
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &v);
  if (!VTERM_COLOR_IS_DEFAULT_BG(&v.color)) return false;
  // These three were gathered by onProp, so they are as recent as the last pump.
  return !impl_->altScreen && impl_->cursorVisible && impl_->mouseMode == 0;
}

}  // namespace mstest
