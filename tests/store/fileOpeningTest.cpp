// The store's policy for opening data files, in process: what it tells the
// user and how it ends (the boxes themselves are shown in tests/e2e).
#include "store/fileOpening.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/host/host.h"
#include "platform/records/fileError.h"
#include "store/records.h"
#include "tests/support/sqliteShell.h"
#include "tests/support/storeOpener.h"
#include "tests/support/tempDir.h"

namespace {

// Notes each notice as "kind name code".
class RecordedNotices : public ms::store::OpeningNotices {
 public:
  // One entry for each notice, in the order given, so comparing the whole vector also proves that
  // nothing else was told.
  std::vector<std::string> told;
  void creationFailed(const std::string& name, const ms::store::FileProblem& p) override { note("created?", name, p); }
  void keysInvalid(const std::string& name) override { note("keys", name, {}); }
  void cannotRepair(const std::string& name) override { note("repair?", name, {}); }
  void otherLayout(const std::string& name, const ms::store::FileProblem& p) override { note("layout", name, p); }
  void folderInUse() override { told.push_back("in use"); }
  void cannotOpen(const std::string& name, const ms::store::FileProblem& p) override { note("open?", name, p); }

 private:
  // Notices that come without a problem pass {}, whose code is 0: invalid keys are noted as "keys
  // qwk4bbs 0".
  void note(const std::string& kind, const std::string& name, const ms::store::FileProblem& p) {
    told.push_back(kind + " " + name + " " + std::to_string(p.code));
  }
};

// The order of the members matters: the name is built from the folder, and the file takes both the
// record buffer and the name when it is constructed. Destruction runs the other way, so the file
// object goes before the folder it lies in.
class FileOpening : public testing::Test {
 protected:
  mstest::TempDir dir;
  std::string name = dir / "qwk4bbs";
  ms::store::BbsRecord bbs{};
  ms::RecordFile file{ms::store::bbsDecl(), &bbs, nullptr, name.c_str()};
  RecordedNotices notices;

  std::string path() const { return ms::RecordFile::pathFor(name); }
  ms::store::OpenResult open() { return ms::store::openDataFile(file, notices); }
};

TEST_F(FileOpening, AMissingFileIsCreatedAndAnOpenOneLeftAsItIsWithoutANotice) {
  EXPECT_EQ(open().outcome, ms::store::Opening::Opened);
  EXPECT_TRUE(file.isOpen());
  // The record and the position it leaves are the evidence: if the second open closed, reopened or
  // recreated the file, the count or the pointer could change.
  bbs.NUM = 1;
  file.add();
  const auto pointer = file.pointer();

  EXPECT_EQ(open().outcome, ms::store::Opening::Opened);
  EXPECT_EQ(file.records(), 1);
  EXPECT_EQ(file.pointer(), pointer);
  EXPECT_TRUE(notices.told.empty());
}

TEST_F(FileOpening, AFileOpenThroughAnotherObjectFailsQuietly) {
  // A second object on the same path in the same process. This ends as NotOpened with no notice,
  // where a share held on the path, tested further down, ends the program.
  ms::store::BbsRecord other{};
  ms::RecordFile first(ms::store::bbsDecl(), &other, nullptr, name.c_str());
  ASSERT_TRUE(mstest::openOrCreate(first));
  const ms::store::OpenResult r = open();
  EXPECT_EQ(r.outcome, ms::store::Opening::NotOpened);
  EXPECT_TRUE(notices.told.empty());
}

TEST_F(FileOpening, DamagedKeysAreToldThenRebuilt) {
  ASSERT_TRUE(mstest::openOrCreate(file));
  file.close();
  if (!mstest::haveSqliteShell()) GTEST_SKIP() << "the sqlite3 shell is not installed";
  bool ok = false;
  // Indexes that SQLite makes for its own constraints have no sql text and can't be dropped, so
  // the query passes over them. It takes one that was created by a statement.
  std::string index = mstest::sqliteShell(
      path(), "select name from sqlite_master where type = 'index' and sql is not null limit 1", &ok);
  ASSERT_TRUE(ok && !index.empty());
  index.pop_back();  // the line end
  mstest::sqliteShell(path(), "drop index \"" + index + "\"", &ok);
  ASSERT_TRUE(ok);
  // The file is whole except for the missing index. The open reports the keys, still succeeds, and
  // leaves a file that passes its own check.
  const ms::store::OpenResult r = open();
  EXPECT_EQ(r.outcome, ms::store::Opening::Opened);
  EXPECT_EQ(notices.told, std::vector<std::string>{"keys qwk4bbs 0"});
  EXPECT_EQ(file.check(), "ok");
}

TEST_F(FileOpening, FilesThatCannotBeUsedAreToldAndEndTheProgramWithTheirCode) {
  // Empty bytes mark the case that is made with the sqlite3 shell: a valid database whose only
  // table is not the one the declaration expects.
  struct Case {
    const char* what;
    std::string bytes;
    std::string told;
    int code;
  };
  const Case cases[] = {
      {"not a database", std::string(4096, 'x'), "open? qwk4bbs 36", ms::ErrInvalidDataFile},
      {"another layout", "", "layout qwk4bbs 47", ms::ErrInvalidRecordDeclaration},
  };
  if (!mstest::haveSqliteShell()) GTEST_SKIP() << "the sqlite3 shell is not installed";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file of the case before must go first, or the shell would be run on 4096 bytes of x
    // instead of creating a new database.
    std::filesystem::remove(path());
    if (c.bytes.empty())
      mstest::sqliteShell(path(), "create table letters(id integer primary key, body text)");
    else
      mstest::writeFile(path(), c.bytes);
    // The cases share one recorder, so without this the second would also see the first one's
    // notice.
    notices.told.clear();
    const ms::store::OpenResult r = open();
    EXPECT_EQ(r.outcome, ms::store::Opening::EndProgram);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(notices.told, std::vector<std::string>{c.told});
    EXPECT_FALSE(file.isOpen());
  }
}

TEST_F(FileOpening, AFileAnotherOpenerHoldsSaysTheFolderIsInUse) {
  ASSERT_TRUE(mstest::openOrCreate(file));
  // Closed so that the file exists but this object no longer holds it; the share taken next is
  // then the only obstacle.
  file.close();
  // The share a second program's open would meet: the first one's.
  const int held = ms::host::takeShare(path(), {true, true, false, true});
  ASSERT_GE(held, 0);
  const ms::store::OpenResult r = open();
  // Released before the checks, so the share is given back whatever they find.
  ms::host::releaseShare(held);
  EXPECT_EQ(r.outcome, ms::store::Opening::EndProgram);
  EXPECT_EQ(r.code, ms::ErrAccessDenied);
  EXPECT_EQ(notices.told, std::vector<std::string>{"in use"});
}

TEST_F(FileOpening, ThePolicyAsTheStoresOpenerThrowsWhereTheProgramMustEnd) {
  mstest::writeFile(path(), std::string(4096, 'x'));
  // Constructed outside the try block: the refusal is expected from boards(), the first call that
  // needs the file, and not from the constructor.
  ms::store::MailStore mail(dir.path() + "/", ms::store::policyOpener(notices));
  try {
    mail.boards();
    FAIL() << "the refusal was not thrown";
  } catch (const ms::store::DataFileRefused& refused) {
    EXPECT_EQ(refused.code(), ms::ErrInvalidDataFile);
  }
  EXPECT_EQ(notices.told, std::vector<std::string>{"open? qwk4bbs 36"});
}

}  // namespace
