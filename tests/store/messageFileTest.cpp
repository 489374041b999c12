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

#include "platform/records/fileError.h"
#include "store/records.h"
#include "tests/support/tempDir.h"

using ms::errorCode;

namespace {

// Works on the record file directly, below the mail store, with one record buffer and one memo
// string that the file reads from on add() and fills on next() and get(). This helper fills a
// fixed field, padding with blanks and cutting what does not fit, with no terminating zero.
// message() builds a record, order() reads a whole key order back, and errorCode() is checked
// after the calls. Two tests fork a child that ends with the file open, and the parent then
// inspects what is on disk.
template <size_t N>
void text(char (&field)[N], const std::string& value) {
  for (size_t i = 0; i < N; ++i) field[i] = i < value.size() ? value[i] : ' ';
}

class QwkFile : public testing::Test {
 protected:
  void TearDown() override { file.close(); }

  // Fills the record buffer with message n (its time is n).
  void message(int n, const std::string& date, const std::string& subject, const std::string& from) {
    // Blanks go in first, as the character fields expect. The numeric fields would then hold blank
    // bytes, so they are set after this.
    std::memset(&rec, ' ', sizeof rec);
    text(rec.DATE, date);
    // SORTDATE is worked out from DATE, so DATE must be filled before it.
    ms::store::sortDateFromShown(rec.DATE, rec.SORTDATE);
    text(rec.SUBJECT, subject);
    text(rec.MSGFROM, from);
    text(rec.MSGTO, "ALL");
    rec.TIME = n;
    rec.BBS = 1;
    rec.CONFERENCE = 0;
    rec.MSGNUM = n;
    memo = "Message " + std::to_string(n) + std::string(2000, '.');
  }

  std::vector<int> order(int key) {
    std::vector<int> ns;
    file.set(key);
    // Reading past the last record sets an error code, which ends the loop. Every step overwrites
    // rec and memo, so a caller must refill them before the next add.
    for (file.next(); errorCode() == 0; file.next()) ns.push_back(int{rec.TIME});
    return ns;
  }

  mstest::TempDir dir;
  std::string name = dir / "QWK4001";
  ms::store::QwkRecord rec{};
  std::string memo;
  // Declared last because it takes the addresses of rec and memo and the characters of name, all
  // of which must exist first.
  ms::RecordFile file{ms::store::qwkDecl(), &rec, &memo, name.c_str()};
};

TEST_F(QwkFile, ReadingOrders) {
  file.create();
  file.open();
  ASSERT_EQ(errorCode(), 0);
  message(1, "991231", "Re: zebras", "Johnathan Smithers");
  file.add();
  message(2, "000101", "RE: ZEBRAS", "JOHNATHAN SMITH");  // the same first 12 characters
  file.add();
  message(3, "940325", "apples", "Ann");
  file.add();
  message(4, "940101", "Re: zebras", "johnathan smi");
  file.add();
  ASSERT_EQ(errorCode(), 0);
  // The date with its century: 2000 after 1999.
  EXPECT_EQ(order(ms::store::QWK_BYDATE), (std::vector<int>{4, 3, 1, 2}));
  // Case is ignored, so the three zebras are equal and go by date: 1994, 1999, 2000.
  EXPECT_EQ(order(ms::store::QWK_KEY), (std::vector<int>{3, 4, 1, 2}));  // subject, then date
  // Only the first 12 characters count, "johnathan sm" for three of them, and the date decides.
  // Compared in full, message 2 (SMITH) would come before message 1 (Smithers).
  EXPECT_EQ(order(ms::store::QWK_BYMSGFROM), (std::vector<int>{3, 4, 1, 2}));
  EXPECT_EQ(file.records(), 4);
}

TEST_F(QwkFile, AFileStillOpenWhenTheProgramEndsIsClosedProperly) {
  // Created before the fork, so the child only has to open it.
  file.create();
  const pid_t child = ::fork();
  if (child == 0) {
    // Static because std::exit() destroys static objects but not the locals of the functions still
    // running. The destructor then closes the file.
    static ms::RecordFile lastOpen(ms::store::qwkDecl(), &rec, &memo, name.c_str());
    lastOpen.open();
    message(1, "940325", "Last words", "Sender");
    lastOpen.add();
    std::exit(errorCode());  // static teardown closes the file
  }
  int status;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "qwk4001.db-wal")) << "the log was folded in";
  file.open();
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(file.records(), 1);
}

TEST_F(QwkFile, EveryAddThatReturnedSurvivesTheProcessBeingKilled) {
  file.create();
  ASSERT_EQ(errorCode(), 0);
  // The child reports each number through the pipe, and only after its add() has returned without
  // error, so a number the parent reads stands for a finished add.
  int progress[2];
  ASSERT_EQ(::pipe(progress), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(progress[0]);
    file.open();
    file.stream();
    for (int n = 1; errorCode() == 0; ++n) {
      message(n, "940325", "Subject " + std::to_string(n), "Sender");
      file.add();
      if (errorCode() == 0 && ::write(progress[1], &n, sizeof n) != sizeof n) break;
    }
    ::_exit(1);
  }
  ::close(progress[1]);
  // The parent has closed its own writing end. Otherwise the reading loop after the kill would
  // wait forever instead of seeing the end of the pipe.
  int reported = 0, n;
  while (reported < 400 && ::read(progress[0], &n, sizeof n) == sizeof n) reported = n;
  ::kill(child, SIGKILL);
  while (::read(progress[0], &n, sizeof n) == sizeof n) reported = n;
  ::close(progress[0]);
  int status;
  ::waitpid(child, &status, 0);
  // If the child left through its own _exit(), an add or a write had failed and the test would
  // prove nothing about being killed.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself";
  ASSERT_GE(reported, 400);

  // Deny-all: the dead process holds no share any more.
  file.open(ms::ReadWriteDenyAll);
  ASSERT_EQ(errorCode(), 0) << ms::errorText();
  const std::vector<int> found = order(ms::store::QWK_BYDATE);
  const std::set<int> unique(found.begin(), found.end());
  EXPECT_EQ(unique.size(), found.size());
  // With 437 reported, 1 to 437 must all be there. 438 may be, if its add finished but its report
  // did not.
  for (int i = 1; i <= reported; ++i) EXPECT_TRUE(unique.count(i)) << "lost add " << i;
  // At most the one add that finished as the process died is extra.
  EXPECT_LE(found.size(), size_t(reported) + 1);
  // The last reported record is whole, memo included.
  message(reported, "940325", "Subject " + std::to_string(reported), "");
  // Overwritten so that the comparison below fails unless get() really fills the memo.
  memo = "not read";
  // Looks the record up by the subject and date just put in the buffer. The sender was left blank,
  // as it is no part of this key.
  file.get(ms::store::QWK_KEY);
  ASSERT_EQ(errorCode(), 0);
  EXPECT_EQ(int{rec.TIME}, reported);
  const std::string body = "Message " + std::to_string(reported) + std::string(2000, '.');
  EXPECT_EQ(memo, body);
}

}  // namespace
