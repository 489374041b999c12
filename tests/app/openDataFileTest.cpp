// Opening data files in process: the quiet paths (the failing ones run
// against the real program in tests/e2e).
#include "app/app.h"
#include "platform/records/fileError.h"
#include "tests/app/appHarness.h"

namespace {

using apptest::AppTest;

TEST_F(AppTest, AMissingFileIsCreatedEmptyAndOpenedWithoutAMessage) {
  OpenDataFile(BBSFile);
  EXPECT_TRUE(BBSFile.isOpen());
  EXPECT_EQ(BBSFile.records(), 0);
  EXPECT_TRUE(term->waits.empty());
}

TEST_F(AppTest, OpeningAnOpenFileAgainChangesNothing) {
  OpenDataFile(BBSFile);
  BBS.NUM = 1;
  BBSFile.add();
  ASSERT_EQ(ms::errorCode(), 0) << ms::errorText();
  const auto pointer = BBSFile.pointer();

  OpenDataFile(BBSFile);

  EXPECT_TRUE(BBSFile.isOpen());
  EXPECT_EQ(BBSFile.records(), 1);
  EXPECT_EQ(BBSFile.pointer(), pointer);
  EXPECT_TRUE(term->waits.empty());
}

}  // namespace
