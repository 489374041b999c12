/*
 * Starts real shell scripts through runCommand and checks the exit code along with what each
 * script saw of its arguments, descriptors and session. The fixture points MAILSIFT_TOOLS and PATH
 * at its own folders and fills them with scripts. These report through files such as args.out in
 * the current directory, because their standard streams lead to /dev/null; so each test enters the
 * work folder first and reads a report before another run overwrites it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/host/host.h"
#include "tests/support/tempDir.h"

using ms::host::runCommand;
using mstest::readFile;
using mstest::TempDir;
using mstest::writeFile;
namespace fs = std::filesystem;

namespace {

// The "#!/bin/sh" line and the execute permission are both needed for the file to be started as a
// program.
void writeScript(const std::string& path, const std::string& body) {
  writeFile(path, "#!/bin/sh\n" + body);
  fs::permissions(path, fs::perms::owner_all);
}

// A tool folder with a program that records how it was called, and a PATH
// folder in front of the usual one; both undone at the end of the test.
class RunCommand : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(t / "tools");
    fs::create_directory(t / "bin");
    fs::create_directory(t / "work");
    // "$$" remains the script's own process id even inside $(...), so the /proc entries describe
    // the started child and not readlink or ls. Field 6 of stat is the session id, which equals
    // the process id only for a session leader.
    writeScript(t / "tools/argdump",
                "{ echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done; } > args.out\n"
                "fds=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2); echo \"$fds\" > fds.out\n"
                "[ \"$(cut -d' ' -f6 /proc/$$/stat)\" = \"$$\" ] && echo own > session.out\n"
                "ls /proc/$$/fd > openfds.out\n"
                "echo noise; echo noise >&2\n");
    // The same name as in tools but with different output, so args.out tells which of the two ran.
    writeScript(t / "bin/argdump", "echo path > args.out\n");
    writeScript(t / "bin/PathOnly", "echo pathonly > args.out\n");
    writeScript(t / "tools/exit7", "exit 7\n");
    writeScript(t / "tools/selfkill", "kill -9 $$\n");
    writeFile(t / "tools/notexec", "#!/bin/sh\n");
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    ::setenv("PATH", (t / "bin:" + oldPath_).c_str(), 1);
    ::setenv("MAILSIFT_TOOLS", (t / "tools").c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", oldPath_.c_str(), 1);
    ::unsetenv("MAILSIFT_TOOLS");
  }

  TempDir t;
  std::string oldPath_;
};

}  // namespace

// Each argument must arrive as one word with its shell characters intact. Only "-rf" changes, to
// "./-rf", so that a tool cannot take it for an option.
TEST_F(RunCommand, HostileFileNameIsOneArgumentAndRunsNothing) {
  mstest::InDirectory in(t / "work");
  struct Case {
    std::string argument;
    std::string received;
  } cases[] = {
      {"a;touch pwned.qwk", "a;touch pwned.qwk"},
      {"$(touch x)", "$(touch x)"},
      {"`touch y` && touch z", "`touch y` && touch z"},
      {"with space's \"q\".qwk", "with space's \"q\".qwk"},
      {"-rf", "./-rf"},  // relative and option-like: kept a path
      {"/tmp/-x.qwk", "/tmp/-x.qwk"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(runCommand("ARGDUMP -o", c.argument), 0) << c.argument;
    EXPECT_EQ(readFile("args.out"), "2\n[-o]\n[" + c.received + "]\n") << c.argument;
  }
  // The touch commands would have left these files in the current directory had a shell read the
  // arguments.
  for (const char* f : {"pwned.qwk", "x", "y", "z"}) EXPECT_FALSE(fs::exists(f)) << f;
}

TEST_F(RunCommand, ParametersAreWordsAndTheChildIsOffTheTerminal) {
  mstest::InDirectory in(t / "work");
  // fopen leaves the descriptor open across exec, so it would show up in the child's list unless
  // runCommand keeps it back.
  std::FILE* ours = std::fopen((t / "ours").c_str(), "w");
  ASSERT_NE(ours, nullptr);
  ASSERT_EQ(runCommand("  argdump   -o \t -x  ", ""), 0);
  // The leading newline lets a number be matched as a whole line: descriptor 3 is not found inside
  // 13.
  const std::string openFds = "\n" + readFile("openfds.out");
  EXPECT_EQ(openFds.find("\n" + std::to_string(fileno(ours)) + "\n"), std::string::npos) << openFds;
  std::fclose(ours);
  // The empty argument adds no word, so the count is 2.
  EXPECT_EQ(readFile("args.out"), "2\n[-o]\n[-x]\n");
  EXPECT_EQ(readFile("fds.out"), "/dev/null\n/dev/null\n/dev/null\n");
  EXPECT_EQ(readFile("session.out"), "own\n");
}

TEST_F(RunCommand, ToolFolderBeforePathBothWithoutRegardToCase) {
  mstest::InDirectory in(t / "work");
  ASSERT_EQ(runCommand("ArgDump", "p.qwk"), 0);
  EXPECT_NE(readFile("args.out"), "path\n");
  ASSERT_EQ(runCommand("pathonly", ""), 0);
  EXPECT_EQ(readFile("args.out"), "pathonly\n");
  ASSERT_EQ(runCommand(t / "TOOLS/ARGDUMP", "p.qwk"), 0);
  EXPECT_EQ(readFile("args.out"), "1\n[p.qwk]\n");
}

TEST_F(RunCommand, ExitCodes) {
  mstest::InDirectory in(t / "work");
  EXPECT_EQ(runCommand("exit7", "p.qwk"), 7);
  // Death by a signal is reported as 128 plus its number, here 137; -1 below means that nothing
  // could be started.
  EXPECT_EQ(runCommand("selfkill", ""), 128 + 9);
  EXPECT_EQ(runCommand("notexec", ""), -1);
  EXPECT_EQ(runCommand("no-such-program", "p.qwk"), -1);
  EXPECT_EQ(runCommand("   ", "p.qwk"), -1);
  EXPECT_EQ(runCommand(t / "tools", ""), -1);
}

// Standard error is kept only when asked for, and only its end; a program
// that leaves something behind holding the pipe is not waited for.
TEST_F(RunCommand, KeepsTheEndOfStandardErrorWhenAskedFor) {
  mstest::InDirectory in(t / "work");
  // The 300 lines and the last word come to 7404 bytes, so the first 3308 must be dropped to keep
  // 4096.
  writeScript(t / "tools/complain",
              "i=0; while [ $i -lt 300 ]; do echo \"warning line $i of many\" >&2; i=$((i+1)); done\n"
              "echo 'the last word' >&2; exit 3\n");
  // The background sleep inherits standard error and holds the pipe open for ten seconds after the
  // script itself has ended.
  writeScript(t / "tools/lingers", "echo going >&2; sleep 10 & exit 0\n");
  // Filled beforehand to show that a run replaces the text and does not append to it; a failed
  // start empties it too.
  std::string errors = "left from before";
  EXPECT_EQ(runCommand("complain", "p.qwk", &errors), 3);
  EXPECT_EQ(errors.size(), 4096u);
  EXPECT_TRUE(errors.ends_with("warning line 299 of many\nthe last word\n")) << errors;
  EXPECT_EQ(runCommand("lingers", "", &errors), 0);
  EXPECT_EQ(errors, "going\n");
  EXPECT_EQ(runCommand("no-such-program", "", &errors), -1);
  EXPECT_EQ(errors, "");
  EXPECT_EQ(runCommand("argdump", ""), 0);
  EXPECT_EQ(readFile("fds.out"), "/dev/null\n/dev/null\n/dev/null\n");
}
