// Field contents from and to their variables, and the drawing of fields.
#include <cctype>
#include <cstring>

#include "platform/text/text.h"
#include "platform/window/rowList.h"
#include "platform/window/windowImpl.h"

namespace ms {
namespace {

bool isNumber(const Var& v) { return v.kind == Var::Byte || v.kind == Var::Short || v.kind == Var::Long; }

long numberOf(const Var& v) {
  switch (v.kind) {
    case Var::Byte: return *static_cast<uint8_t*>(v.p);
    case Var::Short: return *static_cast<int16_t*>(v.p);
    case Var::Long: return *static_cast<int32_t*>(v.p);
    default: return 0;
  }
}

// The value is narrowed to the variable's size without a range check, so 300 stored in a Byte
// becomes 44.
void setNumber(const Var& v, long value) {
  switch (v.kind) {
    case Var::Byte: *static_cast<uint8_t*>(v.p) = static_cast<uint8_t>(value); break;
    case Var::Short: *static_cast<int16_t*>(v.p) = static_cast<int16_t>(value); break;
    case Var::Long: *static_cast<int32_t*>(v.p) = static_cast<int32_t>(value); break;
    default: break;
  }
}

// Text of a string variable; a NUL ends a character array.
std::string textOf(const Var& v) {
  if (v.kind == Var::Text) return *static_cast<std::string*>(v.p);
  const char* p = static_cast<const char*>(v.p);
  // strnlen stops at v.size, so an array filled to its last byte, with no NUL, is read whole and
  // not beyond.
  return std::string(p, strnlen(p, v.size));
}

// The field's text as shown: the variable through the picture, cut or
// padded to the field's width.
std::string shown(const FieldDecl& d, int width) {
  const Var& v = d.bound;
  std::string s;
  if (v.kind == Var::None) s.clear();
  else if (isNumber(v)) s = d.picture.empty() ? std::to_string(numberOf(v)) : text::format(numberOf(v), d.picture);
  else s = d.picture.empty() ? textOf(v) : text::format(textOf(v), d.picture);
  // Padding to the full width is what entryKey builds on: it overwrites cells in place and takes a
  // blank at the end as room to insert.
  return text::pad(s, static_cast<size_t>(width));
}

// NULs in stored text show as blanks.
std::string printable(std::string s) {
  for (char& c : s)
    if (c == '\0') c = ' ';
  return s;
}

}  // namespace

char Label::hotLetter() const {
  // toupper is undefined for negative values, hence the cast for bytes from 80h up. A result of 0
  // means the label has no hot letter.
  return hot >= 0 ? static_cast<char>(std::toupper(static_cast<unsigned char>(text[hot]))) : 0;
}

// The first '&' with a character after it marks the hot letter and is left out of the text; later
// ones, and one at the very end, stay as text. For a button one closing '|' is dropped first, so
// "E&xit|" becomes "Exit" with hot 1.
Label parseLabel(std::string_view label, bool buttonStyle) {
  if (buttonStyle && !label.empty() && label.back() == '|') label.remove_suffix(1);
  Label l;
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '&' && i + 1 < label.size() && l.hot < 0) {
      // The offset counts in the text built so far, without the marker, so it can index l.text
      // directly.
      l.hot = static_cast<int>(l.text.size());
      continue;
    }
    l.text += label[i];
  }
  return l;
}

void drawLabel(int row, int col, const Label& l, uint8_t attr, uint8_t hotAttr) {
  ui::detail::write(row, col, l.text, attr);
  // The hot letter goes over the text just written, so this must follow the write.
  if (l.hot >= 0) ui::detail::put(row, col + l.hot, static_cast<uint8_t>(l.text[l.hot]), hotAttr);
}

void Window::Impl::loadField(int n) {
  const FieldDecl& d = f(n);
  // Check boxes need no loading, since drawField reads their variable each time.
  if (d.kind == FieldKind::Display || d.kind == FieldKind::Entry) s(n).text = shown(d, width(n));
  // A list the window drives shows its rows as they are now.
  if (d.kind == FieldKind::List && d.rows && !d.passKeys) rows(n).reread();
  // The viewer's rows may have changed since it was last drawn.
  if (d.kind == FieldKind::Viewer) {
    viewerScroll(n, static_cast<long>(s(n).top));
    viewerShift(n, static_cast<long>(s(n).left));
  }
}

