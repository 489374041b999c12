// A small declared file for the record layer's tests, and helpers that run
// the standard database shell and other processes against it.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/records/fileError.h"
#include "platform/records/recordFile.h"
#include "tests/support/tempDir.h"

namespace rectest {

#pragma pack(push, 1)
struct Person {
  char name[8];
  uint8_t level;
  int16_t score;
  int32_t id;
};
#pragma pack(pop)
static_assert(sizeof(Person) == 15);

enum PersonKey { ByName = 1, ById = 2, ByLevel = 3 };

// byname: name, duplicates; byid: id, unique; bylevel: level then score.
ms::FileDecl personDecl();

// A person file in its own temp directory, with its buffers.
struct PersonFile {
  mstest::TempDir dir;
  char nameVar[4096]{};
  Person rec{};
  std::string memo;
  ms::RecordFile file;

  explicit PersonFile(const std::string& name = "people");
  explicit PersonFile(const ms::FileDecl& decl, const std::string& name = "people");
  std::string dbPath() const { return dir / "people.db"; }

  // Fills the buffer (and a memo naming the person).
  void fill(const std::string& name, int id, int level = 0, int score = 0);
  // Adds one record; the test fails on any error.
  void addPerson(const std::string& name, int id, int level = 0, int score = 0);
  std::string name() const { return std::string(rec.name, sizeof rec.name); }
  int id() const { return rec.id; }  // by value: the packed field is unaligned
  std::string trimmedName() const;
  // Ids read by next() from the key's start, or by previous() from its end.
  std::vector<int> idsInOrder(int key, bool backward = false);
};

// A new, open, empty person file.
void createAndOpen(PersonFile& p, int mode = ms::ReadWriteDenyWrite);

// Runs the database shell on `db` with `sql`; returns its output, or sets
// `ok` false when the shell is missing or fails.
std::string shell(const std::string& db, const std::string& sql, bool* ok = nullptr);
bool haveShell();
// Runs the shell for its effect; false when it fails.
bool shellRuns(const std::string& db, const std::string& sql);
// A closed person file holding one record, "a" with id 1.
void closedWithOneRecord(PersonFile& p);

}  // namespace rectest

#define SKIP_WITHOUT_SHELL() \
  if (!rectest::haveShell()) GTEST_SKIP() << "the sqlite3 shell is not installed"
