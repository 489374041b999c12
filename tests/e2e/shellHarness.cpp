#include "tests/e2e/shellHarness.h"

#include <cstdio>
#include <stdexcept>

namespace shelltest {

std::string sqlite(const std::string& db, const std::string& sql) {
  // Test-owned paths and SQL only; quoted for the shell that popen uses.
  auto quote = [](const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  };
  std::FILE* f = ::popen(("sqlite3 " + quote(db) + " " + quote(sql) + " 2>&1").c_str(), "r");
  if (!f) throw std::runtime_error("sqlite3 could not be run");
  std::string out;
  char buf[512];
  while (size_t n = std::fread(buf, 1, sizeof buf, f)) out.append(buf, n);
  ::pclose(f);
  return out;
}

}  // namespace shelltest