// Writes the edited text back in the variable's own form. A field with no variable bound stores
// nothing and keeps its text only in the field state.
void Window::Impl::storeEntry(int n) {
  const FieldDecl& d = f(n);
  const Var& v = d.bound;
  const std::string& t = s(n).text;
  if (isNumber(v)) {
    // Without a picture, text that is not wholly a number stores 0, as "1a" does.
    setNumber(v, d.picture.empty() ? text::toNumber(t) : text::deformat(t, d.picture));
  } else if (v.kind == Var::Text) {
    *static_cast<std::string*>(v.p) = text::clip(t);
  } else if (v.kind == Var::Chars) {
    char* p = static_cast<char*>(v.p);
    // An array holding a NUL keeps one; any other is padded with spaces.
    bool terminated = memchr(p, '\0', v.size) != nullptr;
    // The array is tested for a NUL before the copy overwrites it. With five bytes holding "ab"
    // and NULs, the entry "xyz" padded to five is clipped and stored as xyz and two NULs; an array
    // without a NUL takes the padding blanks instead.
    std::string value = terminated ? text::clip(t) : t;
    size_t i = 0;
    for (; i < v.size && i < value.size(); ++i) p[i] = value[i];
    for (; i < v.size; ++i) p[i] = terminated ? '\0' : ' ';
  }
}

void Window::Impl::drawField(int n) {
  const FieldDecl& d = f(n);
  FieldState& st = s(n);
  const Colors& c = d.colors;
  bool focused = n == focus;
  // Disabled wins over focused, so a disabled field is never shown as selected.
  uint8_t attr = !st.enabled ? c.disabled : focused ? c.selected : c.normal;
  int row = screenRow(d.row), col = screenCol(d.col), w = width(n);
  switch (d.kind) {
    case FieldKind::Display:
      ui::detail::write(row, col, printable(st.text), st.enabled ? c.normal : c.disabled);
      break;
    case FieldKind::Entry:
      ui::detail::write(row, col, printable(st.text), attr);
      break;
    case FieldKind::Check: {
      // numberOf gives 0 for text variables, so a box bound to one shows unchecked.
      bool on = d.bound.kind != Var::None && numberOf(d.bound) != 0;
      Label l = parseLabel(d.label, false);
      l.text = std::string(on ? "[X] " : "[ ] ") + l.text;
      // The "[X] " prefix is four characters long and moves the hot letter along with the label.
      if (l.hot >= 0) l.hot += 4;
      uint8_t hot = !st.enabled ? c.disabled : focused ? c.selectedHot : c.hot;
      ui::detail::fill(row, col, 1, w, ' ', attr);
      drawLabel(row, col, l, attr, hot);
      break;
    }
    case FieldKind::Button: {
      Label l = parseLabel(d.label, true);
      uint8_t hot = !st.enabled ? c.disabled : focused ? c.selectedHot : c.hot;
      int len = static_cast<int>(l.text.size());
      // The spare width is halved and rounded down: "Save" in 11 cells starts 3 cells in. A label
      // too long starts at the left edge and is cut there.
      int offset = w > len ? (w - len) / 2 : 0;
      ui::detail::fill(row, col, 1, w, ' ', attr);
      if (len > w) l.text.resize(static_cast<size_t>(w));
      // A hot letter in the part cut off must be dropped, or drawLabel would index past the end of
      // the text.
      if (l.hot >= w) l.hot = -1;
      drawLabel(row, col + offset, l, attr, hot);
      break;
    }
    case FieldKind::List:
      if (d.rows) rows(n).draw(row, col, focused, st.enabled);
      break;
    case FieldKind::Text: {
      const std::vector<text::Row> rows = textRows(n);
      for (int r = 0; r < d.height; ++r) {
        // st.top counts from 1, the rows vector from 0.
        const size_t at = st.top - 1 + static_cast<size_t>(r);
        std::string t = d.text && at < rows.size() ? d.text->substr(rows[at].start, rows[at].end - rows[at].start) : "";
        // Rows past the end of the text are still written, as blanks, which clears what stood
        // there before. The resize also cuts a row longer than the field.
        t.resize(static_cast<size_t>(w), ' ');
        ui::detail::write(row + r, col, printable(t), attr);
      }
      break;
    }
    case FieldKind::Viewer:
      drawViewer(n, row, col);
      break;
  }
}

}  // namespace ms
