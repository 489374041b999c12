// The message form: its screen, the outcomes of Ok, Cancel and Esc with and
// without the new-message mark and edits, deletion, and a failed update.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "platform/records/fileError.h"
#include "platform/screen/keys.h"
#include "platform/text/text.h"
#include "reading/reading.h"
#include "tests/reading/readingHarness.h"

using namespace ms;

namespace readingtest {
namespace {

const Message Hello{"940325", "Greetings", "ALICE SMITH", "BOB JONES", "*", "Hello world"};

class FormTest : public ReadingTest {
 protected:
  // The one message, as the browse hands it to the form.
  ms::store::Message openOn(const std::string& flag) {
    Message m = Hello;
    m.flag = flag;
    add(m);
    return read(m.date);
  }
  ms::store::Message stored() {
    std::vector<ms::store::Message> all = inOrder();
    return all.empty() ? ms::store::Message{} : all[0];
  }
  std::string storedText() { return text::clip(read(Hello.date).text); }
};

TEST_F(FormTest, OutcomesOfOkCancelAndEsc) {
  const int yes = KeyEnter, no = KeyEsc;
  struct Case {
    const char* name;
    const char* flag;
    std::vector<int> keys;
    bool written;
    const char* text;
    bool asked;
  } cases[] = {
      {"Ok unchanged, new", "*", {ms::altKey('O')}, true, "Hello world", false},
      {"Ok unchanged, read", " ", {ms::altKey('O')}, false, "Hello world", false},
      {"only trailing spaces edited", " ", {KeyCtrlEnd, ' ', ' ', ms::altKey('O')}, false, "Hello world", false},
      {"changed, Yes", "*", {'X', ms::altKey('O'), yes}, true, "XHello world", true},
      {"changed, Yes, read", " ", {'X', ms::altKey('O'), yes}, true, "XHello world", true},
      {"changed, No, new", "*", {'X', ms::altKey('O'), no}, true, "Hello world", true},
      {"changed, No, read", " ", {'X', ms::altKey('O'), no}, false, "Hello world", true},
      {"Cancel", "*", {'X', ms::altKey('C')}, false, "Hello world", false},
      {"Esc in the text", "*", {'X', KeyEsc}, false, "Hello world", false},
      {"Tag, Print and Untag do nothing", "*", {ms::altKey('T'), ms::altKey('P'), ms::altKey('U'), KeyEnter, ms::altKey('C')}, false,
       "Hello world", false},
  };
  // The lock is never let go while the form waits: wait a tenth of a
  // second, not the default five, for each refused write.
  struct ShortLockWait {
    ShortLockWait() { RecordFile::setLockWait(100); }
    ~ShortLockWait() { RecordFile::setLockWait(5000); }
  } shortWait;
  // Opening a message reads it; with the setting, only Ok (and a saved
  // edit) does, as `written` says.
  for (bool onlyOk : {false, true})
    for (const Case& c : cases) {
      restart();
      ms::store::Settings s = store->settings();
      s.onlyOkMarksRead = onlyOk;
      store->saveSettings(s);
      const ms::store::Message m = openOn(c.flag);
      for (int k : c.keys) term->keys({k});
      view(m);
      const std::string name = std::string(c.name) + (onlyOk ? ", only Ok marks read" : "");
      EXPECT_TRUE(term->script.empty()) << name;
      EXPECT_EQ(stored().isNew, onlyOk && !c.written && std::string(c.flag) == "*") << name;
      EXPECT_EQ(storedText(), c.text) << name;
      EXPECT_EQ(shown("You have changed this message"), c.asked) << name;
      EXPECT_EQ(shown("Press ENTER to save, or ESCAPE not to save"), c.asked) << name;
    }
}

TEST_F(FormTest, DeclinedEditOfAReadMessageIsKeptNowhere) {
  const ms::store::Message m = openOn(" ");
  term->keys({'X', ms::altKey('O'), KeyEsc});
  view(m);
  EXPECT_EQ(storedText(), "Hello world");
}

TEST_F(FormTest, ScreenOfAViewRequest) {
  const ms::store::Message m = openOn("*");
  term->keys({KeyEsc});
  view(m);
  const Grid& g = term->waits.at(0);
  EXPECT_EQ(cells(g, 1, 1, 50), "\xDB" + text::pad("GENERAL", 40) + " Message\xDB");
  EXPECT_EQ(text::clip(cells(g, 3, 2, 78)), "       Date: 940325  12:34     From: ALICE SMITH");
  EXPECT_EQ(text::clip(cells(g, 4, 2, 78)), "    Subject: Greetings");
  EXPECT_EQ(text::clip(cells(g, 5, 2, 78)), "         To: BOB JONES");
  EXPECT_EQ(text::clip(cells(g, 6, 3, 76)), "Hello world");
  EXPECT_EQ(cells(g, 22, 25, 30), "  Press TAB or ESCAPE to exit ");
  EXPECT_EQ(g.at(22, 25).attr, 0x74);
  EXPECT_EQ(g.at(3, 9).attr, 0x71);    // prompt
  EXPECT_EQ(g.at(3, 15).attr, 0x70);   // header field
  EXPECT_EQ(g.at(1, 2).attr, 0x6F);    // heading
  EXPECT_EQ(g.at(2, 1).attr, 0x76);    // frame
  EXPECT_EQ(cells(g, 23, 6, 11), "    Ok     ");
}

TEST_F(FormTest, DeleteRequestShowsTheMessageDisabledAndOkDeletes) {
  const ms::store::Message m = openOn("*");
  // Text keys are refused; Ok (the first field that takes the focus) deletes.
  term->keys({'X', KeyEnter});
  ms::reading::messageForm(session(), m, ms::reading::FormRequest::Delete);
  const Grid& g = term->waits.at(0);
  EXPECT_EQ(cells(g, 22, 25, 30), "      Select OK to delete     ");
  EXPECT_EQ(g.at(22, 25).attr, 0x74);
  EXPECT_EQ(g.at(3, 15).attr, 0x78);  // disabled header
  EXPECT_EQ(g.at(6, 3).attr, 0x78);   // disabled text
  EXPECT_TRUE(inOrder().empty());
  EXPECT_FALSE(shown("Yes or No?"));
}

TEST_F(FormTest, DeleteRequestLeftWithEscKeepsTheMessage) {
  const ms::store::Message m = openOn("*");
  term->keys({KeyTab, KeyEsc});
  ms::reading::messageForm(session(), m, ms::reading::FormRequest::Delete);
  EXPECT_EQ(inOrder().size(), 1u);
}

// Another program holding the write lock of the message file for as long as
// the object lives.
class WriteLock {
 public:
  explicit WriteLock(const std::string& path) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      close(toChild[1]);
      close(fromChild[0]);
      const char* script =
          "import sqlite3, sys\n"
          "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
          "c.execute('BEGIN EXCLUSIVE')\n"
          "print('locked', flush=True)\n"
          "sys.stdin.read()\n";
      execlp("python3", "python3", "-c", script, path.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    release_ = toChild[1];
    // The whole line, its end included: closing the pipe before the child
    // has written all of it would end the child, and its lock, with EPIPE.
    char buf[8] = {};
    size_t got = 0;
    while (got < 7) {
      ssize_t n = ::read(fromChild[0], buf + got, 7 - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    close(fromChild[0]);
    locked_ = std::string(buf) == "locked\n";
  }
  ~WriteLock() {
    close(release_);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  bool locked() const { return locked_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

TEST_F(FormTest, FailedUpdateIsReportedAndLeavesOnlyCancel) {
  struct Case {
    ms::reading::FormRequest request;
    const char* line1;
  } cases[] = {
      {ms::reading::FormRequest::View, "Error attempting to CHANGE Record"},
      {ms::reading::FormRequest::Delete, "Error attempting to DELETE Record"},
  };
  // The lock is never let go while the form waits: wait a tenth of a
  // second, not the default five, for each refused write.
  struct ShortLockWait {
    ShortLockWait() { RecordFile::setLockWait(100); }
    ~ShortLockWait() { RecordFile::setLockWait(5000); }
  } shortWait;
  for (const Case& c : cases) {
    restart();
    const ms::store::Message m = openOn("*");
    {
      WriteLock lock(RecordFile::pathFor(file().name()));
      ASSERT_TRUE(lock.locked());
      // Ok fails; the notice is confirmed; Ok, Tab and typing lead nowhere;
      // Enter on Cancel, which has the focus, leaves.
      term->keys({ms::altKey('O'), KeyEnter, ms::altKey('O'), KeyTab, 'X', KeyEnter});
      ms::reading::messageForm(session(), m, c.request);
    }
    EXPECT_TRUE(term->script.empty()) << c.line1;
    ASSERT_FALSE(term->waits.empty()) << c.line1;
    EXPECT_TRUE(shown(c.line1)) << c.line1 << "\n" << dumpText(term->waits.back());
    EXPECT_TRUE(shown("The file qwk4001 could not be updated")) << c.line1;
    EXPECT_TRUE(shown("Code 5: Access Denied")) << c.line1;
    const Grid& last = term->waits.back();
    EXPECT_EQ(last.at(23, 6).attr, 0x18) << c.line1;   // Ok disabled
    EXPECT_EQ(last.at(23, 64).attr, 0x47) << c.line1;  // Cancel has the focus
    EXPECT_TRUE(stored().isNew) << c.line1;
    EXPECT_EQ(inOrder().size(), 1u) << c.line1;
  }
}

}  // namespace
}  // namespace readingtest
