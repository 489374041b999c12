// The emulator is libvterm. It is fed only what it handles safely: its
// parser keeps 16 parameters a sequence and checks no index, it reads raw
// 8-bit bytes as C1 controls, it lacks save and restore by CSI, and an
// unterminated string swallows the rest of its input. So every sequence is
// parsed here first and passed on in a form it takes, or dropped.
#include "platform/screen/ansiCanvas.h"

#include <vterm.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/screen/terminal.h"

namespace ms {

namespace {

constexpr char kEsc = '\x1b';
constexpr size_t kMaxParams = 16;      // what the emulator's parser holds
constexpr size_t kKeptParams = 256;    // more are read but dropped
constexpr long kMaxValue = 9999;       // larger moves mean the same on a canvas
constexpr long kMaxCanvasRows = 4000;  // taller text scrolls into the rows kept

// PC colour numbers and ANSI colour indexes are each other's permutation.
constexpr int kSwapRedBlue[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "@Xbf" at the position: the PC attribute, else -1.
int colourCodeAt(std::string_view text, size_t i) {
  if (i + 3 >= text.size() || text[i] != '@' || text[i + 1] != 'X') return -1;
  const int b = hexValue(text[i + 2]), f = hexValue(text[i + 3]);
  return b < 0 || f < 0 ? -1 : b * 16 + f;
}

// "|nn" with nn 00-23 at the position: nn, else -1.
int pipeCodeAt(std::string_view text, size_t i) {
  if (i + 2 >= text.size() || text[i] != '|' || !isDigit(text[i + 1]) || !isDigit(text[i + 2])) return -1;
  const int n = (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
  return n <= 23 ? n : -1;
}

struct Csi {
  std::vector<long> params;  // -1: left out
  char final = 0;
  bool passable = true;      // no private marker, no intermediate byte
};

// Turns message text into the emulator's input and estimates how many rows
// it reaches, so the canvas can be that tall (moving down at the bottom of
// a screen goes nowhere, so art needs its full height).
class Translator {
 public:
  Translator(std::string_view text, int width) : text_(text), width_(width) {}

  std::string run() {
    while (i_ < text_.size()) ground();
    return std::move(out_);
  }
  long rowsReached() const { return std::max(rows_ + 1, maxRow_); }

 private:
  void ground() {
    const char c = text_[i_];
    if (c == '\n') return lineEnd();
    if (c == kEsc) return escape();
    if (const int attr = colourCodeAt(text_, i_); attr >= 0) return colourCode(attr);
    if (const int n = pipeCodeAt(text_, i_); n >= 0) return pipeCode(n);
    if (c == '\x1a' && text_.substr(i_ + 1, 7) == "SAUCE00") {
      i_ = text_.size();  // the art's description record, not art
      return;
    }
    ++i_;
    switch (c) {
      case '\a': return;
      case '\r': column_ = 0; out_ += c; return;
      case '\b': column_ = std::max(0L, column_ - 1); out_ += c; return;
      case '\t': column_ = (column_ / 8 + 1) * 8; out_ += c; return;
      default: glyph(static_cast<unsigned char>(c));
    }
  }

  void lineEnd() {
    out_ += "\r\n";
    ++rows_;
    column_ = 0;
    ++i_;
  }

  void glyph(unsigned char c) {
    const char byte = static_cast<char>(c);
    out_ += cp437ToUtf8(std::string_view(&byte, 1));
    if (++column_ > width_) {
      ++rows_;
      column_ = 1;
    }
  }

  void colourCode(int attr) {
    const int fg = attr & 0x0F, bg = attr >> 4;
    sgr({0, fg >= 8 ? 1 : 22, 30 + kSwapRedBlue[fg & 7], bg >= 8 ? 5 : 25, 40 + kSwapRedBlue[bg & 7]});
    i_ += 4;
  }

  void pipeCode(int n) {
    if (n < 16)
      sgr({n >= 8 ? 1 : 22, 30 + kSwapRedBlue[n & 7]});
    else
      sgr({25, 40 + kSwapRedBlue[n - 16]});
    i_ += 3;
  }

  void escape() {
    ++i_;
    if (i_ >= text_.size()) return;
    const char c = text_[i_];
    if (c == '[') {
      ++i_;
      return controlSequence();
    }
    if (c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_') {
      ++i_;
      return skipString();
    }
    if (c == '7' || c == '8') {
      out_ += kEsc;
      out_ += c;
      ++i_;
      return;
    }
    while (i_ < text_.size() && text_[i_] >= 0x20 && text_[i_] <= 0x2F) ++i_;  // ESC ( B and the like
    if (i_ < text_.size() && text_[i_] >= 0x30 && text_[i_] <= 0x7E) ++i_;
  }

  // OSC, DCS and the other strings end at BEL or ST; one left open ends at
  // the line end, so it cannot swallow the rest of the message.
  void skipString() {
    while (i_ < text_.size()) {
      const char c = text_[i_];
      if (c == '\a') {
        ++i_;
        return;
      }
      if (c == '\n') return;
      if (c == kEsc) {
        if (i_ + 1 < text_.size() && text_[i_ + 1] == '\\') i_ += 2;
        return;
      }
      ++i_;
    }
  }

  void controlSequence() {
    Csi csi;
    long value = -1;
    while (i_ < text_.size()) {
      const char c = text_[i_];
      if (isDigit(c)) {
        value = std::min(kMaxValue, std::max(0L, value) * 10 + (c - '0'));
      } else if (c == ';' || c == ':') {
        if (csi.params.size() < kKeptParams) csi.params.push_back(value);
        value = -1;
      } else if (c >= '<' && c <= '?') {
        csi.passable = false;
      } else if (c >= 0x20 && c <= 0x2F) {
        csi.passable = false;
      } else if (c >= 0x40 && c <= 0x7E) {
        ++i_;
        if ((value >= 0 || !csi.params.empty()) && csi.params.size() < kKeptParams) csi.params.push_back(value);
        csi.final = c;
        if (csi.passable) act(csi);
        return;
      } else {
        return;  // a control byte or line end leaves it unfinished
      }
      ++i_;
    }
  }

  static long param(const Csi& csi, size_t k, long otherwise) {
    return k < csi.params.size() && csi.params[k] >= 0 ? csi.params[k] : otherwise;
  }

  void act(const Csi& csi) {
    switch (csi.final) {
      case 'm': return sgr(csi.params);
      case 's': out_ += "\x1b" "7"; return;
      case 'u': out_ += "\x1b" "8"; return;
      case 'J':
        sequence(csi, 1);
        if (param(csi, 0, 0) == 2) out_ += "\x1b[H";  // the PC's clear also homes the cursor
        return;
      case 'B': case 'E':
        rows_ += param(csi, 0, 1);
        return sequence(csi, 1);
      case 'H': case 'f':
        maxRow_ = std::max(maxRow_, param(csi, 0, 1) + 1);
        column_ = param(csi, 1, 1);
        return sequence(csi, 2);
      case 'd':
        maxRow_ = std::max(maxRow_, param(csi, 0, 1) + 1);
        return sequence(csi, 1);
      case 'C': column_ += param(csi, 0, 1); return sequence(csi, 1);
      case 'D': column_ = std::max(0L, column_ - param(csi, 0, 1)); return sequence(csi, 1);
      case 'G': column_ = param(csi, 0, 1); return sequence(csi, 1);
      case 'A': case 'F': case 'K': return sequence(csi, 1);
      default: return;  // reports, modes, margins: nothing to draw
    }
  }

  void sequence(const Csi& csi, size_t keep) {
    out_ += "\x1b[";
    for (size_t k = 0; k < std::min(keep, csi.params.size()); ++k) {
      if (k) out_ += ';';
      if (csi.params[k] >= 0) out_ += std::to_string(csi.params[k]);
    }
    out_ += csi.final;
  }

  // Split into sequences of at most 16 parameters, keeping each extended
  // colour (38;5;n, 38;2;r;g;b) within one.
  void sgr(const std::vector<long>& params) {
    if (params.empty()) {
      out_ += "\x1b[m";
      return;
    }
    std::vector<long> chunk;
    auto flush = [&] {
      out_ += "\x1b[";
      for (size_t k = 0; k < chunk.size(); ++k) {
        if (k) out_ += ';';
        out_ += std::to_string(std::max(0L, chunk[k]));
      }
      out_ += 'm';
      chunk.clear();
    };
    for (size_t k = 0; k < params.size();) {
      size_t group = 1;
      if ((params[k] == 38 || params[k] == 48) && k + 1 < params.size())
        group = params[k + 1] == 5 ? 3 : params[k + 1] == 2 ? 5 : 1;
      group = std::min(group, params.size() - k);
      if (chunk.size() + group > kMaxParams) flush();
      chunk.insert(chunk.end(), params.begin() + static_cast<long>(k), params.begin() + static_cast<long>(k + group));
      k += group;
    }
    if (!chunk.empty()) flush();
  }

  std::string_view text_;
  int width_;
  size_t i_ = 0;
  std::string out_;
  long rows_ = 1, maxRow_ = 0, column_ = 0;
};

int pcColour(const VTermColor& colour) {
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    const int idx = colour.indexed.idx;
    return kSwapRedBlue[idx & 7] | (idx >= 8 && idx < 16 ? 8 : 0);
  }
  const auto& rgb = colour.rgb;
  const int colourBits = (rgb.red > 127 ? 4 : 0) | (rgb.green > 127 ? 2 : 0) | (rgb.blue > 127 ? 1 : 0);
  return colourBits | (std::max({rgb.red, rgb.green, rgb.blue}) > 191 ? 8 : 0);
}

Cell toCell(const VTermScreenCell& cell, uint8_t defaultAttr) {
  int fg = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? defaultAttr & 0x0F : pcColour(cell.fg);
  int bg = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) ? defaultAttr >> 4 : pcColour(cell.bg);
  if (cell.attrs.bold) fg |= 8;
  if (cell.attrs.blink) bg |= 8;
  if (cell.attrs.reverse) std::swap(fg, bg);
  const int ch = cell.chars[0] == 0 ? ' ' : unicodeToCp437(cell.chars[0]);
  return Cell{static_cast<uint8_t>(ch < 0 ? '?' : ch), static_cast<uint8_t>(bg << 4 | fg)};
}

CellRow toRow(const VTermScreenCell* cells, int cols, uint8_t defaultAttr) {
  CellRow row;
  row.reserve(static_cast<size_t>(cols));
  for (int c = 0; c < cols; ++c) row.push_back(toCell(cells[c], defaultAttr));
  const Cell blank{' ', defaultAttr};
  while (!row.empty() && row.back() == blank) row.pop_back();
  return row;
}

struct Canvas {
  CellRows rows;  // the rows scrolled off the top, then the screen's
  uint8_t defaultAttr;
};

int keepScrolledRow(int cols, const VTermScreenCell* cells, void* user) {
  auto* canvas = static_cast<Canvas*>(user);
  canvas->rows.push_back(toRow(cells, cols, canvas->defaultAttr));
  return 1;
}

}  // namespace

bool isArt(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kEsc || colourCodeAt(text, i) >= 0 || pipeCodeAt(text, i) >= 0) return true;
  }
  return false;
}

