// One scratch directory for a whole fuzzing run, removed when it ends.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace fuzzsupport {

inline std::string scratch() {
  static char name[] = "/tmp/mailsift-fuzz-XXXXXX";
  static const bool made = [] {
    if (!mkdtemp(name)) abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(name, ec);
    });
    return true;
  }();
  (void)made;
  return name;
}

}  // namespace fuzzsupport
