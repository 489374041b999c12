// The message file as the program declares it: its reading orders, and its
// records surviving a process killed in the middle of adding them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "app/data.h"
#include "platform/records/fileError.h"
#include "tests/support/tempDir.h"

using ms::errorCode;

namespace {

// Fills a fixed-size field completely: a longer value is cut at N bytes, a shorter one is padded
// with spaces, and no terminator is written.
template <size_t N>
void text(char (&field)[N], const std::string& value) {
  for (size_t i = 0; i < N; ++i) field[i] = i < value.size() ? value[i] : ' ';
}

// Fills the global record and memo buffers but adds nothing; the caller follows with add or get.
// The number n goes into TIME, by which the tests tell records apart, since MSGNUM keeps only 16
// bits of it. The memset comes first because it also puts space bytes into the number fields,
// which are then assigned.
void message(int n, const std::string& date, const std::string& subject, const std::string& from) {
  std::memset(&QWK, ' ', sizeof QWK);
  text(QWK.DATE, date);
  text(QWK.SUBJECT, subject);
  text(QWK.MSGFROM, from);
  text(QWK.MSGTO, "ALL");
  QWK.TIME = n;
  QWK.BBS = 1;
  QWK.CONFERENCE = 0;
  QWK.MSGNUM = static_cast<int16_t>(n);
  QWK_MSG = "Message " + std::to_string(n) + std::string(2000, '.');
}

class QwkFile : public testing::Test {
 protected:
  void SetUp() override {
    InitGlobals();
    setFileName(QWKFileName, dir / "QWK4001");
  }
  // The file object is global and outlives the fixture, so it has to be closed here, before the
  // temp directory member is destroyed.
  void TearDown() override { QWKFile.close(); }

  // Reads the whole file along one key and returns the TIME of each record. It overwrites the
  // global buffer and ends on a failed next, so errorCode() is not 0 afterwards.
  std::vector<int> order(int key) {
    std::vector<int> ns;
    QWKFile.set(key);
    for (QWKFile.next(); errorCode() == 0; QWKFile.next()) ns.push_back(int{QWK.TIME});
    return ns;
  }

  mstest::TempDir dir;
};

TEST_F(QwkFile, ReadingOrders) {
  QWKFile.create();
  QWKFile.open();
  ASSERT_EQ(errorCode(), 0);
  message(1, "991231", "Re: zebras", "Johnathan Smithers");
  QWKFile.add();
  message(2, "000101", "RE: ZEBRAS", "JOHNATHAN SMITH");  // the same first 12 characters
  QWKFile.add();
  message(3, "940325", "apples", "Ann");
  QWKFile.add();
  message(4, "940101", "Re: zebras", "johnathan smi");
  QWKFile.add();
  ASSERT_EQ(errorCode(), 0);
  // As text, 000101 comes before 940101, so the message of the year 2000 is first and that of 1999
  // last.
  EXPECT_EQ(order(QWK_BYDATE), (std::vector<int>{2, 4, 3, 1}));  // yymmdd as text
  EXPECT_EQ(order(QWK_KEY), (std::vector<int>{3, 2, 4, 1}));     // subject, then date
  // Ann comes first. The other three senders agree in their first 12 characters, ignoring case,
  // and follow by date, 2, 4, 1, not in the order they were added.
  EXPECT_EQ(order(QWK_BYMSGFROM), (std::vector<int>{3, 2, 4, 1}));
  EXPECT_EQ(QWKFile.records(), 4);
}

TEST_F(QwkFile, AFileStillOpenWhenTheProgramEndsIsClosedProperly) {
  QWKFile.create();
  const pid_t child = ::fork();
  if (child == 0) {
    QWKFile.open();
    message(1, "940325", "Last words", "Sender");
    QWKFile.add();
    // The exit status carries the error code of the add to the parent. _exit would skip the static
    // destructors this test depends on.
    std::exit(errorCode());  // static teardown closes the file
  }
  int status;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "qwk4001.db-wal")) << "the log was folded in";
  QWKFile.open();
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(QWKFile.records(), 1);
}

TEST_F(QwkFile, EveryAddThatReturnedSurvivesTheProcessBeingKilled) {
  QWKFile.create();
  ASSERT_EQ(errorCode(), 0);
  // The child writes a number into this pipe only after its add has returned without error, so
  // whatever the parent reads names a record that must be in the file.
  int progress[2];
  ASSERT_EQ(::pipe(progress), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(progress[0]);
    QWKFile.open();
    QWKFile.stream();
    for (int n = 1; errorCode() == 0; ++n) {
      message(n, "940325", "Subject " + std::to_string(n), "Sender");
      QWKFile.add();
      if (errorCode() == 0 && ::write(progress[1], &n, sizeof n) != sizeof n) break;
    }
    ::_exit(1);
  }
  ::close(progress[1]);
  // The first loop lets 400 adds go by before the kill. The second drains numbers the child had
  // already written; it ends because the parent closed its own write end and the child's closes
  // when it dies.
  int reported = 0, n;
  while (reported < 400 && ::read(progress[0], &n, sizeof n) == sizeof n) reported = n;
  ::kill(child, SIGKILL);
  while (::read(progress[0], &n, sizeof n) == sizeof n) reported = n;
  ::close(progress[0]);
  int status;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself";
  ASSERT_GE(reported, 400);

  // Deny-all: the dead process holds no share any more.
  QWKFile.open(ms::ReadWriteDenyAll);
  ASSERT_EQ(errorCode(), 0) << ms::errorText();
  // TIME is the message number, so comparing the list with its set shows whether any record was
  // stored twice.
  const std::vector<int> found = order(QWK_BYDATE);
  const std::set<int> unique(found.begin(), found.end());
  EXPECT_EQ(unique.size(), found.size());
  for (int i = 1; i <= reported; ++i) EXPECT_TRUE(unique.count(i)) << "lost add " << i;
  // At most the one add that finished as the process died is extra.
  EXPECT_LE(found.size(), size_t(reported) + 1);
  // The last reported record is whole, memo included.
  message(0, "940325", "Subject " + std::to_string(reported), "");
  // TIME is 0 and the memo is a marker before the get, so the values checked below can only come
  // from the stored record.
  QWK_MSG = "not read";
  QWKFile.get(QWK_KEY);
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(int{QWK.TIME}, reported);
  const std::string body = "Message " + std::to_string(reported) + std::string(2000, '.');
  EXPECT_EQ(QWK_MSG, body);
}

}  // namespace
