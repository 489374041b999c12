// In-process harness for the shell's procedures: fresh globals, a scratch
// directory as current directory, a recording memory terminal.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/data.h"
#include "platform/screen/terminal.h"
#include "platform/window/window.h"
#include "tests/support/recordingTerminal.h"
#include "tests/support/tempDir.h"

namespace apptest {

using mstest::RecordingTerminal;

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitGlobals();
    term = &mstest::installRecordingTerminal();
    in.emplace(dir.path());
  }
  void TearDown() override { in.reset(); }

  mstest::TempDir dir;
  std::optional<mstest::InDirectory> in;
  RecordingTerminal* term = nullptr;
};

// A rectangle of the screen as text rows (UTF-8) and as attribute letters
// through a legend such as "a=70 b=74" ('?' for others).
std::string boxText(const ms::Grid& g, int top, int left, int rows, int cols);
std::string boxAttributes(const ms::Grid& g, int top, int left, int rows, int cols, const std::string& legend);
// Where a cell with this character and attribute first appears (row-major).
struct Place { int row = 0, col = 0; };
Place find(const ms::Grid& g, uint8_t ch, uint8_t attr);

}  // namespace apptest
