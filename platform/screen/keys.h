// Key codes as the window system reports them. Printable characters are
// their CP437 code (32..255); Ctrl+letter is 1..26.
#pragma once

namespace ms {

enum KeyCode : int {
  KeyNone = 0,
  KeyEsc = 256,
  KeyEnter = 257,
  KeyBackspace = 258,
  KeyTab = 259,
  KeyShiftTab = 260,
  KeyHome = 261,
  KeyUp = 262,
  KeyPgUp = 263,
  KeyGreyMinus = 264,
  KeyLeft = 265,
  KeyRight = 266,
  KeyGreyPlus = 267,
  KeyEnd = 268,
  KeyDown = 269,
  KeyPgDn = 270,
  KeyIns = 271,
  KeyDel = 272,
  KeyCtrlHome = 281,
  KeyCtrlEnd = 282,
  KeyCtrlLeft = 283,
  KeyCtrlPgUp = 284,
  KeyCtrlRight = 285,
  // Most terminals keep Shift+Grey +/- for themselves: Grey * and Grey /
  // give the same codes.
  KeyShiftGreyPlus = 286,
  KeyShiftGreyMinus = 287,
  KeyCtrlPgDn = 288,
  KeyF1 = 301,  // F1..F10 are 301..310
  KeyF10 = 310,
  KeyAltA = 401,  // Alt+A..Alt+Z are 401..426
  KeyAltZ = 426,
  KeyMouseLeft = 4001,    // a click; position in mouseRow()/mouseColumn()
  KeyMouseSelect = 4002,  // a double click on a list line
  KeyWheelUp = 4003,      // the mouse wheel, at the pointer's cell
  KeyWheelDown = 4004,
  KeyResize = 4100,       // the terminal changed size; the windows are laid out anew
};

constexpr int altKey(char letter) { return KeyAltA + (letter - 'A'); }
inline bool isAltLetter(int k) { return k >= KeyAltA && k <= KeyAltZ; }
inline char altLetter(int k) { return static_cast<char>('A' + (k - KeyAltA)); }
inline bool isMouseKey(int k) { return k >= KeyMouseLeft && k <= KeyWheelDown; }
inline bool isWheelKey(int k) { return k == KeyWheelUp || k == KeyWheelDown; }

}  // namespace ms
