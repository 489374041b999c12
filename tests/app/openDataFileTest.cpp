// Opening data files in process: the quiet paths (the failing ones run
// against the real program in tests/e2e).
#include "dialogs/dialogs.h"
#include "platform/records/fileError.h"
#include "store/records.h"
#include "tests/app/appHarness.h"

namespace {

using apptest::AppTest;

class BoardsFile : public AppTest {
 protected:
  // Declared before file, which is built with its address: members are destroyed in reverse order,
  // so the record outlives the file that uses it.
  store::BbsRecord bbs{};
  ms::RecordFile file{store::bbsDecl(), &bbs, nullptr, "qwk4bbs"};
  void TearDown() override {
    // Closed first, while the scratch directory is still the current one.
    file.close();
    AppTest::TearDown();
  }
};

TEST_F(BoardsFile, AMissingFileIsCreatedEmptyAndOpenedWithoutAMessage) {
  dialogs::openDataFile(file);
  EXPECT_TRUE(file.isOpen());
  EXPECT_EQ(file.records(), 0);
  EXPECT_TRUE(term->waits.empty());
}

TEST_F(BoardsFile, OpeningAnOpenFileAgainChangesNothing) {
  dialogs::openDataFile(file);
  bbs.NUM = 1;
  file.add();
  ASSERT_EQ(ms::errorCode(), 0) << ms::errorText();
  // A second real opening could move the position or empty the file; this pointer and the count
  // below rule out both.
  const auto pointer = file.pointer();

  dialogs::openDataFile(file);

  EXPECT_TRUE(file.isOpen());
  EXPECT_EQ(file.records(), 1);
  EXPECT_EQ(file.pointer(), pointer);
  EXPECT_TRUE(term->waits.empty());
}

}  // namespace