std::string terminalInput(std::string_view text) { return Translator(text, 80).run(); }

CellRows renderArt(std::string_view text, int width, uint8_t defaultAttr) {
  Translator translator(text, width);
  const std::string input = translator.run();
  const int rows = static_cast<int>(std::clamp(translator.rowsReached(), 1L, kMaxCanvasRows));

  std::unique_ptr<VTerm, void (*)(VTerm*)> vt(vterm_new(rows, width), vterm_free);
  vterm_set_utf8(vt.get(), 1);
  VTermScreen* screen = vterm_obtain_screen(vt.get());
  Canvas canvas{{}, defaultAttr};
  VTermScreenCallbacks callbacks{};
  callbacks.sb_pushline = keepScrolledRow;
  vterm_screen_set_callbacks(screen, &callbacks, &canvas);
  vterm_screen_reset(screen, 1);
  vterm_input_write(vt.get(), input.data(), input.size());
  vterm_screen_flush_damage(screen);

  std::vector<VTermScreenCell> line(static_cast<size_t>(width));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < width; ++c) vterm_screen_get_cell(screen, VTermPos{r, c}, &line[static_cast<size_t>(c)]);
    canvas.rows.push_back(toRow(line.data(), width, defaultAttr));
  }
  while (!canvas.rows.empty() && canvas.rows.back().empty()) canvas.rows.pop_back();
  return std::move(canvas.rows);
}

}  // namespace ms
