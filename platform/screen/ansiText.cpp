#include "platform/screen/ansiText.h"

#include <algorithm>

namespace ms {
namespace {

constexpr char Esc = '\x1B';
constexpr size_t TabStop = 8;
// Larger parameters mean nothing to a 16-colour screen; holding them here
// keeps a run of digits from overflowing.
constexpr long MaxParameter = 9999;

// ANSI colour numbers (black red green yellow blue magenta cyan white) as
// PC colour indexes.
constexpr uint8_t PcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// One escape sequence: where it ends and, for a control sequence that
// ends in a final byte, its parameters and that byte.
struct Escape {
  size_t end = 0;
  char final = 0;  // 0: not a complete control sequence
  std::string_view parameters;
  bool intermediates = false;
};

bool inRange(char c, int low, int high) {
  const auto u = static_cast<unsigned char>(c);
  return u >= low && u <= high;
}

// The sequence starting at the ESC at `at`: ESC, any intermediate bytes
// and one more (as in ESC ( 0), or a control sequence ESC [ ... final. A
// control sequence broken off by a byte that can't be part of it ends
// before that byte, which is then shown as usual.
Escape scanEscape(std::string_view s, size_t at) {
  Escape e;
  size_t i = at + 1;
  if (i >= s.size() || s[i] != '[') {
    while (i < s.size() && inRange(s[i], 0x20, 0x2F)) ++i;
    e.end = std::min(i + 1, s.size());
    return e;
  }
  ++i;
  const size_t parametersStart = i;
  while (i < s.size() && inRange(s[i], 0x30, 0x3F)) ++i;
  e.parameters = s.substr(parametersStart, i - parametersStart);
  const size_t intermediatesStart = i;
  while (i < s.size() && inRange(s[i], 0x20, 0x2F)) ++i;
  e.intermediates = i > intermediatesStart;
  if (i < s.size() && inRange(s[i], 0x40, 0x7E)) e.final = s[i++];
  e.end = i;
  return e;
}

// Plain decimal parameters separated by ';', an empty one as 0. Anything
// else (private markers, sub-parameters) makes the list unusable.
bool parseParameters(std::string_view p, std::vector<long>& out) {
  out.assign(1, 0);
  for (char c : p) {
    if (c == ';') out.push_back(0);
    else if (c >= '0' && c <= '9') out.back() = std::min(out.back() * 10 + (c - '0'), MaxParameter);
    else return false;
  }
  return true;
}

// The colour state of the screen being drawn; -1 stands for the default.
struct Pen {
  int fg = -1, bg = -1;
  bool bold = false, blink = false, reverse = false;

  uint8_t attr(uint8_t defaultAttr) const {
    int f = fg < 0 ? defaultAttr & 0x0F : fg;
    int b = bg < 0 ? defaultAttr >> 4 : bg;
    if (reverse) std::swap(f, b);
    if (bold) f |= 8;
    if (blink) b |= 8;
    return static_cast<uint8_t>(b << 4 | f);
  }

  void select(const std::vector<long>& p) {
    for (size_t i = 0; i < p.size(); ++i) {
      const long n = p[i];
      if (n == 0) *this = Pen{};
      else if (n == 1) bold = true;
      else if (n == 5) blink = true;
      else if (n == 7) reverse = true;
      else if (n == 22) bold = false;
      else if (n == 25) blink = false;
      else if (n == 27) reverse = false;
      else if (n >= 30 && n <= 37) fg = PcColour[n - 30];
      else if (n == 39) fg = -1;
      else if (n >= 40 && n <= 47) bg = PcColour[n - 40];
      else if (n == 49) bg = -1;
      // Extended colours: their numbers are not modes of their own.
      else if ((n == 38 || n == 48) && i + 1 < p.size()) i += p[i + 1] == 5 ? 2 : p[i + 1] == 2 ? 4 : 1;
    }
  }
};

class Renderer {
 public:
  Renderer(int width, uint8_t defaultAttr)
      : width_(static_cast<size_t>(std::max(width, 1))), default_(defaultAttr) {}

  // A line is drawn as one row of any length, then broken into rows of
  // the width at its blanks.
  void line(std::string_view s) {
    line_.clear();
    for (size_t i = 0; i < s.size();) {
      if (s[i] != Esc) {
        character(s[i++]);
        continue;
      }
      const Escape e = scanEscape(s, i);
      if (!e.intermediates) control(e);
      i = e.end;
    }
    wrap();
  }

  CellRows take() { return std::move(rows_); }

 private:
  static bool blank(const Cell& c) { return c.ch == ' '; }

  // Breaks before the word that crosses the width, the blanks before it
  // staying on the row and those after the break dropped; a word wider
  // than a row is cut at the width.
  void wrap() {
    size_t start = 0;
    while (line_.size() - start > width_) {
      size_t cut = start + width_;
      if (!blank(line_[cut])) {
        size_t word = cut;
        while (word > start && !blank(line_[word - 1])) --word;
        if (word > start) cut = word;
      }
      rows_.emplace_back(line_.begin() + static_cast<long>(start), line_.begin() + static_cast<long>(cut));
      start = cut;
      while (start < line_.size() && blank(line_[start])) ++start;
    }
    rows_.emplace_back(line_.begin() + static_cast<long>(start), line_.end());
  }

  void put(uint8_t ch) { line_.push_back({ch, pen_.attr(default_)}); }

  // Blanks in the current colour up to `column`, within the row it is on.
  void blanksTo(size_t column) {
    const size_t rowEnd = (line_.size() / width_ + 1) * width_;
    while (line_.size() < std::min(column, rowEnd)) put(' ');
  }

  void character(char c) {
    if (c == '\t') blanksTo((line_.size() / TabStop + 1) * TabStop);
    else if (c != '\r') put(c == '\0' ? ' ' : static_cast<uint8_t>(c));
  }

  void control(const Escape& e) {
    if (e.final != 'm' && e.final != 'C') return;
    if (!parseParameters(e.parameters, parameters_)) return;
    if (e.final == 'm') return pen_.select(parameters_);
    blanksTo(line_.size() + static_cast<size_t>(std::max(parameters_[0], 1L)));
  }

  size_t width_;
  uint8_t default_;
  Pen pen_;
  CellRow line_;
  CellRows rows_;
  std::vector<long> parameters_;
};

}  // namespace

CellRows renderAnsi(const std::vector<std::string>& lines, int width, uint8_t defaultAttr) {
  Renderer r(width, defaultAttr);
  for (const std::string& l : lines) r.line(l);
  return r.take();
}

std::string stripAnsi(std::string_view line) {
  std::string out;
  for (size_t i = 0; i < line.size();) {
    if (line[i] == Esc) i = scanEscape(line, i).end;
    else out += line[i++];
  }
  return out;
}

}  // namespace ms
