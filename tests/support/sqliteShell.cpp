/*
 * Runs the sqlite3 program in a child process with its output and errors on one pipe, and uses it
 * to find a leaf page, which is then overwritten directly in the file.
 */
#include "tests/support/sqliteShell.h"

#include <fstream>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace mstest {

namespace {
constexpr const char* ShellPath = "/usr/bin/sqlite3";
}

bool haveSqliteShell() { return ::access(ShellPath, X_OK) == 0; }

std::string sqliteShell(const std::string& db, const std::string& sql, bool* ok) {
  // Set first, so that each early return counts as a failure.
  if (ok) *ok = false;
  if (!haveSqliteShell()) return {};
  int out[2];
  if (::pipe(out) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    ::close(out[0]);
    ::close(out[1]);
    ::execl(ShellPath, "sqlite3", "-batch", db.c_str(), sql.c_str(), nullptr);
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buf[4096];
  // Reading to the end comes before waitpid: a child with more output than the pipe holds would
  // otherwise never exit.
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (ok) *ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return text;
}

bool damageTheMiddle(const std::string& db) {
  const std::string pages = sqliteShell(db, "select pageno from dbstat where name = 'qwk' and pagetype = 'leaf'");
  std::vector<long> leaves;
  for (size_t at = 0; at < pages.size();) {
    const size_t end = pages.find('\n', at);
    leaves.push_back(std::stol(pages.substr(at, end - at)));
    at = end == std::string::npos ? end : end + 1;
  }
  if (leaves.size() < 4) return false;
  const long pageSize = std::stol(sqliteShell(db, "pragma page_size"));
  std::fstream f(db, std::ios::in | std::ios::out | std::ios::binary);
  // Pages count from 1, so with 4096-byte pages page 5 starts at 16384.
  f.seekp((leaves[leaves.size() / 2] - 1) * pageSize);
  const std::string garbage(size_t(pageSize), '\xFF');
  f.write(garbage.data(), pageSize);
  return bool(f);
}

}  // namespace mstest
