// Share modes between processes: a second process holds the file open in
// one mode while this one opens it in another.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace
