// Program-wide state of the window system: key code, type-ahead, tone,
// colour translation, the pace of screen updates and the idle work.
#include <deque>
#include <functional>

#include "platform/screen/terminal.h"
#include "platform/window/windowImpl.h"

namespace ms::ui {
namespace {

struct State {
  Grid grid;
  int keyCode = 0;
  std::deque<int> typeAhead;
  ColorTranslation translation = identity();
  bool insert = true;
  uint8_t base = 0x07;  // the screen's attribute beneath the windows
  long lastPresent = -1000;
  std::function<bool()> idleWork;
  bool idling = false;  // a notice the idle work shows must not start it again

  static ColorTranslation identity() {
    ColorTranslation t{};
    for (int i = 0; i < 256; ++i) t.map[i] = static_cast<uint8_t>(i);
    t.on = false;
    return t;
  }
};

State& state() {
  static State s;
  return s;
}

// During long work the terminal is written at most this often.
constexpr long RefreshInterval = 4;  // hundredths of a second

}  // namespace

int keyCode() { return state().keyCode; }
void setKeyCode(int key) { state().keyCode = key; }
void pressKey(int key) { state().typeAhead.push_back(key); }
void clearTypeAhead() { state().typeAhead.clear(); }

int pollKey() {
  State& s = state();
  if (s.typeAhead.empty()) {
    // Long work goes on at the new size.
    const int k = terminal().pollKey();
    if (k != KeyResize) return k;
    if (detail::followTerminal()) refresh(true);
    return KeyNone;
  }
  const int k = s.typeAhead.front();
  s.typeAhead.pop_front();
  return k;
}

void setIdleWork(std::function<bool()> work) { state().idleWork = std::move(work); }

void tone(int frequency, int hundredths) { terminal().bell(frequency, hundredths); }

ColorTranslation colorTranslation() { return state().translation; }
void setColorTranslation(const ColorTranslation& t) { state().translation = t; }
void colorTranslationOff() { state().translation.on = false; }

void clearScreen(uint8_t attr) {
  State& s = state();
  s.base = detail::translate(attr);
  detail::followTerminal();
  s.grid.clear(s.base);
}

void refresh(bool force) {
  State& s = state();
  long now = terminal().clock();
  if (!force && now - s.lastPresent < RefreshInterval) return;
  terminal().present(s.grid);
  s.lastPresent = now;
}

Grid& screen() { return state().grid; }

namespace detail {

uint8_t translate(uint8_t attr) {
  const ColorTranslation& t = state().translation;
  return t.on ? t.map[attr] : attr;
}

void put(int row, int col, uint8_t ch, uint8_t attr) { screen().put(row, col, ch, translate(attr)); }
void write(int row, int col, std::string_view text, uint8_t attr) {
  screen().write(row, col, text, translate(attr));
}
void fill(int row, int col, int rows, int cols, uint8_t ch, uint8_t attr) {
  screen().fill(row, col, rows, cols, ch, translate(attr));
}

int nextKey() {
  State& s = state();
  // A resize that a wait of someone else's took comes out here.
  if (followTerminal()) return KeyResize;
  if (!s.typeAhead.empty()) {
    int k = s.typeAhead.front();
    s.typeAhead.pop_front();
    return k;
  }
  int k = KeyNone;
  for (bool more = s.idleWork && !s.idling; more;) {
    k = terminal().readKey(0);
    if (k != KeyNone) break;
    s.idling = true;
    more = s.idleWork();
    s.idling = false;
  }
  if (k == KeyNone) k = terminal().readKey(-1);
  if (k == KeyResize) followTerminal();
  return k;
}

uint8_t baseAttr() { return state().base; }

bool& insertMode() { return state().insert; }

}  // namespace detail
}  // namespace ms::ui
