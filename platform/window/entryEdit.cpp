// Editing an entry field: its text is the field's width, the cursor stays
// inside it.
#include "platform/window/windowImpl.h"

namespace ms {

// Edits keep the text's length: an insert first gives up the last blank, and a deletion adds one
// at the end. They change only the field's text; the bound variable waits for storeEntry.
Window::Impl::Outcome Window::Impl::entryKey(int n, int key) {
  std::string& t = s(n).text;
  int& cur = s(n).cursor;
  int last = std::max(static_cast<int>(t.size()) - 1, 0);
  auto at = [&](int i) { return t.begin() + i; };
  if (key >= ' ' && key <= 255) {
    if (t.empty()) return Outcome::Used;
    if (ui::detail::insertMode()) {
      if (t.back() != ' ') return Outcome::Used;  // full: nothing is pushed off the end
      t.pop_back();
      t.insert(at(cur), static_cast<char>(key));
    } else {
      t[static_cast<size_t>(cur)] = static_cast<char>(key);
    }
    // In the last cell the cursor stays put, so further overtyping replaces that same cell.
    cur = std::min(cur + 1, last);
  } else if (key == KeyLeft) {
    cur = std::max(cur - 1, 0);
  } else if (key == KeyRight) {
    cur = std::min(cur + 1, last);
  } else if (key == KeyHome) {
    cur = 0;
  } else if (key == KeyEnd) {
    size_t end = t.find_last_not_of(' ');
    // End goes just past the last non-blank, but not outside the field: "ab" in five cells gives
    // 2, "abcde" gives 4.
    cur = end == std::string::npos ? 0 : std::min(static_cast<int>(end) + 1, last);
  } else if (key == KeyBackspace) {
    if (cur == 0) return Outcome::Used;
    t.erase(at(--cur));
    t += ' ';
  } else if (key == KeyDel) {
    if (t.empty()) return Outcome::Used;
    t.erase(at(cur));
    t += ' ';
  } else if (key == KeyIns) {
    ui::detail::insertMode() = !ui::detail::insertMode();
  } else if (key == KeyEnter) {
    // Nothing is stored here; fieldKey sees Complete and calls completeEntry.
    return Outcome::Complete;
  } else {
    return Outcome::Unused;
  }
  drawField(n);
  return Outcome::Used;
}

}  // namespace ms
