// Batches: adds, changes and deletes made durable together by commit().
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/platform/records/recordFixture.h"

namespace {

using ms::errorCode;
using rectest::ById;
using rectest::PersonFile;

TEST(Batch, CommitKeepsTheBatchAndRollbackDropsIt) {
  PersonFile p;
  rectest::createAndOpen(p);
  p.addPerson("before", 1);
  p.file.begin();
  ASSERT_EQ(errorCode(), 0);
  p.addPerson("a", 2);
  p.addPerson("b", 3);
  p.fill("dup", 2);
  p.file.add();
  EXPECT_EQ(errorCode(), ms::ErrCreatesDuplicateKey) << "a refused add leaves the batch going";
  p.fill("", 1);
  p.file.get(ById);
  p.file.del();
  EXPECT_EQ(p.file.records(), 2) << "the batch reads its own writes";
  p.file.commit();
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(p.idsInOrder(ById), (std::vector<int>{2, 3}));

  p.file.begin();
  p.addPerson("c", 4);
  p.fill("", 2);
  p.file.get(ById);
  p.rec.level = 7;
  p.file.put();
  p.file.rollback();
  ASSERT_EQ(errorCode(), 0);
  p.file.put();
  EXPECT_EQ(errorCode(), ms::ErrRecordNotAvailable) << "the rolled-back record is forgotten";
  p.file.close();
  p.file.open();
  EXPECT_EQ(p.idsInOrder(ById), (std::vector<int>{2, 3}));
  p.fill("", 2);
  p.file.get(ById);
  EXPECT_EQ(p.rec.level, 0);
}

TEST(Batch, MisplacedCallsAreRefused) {
  PersonFile p;
  p.file.begin();
  EXPECT_EQ(errorCode(), ms::ErrFileNotOpen);
  rectest::createAndOpen(p);
  p.file.commit();
  EXPECT_EQ(errorCode(), ms::ErrUnableToLogTransaction) << "no batch to commit";
  p.file.begin();
  p.file.begin();
  EXPECT_EQ(errorCode(), ms::ErrUnableToLogTransaction) << "batches do not nest";
  p.addPerson("a", 1);
  p.file.close();  // an unfinished batch goes with the close
  p.file.open();
  EXPECT_EQ(p.file.records(), 0);
}

TEST(Batch, AKilledBatchIsGoneAndEverythingBeforeItStays) {
  PersonFile p;
  rectest::closedWithOneRecord(p);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    p.file.open();
    p.file.stream();
    p.file.begin();
    for (int id = 2; id <= 2000 && errorCode() == 0; ++id) {
      p.fill("batch", id);
      p.file.add();
    }
    const char done = errorCode() == 0 ? 'y' : 'n';
    if (::write(ready[1], &done, 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(1);
  }
  ::close(ready[1]);
  char done = 0;
  ASSERT_EQ(::read(ready[0], &done, 1), 1);
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(done, 'y');
  p.file.open(ms::ReadWriteDenyAll);
  ASSERT_EQ(errorCode(), 0) << ms::errorText();
  EXPECT_EQ(p.idsInOrder(ById), (std::vector<int>{1}));
  p.addPerson("after", 2);
}

}  // namespace
