// Share modes between processes: a second process holds the file open in
// one mode while this one opens it in another.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "tests/platform/records/recordFixture.h"

using namespace rectest;
using ms::errorCode;

namespace {

// A child process that keeps `name` open in `mode` until told to go.
class Holder {
 public:
  Holder(const char* name, int mode) {
    int up[2], down[2];
    if (::pipe(up) != 0 || ::pipe(down) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(up[0]);
      ::close(down[1]);
      Person rec{};
      ms::RecordFile file(personDecl(), &rec, nullptr, name);
      file.open(mode);
      const char code = static_cast<char>(errorCode());
      (void)!::write(up[1], &code, 1);
      char c;
      (void)!::read(down[0], &c, 1);  // until the parent closes its end
      ::_exit(0);
    }
    ::close(up[1]);
    ::close(down[0]);
    toChild_ = down[1];
    char code = -1;
    if (::read(up[0], &code, 1) == 1) openCode_ = code;
    ::close(up[0]);
  }
  ~Holder() { release(); }
  int openCode() const { return openCode_; }
  void release() {
    if (pid_ <= 0) return;
    ::close(toChild_);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1;
  int openCode_ = -1;
};

TEST(Sharing, ShareModesOfAnotherProcessRefuseConflictingOpens) {
  PersonFile p;
  closedWithOneRecord(p);
  struct Case {
    int held, wanted, code;
  };
  const Case cases[] = {
      {ms::ReadWriteDenyWrite, ms::ReadWriteDenyWrite, ms::ErrAccessDenied},
      {ms::ReadWriteDenyWrite, ms::ReadWriteDenyAll, ms::ErrAccessDenied},
      {ms::ReadWriteDenyWrite, ms::ReadWriteDenyNone, ms::ErrAccessDenied},
      {ms::ReadWriteDenyWrite, ms::ReadOnlyDenyNone, ms::ErrNone},
      {ms::ReadWriteDenyAll, ms::ReadOnlyDenyNone, ms::ErrAccessDenied},
      {ms::ReadWriteDenyNone, ms::ReadWriteDenyNone, ms::ErrNone},
      {ms::ReadWriteDenyNone, ms::ReadWriteDenyWrite, ms::ErrAccessDenied},
      {ms::ReadOnlyDenyNone, ms::ReadWriteDenyWrite, ms::ErrNone},
      {ms::ReadOnlyDenyNone, ms::ReadWriteDenyAll, ms::ErrAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "held " << c.held << ", wanted " << c.wanted);
    Holder holder(p.nameVar, c.held);
    ASSERT_EQ(holder.openCode(), 0);
    p.file.open(c.wanted);
    EXPECT_EQ(errorCode(), c.code);
    EXPECT_EQ(p.file.isOpen(), c.code == 0);
    EXPECT_EQ(p.file.heldElsewhere(), c.code == ms::ErrAccessDenied);
    if (c.code == ms::ErrAccessDenied) {
      EXPECT_EQ(ms::errorText(), "Access Denied");
    } else {
      EXPECT_EQ(p.file.records(), 1);
      p.file.close();
    }
  }
  // Once the other process has gone, the file can be had alone.
  p.file.open(ms::ReadWriteDenyAll);
  EXPECT_EQ(errorCode(), 0);
  EXPECT_FALSE(p.file.heldElsewhere());
}

// A file the system won't open for writing (a folder here: permissions
// don't bind root) is refused with 5 as well, but no opener holds it.
TEST(Sharing, AFileThatCannotBeOpenedIsNotHeldElsewhere) {
  PersonFile p;
  ASSERT_TRUE(std::filesystem::create_directory(p.dbPath()));
  p.file.open(ms::ReadWriteDenyWrite);
  EXPECT_EQ(errorCode(), ms::ErrAccessDenied);
  EXPECT_FALSE(p.file.heldElsewhere());
}

TEST(Sharing, KeysCannotBeRebuiltWhileAnotherProcessHasTheFile) {
  SKIP_WITHOUT_SHELL();
  PersonFile p;
  closedWithOneRecord(p);
  ASSERT_TRUE(shellRuns(p.dbPath(), "DROP INDEX people_bylevel"));
  {
    Holder holder(p.nameVar, ms::ReadOnlyDenyNone);
    ASSERT_EQ(holder.openCode(), ms::ErrKeyFileMustBeRebuilt);
    p.file.open(ms::ReadWriteDenyAll);
    EXPECT_EQ(errorCode(), ms::ErrAccessDenied);
    EXPECT_FALSE(p.file.isOpen());
    p.file.build();
    EXPECT_EQ(errorCode(), ms::ErrFileNotOpen);
  }
  p.file.open(ms::ReadWriteDenyAll);
  EXPECT_EQ(errorCode(), ms::ErrKeyFileMustBeRebuilt);
  p.file.build();
  EXPECT_EQ(errorCode(), 0);
}

// Files of one process opened and closed on several threads at once each
// open as if alone, and a second open of one of them is still refused.
TEST(Sharing, FilesOpenAndCloseOnSeveralThreadsAtOnce) {
  constexpr int Threads = 6, Rounds = 30;
  std::vector<std::unique_ptr<PersonFile>> files;
  for (int t = 0; t < Threads; ++t) {
    files.push_back(std::make_unique<PersonFile>());
    files.back()->file.create();
    ASSERT_EQ(errorCode(), 0);
  }
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t)
    threads.emplace_back([&, t] {
      for (int r = 0; r < Rounds; ++r) {
        files[t]->file.open();
        if (errorCode() != 0) ++failures;
        files[t]->file.close();
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures, 0);
  files[0]->file.open();
  ms::RecordFile again(rectest::personDecl(), &files[0]->rec, &files[0]->memo, files[0]->nameVar);
  again.open();
  EXPECT_EQ(errorCode(), ms::ErrFileAlreadyOpen);
}

}  // namespace
