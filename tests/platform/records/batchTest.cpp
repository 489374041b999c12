// Batches: adds, changes and deletes made durable together by commit().
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/platform/records/recordFixture.h"

namespace {

using ms::errorCode;
using rectest::ById;
using rectest::ByLevel;
using rectest::ByName;
using rectest::PersonFile;

// The person file with ids that may repeat: no unique key, so its keys
// may be built after a bulk load's commit.
ms::FileDecl repeatableIds() {
  ms::FileDecl d = rectest::personDecl();
  for (ms::KeyDecl& k : d.keys) k.duplicates = true;
  return d;
}

// The keys the engine holds for the file, by the shell; -1 without it.
long keysInFile(const PersonFile& p) {
  bool ok = false;
  const std::string out =
      rectest::shell(p.dbPath(), "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'people_%';", &ok);
  return ok ? std::atol(out.c_str()) : -1;
}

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

// How a child that adds a batch to the file is stopped: the last two
// leave the keys for later, and are killed after the commit, before the
// keys are built or while a connection apart builds them.
enum class KillAt { BeforeCommit, DeferredBeforeCommit, DeferredInCommit, LaterBeforeBuild, LaterWhileBuilding };

// Adds `records` more people to the closed file `p` in one batch in a
// child process, and kills it once the adds are done (before the commit,
// or as the commit begins); whether the child added them all.
bool killedBatch(PersonFile& p, int records, KillAt at) {
  int ready[2];
  if (::pipe(ready) != 0) return false;
  const pid_t child = ::fork();
  if (child == 0) {
    p.file.open();
    p.file.stream();
    p.file.begin();
    const bool later = at == KillAt::LaterBeforeBuild || at == KillAt::LaterWhileBuilding;
    if (at != KillAt::BeforeCommit)
      p.file.deferKeys(later ? ms::RecordFile::KeysBuilt::Later : ms::RecordFile::KeysBuilt::AtCommit);
    for (int id = 2; id <= records + 1 && errorCode() == 0; ++id) {
      p.fill("n" + std::to_string(id % 977), id, id % 7, id % 13);
      p.file.add();
    }
    if (later) p.file.commit();
    const char done = errorCode() == 0 ? 'y' : 'n';
    if (::write(ready[1], &done, 1) != 1) ::_exit(1);
    if (at == KillAt::DeferredInCommit) p.file.commit();
    if (at == KillAt::LaterWhileBuilding) ms::RecordFile::buildKeysApart(repeatableIds(), p.nameVar);
    ::pause();
    ::_exit(1);
  }
  ::close(ready[1]);
  char done = 0;
  const bool told = ::read(ready[0], &done, 1) == 1;
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status;
  ::waitpid(child, &status, 0);
  return told && done == 'y';
}

TEST(Batch, AKilledBatchIsGoneAndEverythingBeforeItStays) {
  PersonFile p;
  rectest::closedWithOneRecord(p);
  EXPECT_TRUE(killedBatch(p, 1999, KillAt::BeforeCommit));
  p.file.open(ms::ReadWriteDenyAll);
  ASSERT_EQ(errorCode(), 0) << ms::errorText();
  EXPECT_EQ(p.idsInOrder(ById), (std::vector<int>{1}));
  p.addPerson("after", 2);
}

TEST(Batch, DeferredKeysAreBuiltByTheCommitAndKeptByARollback) {
  PersonFile p;
  rectest::createAndOpen(p);
  p.file.deferKeys();
  EXPECT_EQ(errorCode(), ms::ErrUnableToLogTransaction) << "only inside a batch";
  p.addPerson("m", 1, 2, 5);

  p.file.begin();
  p.file.deferKeys();
  ASSERT_EQ(errorCode(), 0);
  p.addPerson("z", 3, 1, 9);
  p.addPerson("a", 2, 2, 1);
  p.file.commit();
  ASSERT_EQ(errorCode(), 0) << ms::errorText();
  p.file.close();
  p.file.open();
  ASSERT_EQ(errorCode(), 0) << ms::errorText();
  EXPECT_EQ(p.idsInOrder(ByName), (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(p.idsInOrder(ByLevel, true), (std::vector<int>{1, 2, 3}));

  p.file.begin();
  p.file.deferKeys();
  p.addPerson("b", 4);
  p.file.rollback();
  p.file.begin();
  p.fill("dup", 4);
  p.file.add();
  p.fill("dup", 4);
  p.file.add();
  EXPECT_EQ(errorCode(), ms::ErrCreatesDuplicateKey) << "the rollback left the unique key in place";
  p.file.commit();

  p.file.begin();
  p.file.deferKeys();
  p.addPerson("c", 5);
  p.fill("c again", 5);
  p.file.add();
  EXPECT_EQ(errorCode(), 0) << "the unique key waits for the commit";
  p.file.commit();
  EXPECT_EQ(errorCode(), ms::ErrCreatesDuplicateKey);
  p.file.close();
  p.file.open();
  ASSERT_EQ(errorCode(), 0) << ms::errorText();
  EXPECT_EQ(p.idsInOrder(ById), (std::vector<int>{1, 2, 3, 4})) << "the refused batch is gone";
}

// Reads held together see the file as at the first of them, and are no
// batch: a batch can't hold them.
TEST(Batch, ReadsHeldTogetherSeeOneSnapshot) {
  SKIP_WITHOUT_SHELL();
  PersonFile p;
  rectest::createAndOpen(p, ms::ReadWriteDenyNone);
  p.addPerson("a", 1);
  ASSERT_TRUE(p.file.beginReading());
  EXPECT_EQ(p.file.records(), 1);
  ASSERT_TRUE(rectest::shellRuns(p.dbPath(), "INSERT INTO people(name, level, score, id) VALUES('b', 0, 0, 2);"));
  EXPECT_EQ(p.file.records(), 1) << "the snapshot of the first read";
  p.file.endReading();
  EXPECT_EQ(p.file.records(), 2);
  p.file.begin();
  EXPECT_FALSE(p.file.beginReading()) << "inside a batch";
  p.file.rollback();
}

TEST(Batch, KeysLeftForLaterAreBuiltApartOrByTheNextOpenForWriting) {
  PersonFile unique;
  rectest::createAndOpen(unique);
  unique.file.begin();
  unique.file.deferKeys(ms::RecordFile::KeysBuilt::Later);
  EXPECT_EQ(errorCode(), ms::ErrInvalidRecordDeclaration) << "a unique key is checked by the commit";
  unique.file.rollback();

  for (const bool apart : {true, false}) {
    SCOPED_TRACE(apart ? "built apart" : "built by the next open");
    PersonFile p(repeatableIds());
    rectest::createAndOpen(p);
    p.file.begin();
    p.file.deferKeys(ms::RecordFile::KeysBuilt::Later);
    ASSERT_EQ(errorCode(), 0) << ms::errorText();
    p.addPerson("z", 3, 1, 9);
    p.addPerson("a", 2, 2, 1);
    p.addPerson("m", 1, 2, 5);
    p.file.commit();
    ASSERT_EQ(errorCode(), 0) << ms::errorText();
    EXPECT_EQ(p.idsInOrder(ByName), (std::vector<int>{2, 1, 3})) << "read in order without the keys";
    if (rectest::haveShell()) {
      EXPECT_EQ(keysInFile(p), 0);
    }

    if (apart) {
      EXPECT_TRUE(ms::RecordFile::buildKeysApart(repeatableIds(), p.nameVar));
      EXPECT_EQ(p.idsInOrder(ByLevel, true), (std::vector<int>{1, 2, 3}));
      p.addPerson("b", 4);
      p.file.close();
    } else {
      p.file.close();
      p.file.open(ms::ReadOnlyDenyNone);
      ASSERT_EQ(errorCode(), 0) << "a reader takes the file as it is: " << ms::errorText();
      EXPECT_EQ(p.idsInOrder(ByLevel, true), (std::vector<int>{1, 2, 3}));
      p.file.close();
      if (rectest::haveShell()) {
        EXPECT_EQ(keysInFile(p), 0);
      }
    }
    p.file.open();
    ASSERT_EQ(errorCode(), 0) << ms::errorText();
    EXPECT_EQ(p.file.check(), "ok");
    if (rectest::haveShell()) {
      EXPECT_EQ(keysInFile(p), 3);
    }
    EXPECT_EQ(p.idsInOrder(ById).size(), apart ? 4U : 3U);
    EXPECT_TRUE(ms::RecordFile::buildKeysApart(repeatableIds(), p.nameVar)) << "nothing left to build";
  }
}

// A bulk load killed before its commit, while the commit builds the keys,
// or after a commit that left them for later: the file opens with its keys
// whole, holding what it held before or (had the commit ended) the whole
// batch.
class DeferredKeysKill : public ::testing::TestWithParam<KillAt> {};

TEST_P(DeferredKeysKill, LeavesAFileThatOpensClean) {
  const KillAt at = GetParam();
  const bool later = at == KillAt::LaterBeforeBuild || at == KillAt::LaterWhileBuilding;
  constexpr int Batch = 20000;
  PersonFile p(later ? repeatableIds() : rectest::personDecl());
  rectest::closedWithOneRecord(p);
  EXPECT_TRUE(killedBatch(p, Batch, at));
  p.file.open(ms::ReadWriteDenyAll);
  ASSERT_EQ(errorCode(), 0) << ms::errorText();
  EXPECT_EQ(p.file.check(), "ok");
  const long held = p.file.records();
  if (at == KillAt::DeferredInCommit)
    EXPECT_TRUE(held == 1 || held == Batch + 1) << held;
  else
    EXPECT_EQ(held, later ? Batch + 1 : 1);
  EXPECT_EQ(p.idsInOrder(ById).size(), static_cast<size_t>(held));
  if (rectest::haveShell()) {
    EXPECT_EQ(keysInFile(p), 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, DeferredKeysKill,
                         ::testing::Values(KillAt::DeferredBeforeCommit, KillAt::DeferredInCommit,
                                           KillAt::LaterBeforeBuild, KillAt::LaterWhileBuilding),
                         [](const auto& info) {
                           switch (info.param) {
                             case KillAt::DeferredBeforeCommit: return "Before";
                             case KillAt::DeferredInCommit: return "WhileBuilding";
                             case KillAt::LaterBeforeBuild: return "AfterTheCommitBeforeTheKeys";
                             case KillAt::LaterWhileBuilding: return "WhileBuildingApart";
                             case KillAt::BeforeCommit: break;
                           }
                           return "BeforeCommit";
                         });

}  // namespace
