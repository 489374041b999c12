// A memory terminal and a clean window system for each test.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/screen/terminal.h"
#include "platform/window/window.h"
#include "tests/support/recordingTerminal.h"

namespace mstest {

// Installs an in-memory terminal and resets the window state that would otherwise carry over
// between tests. Tests build fields with the helpers below, queue keys on term and compare either
// ui::screen(), the grid being drawn, or term->shown, which stays behind it until the next
// refresh. setTerminal takes ownership of the terminal, so term is a borrowed pointer, taken
// before the move.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto t = std::make_unique<ms::MemoryTerminal>();
    term = t.get();
    ms::setTerminal(std::move(t));
    ms::ui::clearTypeAhead();
    ms::ui::closeMenu();
    ms::ui::setKeyCode(0);
    ms::ui::ColorTranslation identity{};
    // The counter is an int because a uint8_t would wrap at 255 and the loop would not end.
    for (int i = 0; i < 256; ++i) identity.map[i] = static_cast<uint8_t>(i);
    ms::ui::setColorTranslation(identity);
    ms::ui::clearScreen(0x07);
  }
  // Rows of the grid as text and as attribute letters.
  static std::string text(int first, int last) { return ms::dumpText(ms::ui::screen(), first, last); }
  static std::string attrs(int first, int last, const std::string& legend) {
    return ms::dumpAttributes(ms::ui::screen(), first, last, legend);
  }
  // The same for what the terminal was last shown.
  std::string shownText(int first, int last) const { return ms::dumpText(term->shown, first, last); }
  std::string shownAttrs(int first, int last, const std::string& legend) const {
    return ms::dumpAttributes(term->shown, first, last, legend);
  }

  ms::MemoryTerminal* term = nullptr;
};

// The same with a terminal that keeps the screen at each wait for a key.
class RecordingWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    recording = &installRecordingTerminal();
    // Points the inherited helpers at the new terminal; shownText and shownAttrs would otherwise
    // still read the one installed by the base SetUp.
    term = recording;
  }
  RecordingTerminal* recording = nullptr;
};

inline ms::FieldDecl field(ms::FieldKind kind, int row, int col) {
  ms::FieldDecl f;
  f.kind = kind;
  f.row = row;
  f.col = col;
  return f;
}

inline ms::FieldDecl button(int row, int col, std::string label, int key = 0, int width = 0) {
  ms::FieldDecl f = field(ms::FieldKind::Button, row, col);
  f.label = std::move(label);
  f.key = key;
  f.width = width;
  f.colors = {0x17, 0x47, 0x18, 0x1F, 0x4F};
  return f;
}

// The field refers to the caller's variable: a later display() shows its new value, so the
// variable must outlive the window.
inline ms::FieldDecl entry(int row, int col, std::string picture, ms::Var v,
                           ms::FieldKind kind = ms::FieldKind::Entry) {
  ms::FieldDecl f = field(kind, row, col);
  f.picture = std::move(picture);
  f.bound = v;
  return f;
}

inline ms::FieldDecl display(int row, int col, std::string picture, ms::Var v) {
  return entry(row, col, std::move(picture), v, ms::FieldKind::Display);
}

inline ms::FieldDecl check(int row, int col, std::string label, ms::Var v) {
  ms::FieldDecl f = field(ms::FieldKind::Check, row, col);
  f.label = std::move(label);
  f.bound = v;
  return f;
}

}  // namespace mstest
