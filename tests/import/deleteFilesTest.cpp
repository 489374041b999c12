// deleteFiles: plain files matching a mask, counted; the current directory
// kept; -999 for a directory that can't be entered or is a link.
#include <gtest/gtest.h>

#include <filesystem>

#include "import/import.h"
#include "platform/host/host.h"
#include "tests/support/tempDir.h"

namespace {

using namespace ms::import;

namespace fs = std::filesystem;

TEST(deleteFiles, DeletesMatchingPlainFilesAndCountsThem) {
  mstest::TempDir dir;
  mstest::InDirectory in(dir.path());
  const std::string work = dir / "work";
  fs::create_directories(work + "/keep.dir");
  for (const char* f : {"a.txt", "B.TXT", "c.dat", "README"}) mstest::writeFile(work + "/" + f, "x");

  EXPECT_EQ(deleteFiles(work + "/", "*.txt"), 2);  // a trailing slash, case ignored
  EXPECT_TRUE(fs::exists(work + "/c.dat"));
  EXPECT_EQ(deleteFiles(work, "   "), 2);  // blank mask: *.*, names without a dot too
  EXPECT_TRUE(fs::is_directory(work + "/keep.dir"));
  EXPECT_EQ(deleteFiles(work, "*.*"), 0);
  EXPECT_EQ(ms::host::currentDirectory(), dir.path());

  EXPECT_EQ(deleteFiles(dir / "missing", "*.*"), -999);
  EXPECT_EQ(ms::host::currentDirectory(), dir.path());

  // A link is not entered: what it points to is not ours.
  fs::create_directory_symlink(work, dir / "link");
  mstest::writeFile(work + "/kept.txt", "x");
  EXPECT_EQ(deleteFiles(dir / "link", "*.*"), -999);
  EXPECT_TRUE(fs::exists(work + "/kept.txt"));

  mstest::writeFile(dir / "here.tmp", "x");
  EXPECT_EQ(deleteFiles("", "*.tmp"), 1);  // blank: the current directory
}

}  // namespace
