// The standard database shell run on a data file, for tests that read or
// change the files as a user with the shell would.
#pragma once
#include <string>

namespace mstest {

bool haveSqliteShell();
// Runs `sqlite3 -batch db sql` (no command shell between) and returns what
// it printed, errors included; `ok` tells whether it ran and succeeded.
std::string sqliteShell(const std::string& db, const std::string& sql, bool* ok = nullptr);
// Overwrites the middle leaf page of a message file's records (it needs a
// few of them, some 2,000 short messages); false when the file has too few.
bool damageTheMiddle(const std::string& db);

}  // namespace mstest
