// Running the real program for the shell's tests: a scratch directory, the
// program in a pseudo-terminal there, and the directory's files compared
// before and after.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/screen/keys.h"
#include "tests/support/pty.h"
#include "tests/support/tempDir.h"

namespace shelltest {

constexpr const char* MainTitle = "Mailsift version 1.0";

inline std::unique_ptr<mstest::PtyProgram> start(const std::string& dir) {
  return std::make_unique<mstest::PtyProgram>(MAILSIFT_BINARY, dir);
}

inline bool mainScreenShown(mstest::PtyProgram& p) { return p.waitForText(4, 8, MainTitle); }

// Starts the program, waits for the main screen and leaves with Esc.
inline int firstRun(const std::string& dir) {
  auto p = start(dir);
  if (!mainScreenShown(*p)) return -1;
  p->sendKey(ms::KeyEsc);
  return p->wait();
}

// Every file of a directory: its bytes and modification time.
struct FileState {
  std::string bytes;
  std::filesystem::file_time_type modified;
  bool operator==(const FileState&) const = default;
};
inline std::map<std::string, FileState> snapshot(const std::string& dir) {
  std::map<std::string, FileState> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    files[e.path().filename().string()] = {mstest::readFile(e.path().string()), e.last_write_time()};
  return files;
}

// From the main screen: Import with every packet of the start folder
// tagged and all conferences on; back on the main screen once the summary
// has said `messages` were imported.
void importAll(mstest::PtyProgram& p, int messages);

// Runs the sqlite3 shell on a database; its output.
std::string sqlite(const std::string& db, const std::string& sql);

}  // namespace shelltest
