/*
 * Runs the host layer's file search, path lookup, fault injection, environment, resize and exit
 * functions against the real system and checks what they return and leave on disk. The file tests
 * build a small tree in a TempDir, ask for its names in another case, and compare sets gathered by
 * namesOnDisk or found, so directory order does not matter. Much of the state is process-wide:
 * errno, armed faults, environment variables, the current directory and the SIGWINCH handler. The
 * order of calls inside a test therefore matters, and an armed fault has to be used up or cleared
 * before the next step.
 */
#include "platform/host/host.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "tests/support/tempDir.h"

using namespace ms::host;
using mstest::readFile;
using mstest::TempDir;
using mstest::writeFile;
namespace fs = std::filesystem;

namespace {

// Lists the directory through std::filesystem instead of the host layer, so it shows the real
// spelling of each name. Hidden names are included, "." and ".." are not, and a missing directory
// throws.
std::set<std::string> namesOnDisk(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename());
  return names;
}

// Runs a whole FileFinder search and returns the names it gave. Names flagged as directories are
// also added to `directories` when it is not null; that set is never cleared here, so a caller
// reusing it must clear it first.
std::set<std::string> found(const std::string& pathMask, unsigned attributes,
                            std::set<std::string>* directories = nullptr) {
  std::set<std::string> names;
  FileFinder finder;
  // first() already loads an entry when it succeeds, so the body reads entry() before next() is
  // called.
  for (bool more = finder.first(pathMask, attributes); more; more = finder.next()) {
    names.insert(finder.entry().name);
    if (directories && finder.entry().directory) directories->insert(finder.entry().name);
  }
  return names;
}

}  // namespace

TEST(Mask, DosMatchingWithoutRegardToCase) {
  struct Case {
    const char* mask;
    const char* name;
    bool match;
  } cases[] = {
      {"*.q??", "a.qwk", true},     {"*.q??", "A.QW1", true},   {"*.q??", "a.q", true},
      {"*.q??", "a.qw", true},      {"*.q??", "a.qwkx", false}, {"*.q??", "noext", false},
      {"*.q??", "a.zip", false},    {"*.Q??", "demo1.qwk", true}, {"*.q??", "a.b.qwk", true},
      {"*.*", "noext", true},       {"*.*", "a.qwk", true},     {"*.*", ".", true},
      {"*.*", "..", true},          {"*", "a.qwk", true},       {"*.", "noext", true},
      {"*.", "a.qwk", false},       {"a?c.txt", "abc.TXT", true}, {"a?c.txt", "ac.txt", false},
      {"ab?.txt", "ab.txt", true},  {"demo*.qwk", "DEMO12.QWK", true},
      {"demo*.qwk", "xdemo.qwk", false}, {"control.dat", "CONTROL.DAT", true},
      {"control.dat", "control.da", false},
  };
  for (const Case& c : cases) EXPECT_EQ(matchMask(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

// AttrDirectory adds directories to the files found and does not select them alone. ".hidden.qwk"
// is expected in none of the results, although "*.*" and AttrDirectory do bring in "." and "..".
TEST(FindFiles, MaskAndAttributes) {
  TempDir t;
  for (const char* f : {"A.QWK", "b.qw1", "c.q", "d.qwkx", "noext", ".hidden.qwk"}) writeFile(t / f, "x");
  fs::create_directory(t / "SUB.QWK");
  fs::create_directory(t / "sub2");

  EXPECT_EQ(found(t / "*.q??", AttrNormal), (std::set<std::string>{"A.QWK", "b.qw1", "c.q"}));
  std::set<std::string> dirs;
  EXPECT_EQ(found(t / "*.q??", AttrDirectory, &dirs),
            (std::set<std::string>{"A.QWK", "b.qw1", "c.q", "SUB.QWK"}));
  EXPECT_EQ(dirs, (std::set<std::string>{"SUB.QWK"}));

  dirs.clear();
  EXPECT_EQ(found(t / "*.*", AttrDirectory, &dirs),
            (std::set<std::string>{".", "..", "A.QWK", "b.qw1", "c.q", "d.qwkx", "noext", "SUB.QWK",
                                   "sub2"}));
  EXPECT_EQ(dirs, (std::set<std::string>{".", "..", "SUB.QWK", "sub2"}));
  EXPECT_EQ(found(t / "*.*", AttrNormal),
            (std::set<std::string>{"A.QWK", "b.qw1", "c.q", "d.qwkx", "noext"}));
}

TEST(FindFiles, DirectoryFoundWithoutRegardToCaseAndNothingFound) {
  TempDir t;
  fs::create_directory(t / "Mail");
  writeFile(t / "Mail/DEMO1.QWK", "x");
  EXPECT_EQ(found(t / "MAIL/*.q??", AttrNormal), (std::set<std::string>{"DEMO1.QWK"}));

  // One finder serves all the searches: a failed first(), even on a missing directory, must leave
  // it fit for the next. Past the end, next() keeps returning false and entry() still holds the
  // last match.
  FileFinder finder;
  EXPECT_FALSE(finder.first(t / "Mail/*.zip", AttrNormal));
  EXPECT_FALSE(finder.first(t / "missing/*.*", AttrDirectory));
  ASSERT_TRUE(finder.first(t / "Mail/*.*", AttrNormal));
  EXPECT_EQ(finder.entry().name, "DEMO1.QWK");
  EXPECT_FALSE(finder.next());
  EXPECT_FALSE(finder.next());
  EXPECT_EQ(finder.entry().name, "DEMO1.QWK");
}

TEST(Paths, LookupWithoutRegardToCase) {
  TempDir t;
  fs::create_directories(t / "Work/Sub");
  writeFile(t / "Work/Sub/CONTROL.DAT", "data");
  EXPECT_EQ(findCaseInsensitive(t / "work/SUB/control.dat"), t / "Work/Sub/CONTROL.DAT");
  EXPECT_EQ(findCaseInsensitive(t / "Work/Sub/CONTROL.DAT"), t / "Work/Sub/CONTROL.DAT");
  // With no such file, the path comes back exactly as asked, including the parts that do exist
  // under another case: "work/sub", not "Work/Sub".
  EXPECT_EQ(findCaseInsensitive(t / "work/sub/messages.dat"), t / "work/sub/messages.dat");

  std::FILE* f = openFile(t / "WORK/sub/Control.Dat", "rb");
  ASSERT_NE(f, nullptr);
  // Zero-filled and larger than the four bytes read, so the text is terminated when made into a
  // string below.
  char buf[8] = {};
  EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 4u);
  std::fclose(f);
  EXPECT_EQ(std::string(buf), "data");
  EXPECT_EQ(openFile(t / "work/sub/none.dat", "rb"), nullptr);
  EXPECT_EQ(errno, ENOENT);
}

// Creating looks for an existing name in any case first. "control.dat" opened for writing
// truncates CONTROL.DAT and keeps its spelling, while NEW.TXT, which matches nothing, is created
// as new.txt.
TEST(Paths, WhatWeCreateIsLowerCaseAndReusesExistingNames) {
  TempDir t;
  writeFile(t / "CONTROL.DAT", "old");
  std::FILE* f = openFile(t / "control.dat", "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("new", f);
  std::fclose(f);
  f = openFile(t / "NEW.TXT", "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);

  EXPECT_TRUE(makeDirectory(t / "WORK$DIR"));
  // The name is already taken in its lower-case form, so a second creation reports false.
  EXPECT_FALSE(makeDirectory(t / "work$dir"));
  EXPECT_EQ(namesOnDisk(t.path()), (std::set<std::string>{"CONTROL.DAT", "new.txt", "work$dir"}));
  EXPECT_EQ(readFile(t / "CONTROL.DAT"), "new");

  EXPECT_TRUE(deleteFile(t / "New.Txt"));
  EXPECT_FALSE(deleteFile(t / "New.Txt"));
  EXPECT_TRUE(removeTree(t / "WORK$DIR"));
  EXPECT_EQ(namesOnDisk(t.path()), (std::set<std::string>{"CONTROL.DAT"}));
}

TEST(Paths, CurrentDirectoryFollowsChanges) {
  TempDir t;
  fs::create_directory(t / "Mail");
  // The current directory is reported with links resolved, so the expected path is made canonical
  // in case the temporary folder is reached through a link.
  const std::string real = fs::canonical(t.path());
  mstest::InDirectory in(t.path());
  EXPECT_EQ(currentDirectory(), real);
  EXPECT_TRUE(changeDirectory("MAIL"));
  EXPECT_EQ(currentDirectory(), real + "/Mail");
  EXPECT_FALSE(changeDirectory("nowhere"));
  EXPECT_EQ(currentDirectory(), real + "/Mail");
  EXPECT_TRUE(changeDirectory("/"));
  EXPECT_EQ(currentDirectory(), "/");
}

TEST(FaultSeam, NthCallOfAKindFailsOnce) {
  TempDir t;
  writeFile(t / "f", "x");
  // Arms one failure for the second Open call from here: the first succeeds, the second returns
  // null with errno set to ENOENT, and the third succeeds because the fault is spent.
  faultAfter(2, Fault::Open);
  std::FILE* first = openFile(t / "f", "rb");
  EXPECT_NE(first, nullptr);
  std::fclose(first);
  EXPECT_EQ(openFile(t / "f", "rb"), nullptr);
  EXPECT_EQ(errno, ENOENT);
  std::FILE* third = openFile(t / "f", "rb");
  EXPECT_NE(third, nullptr);
  std::fclose(third);

  faultAfter(1, Fault::MakeDirectory);
  EXPECT_FALSE(makeDirectory(t / "d"));
  EXPECT_TRUE(makeDirectory(t / "d"));
  faultAfter(1, Fault::ChangeDirectory);
  EXPECT_FALSE(changeDirectory(t / "d"));
  faultAfter(1, Fault::Run);
  EXPECT_EQ(runCommand("true", ""), -1);
  EXPECT_EQ(runCommand("true", ""), 0);

  faultAfter(1, Fault::Write);
  // faultNow() counts as a call of its kind: it uses up the fault and sets errno, here to ENOSPC,
  // for the caller to report.
  EXPECT_TRUE(faultNow(Fault::Write));
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_FALSE(faultNow(Fault::Write));

  // Kinds count apart, and 0 clears.
  faultAfter(1, Fault::Write);
  EXPECT_FALSE(faultNow(Fault::Open));
  faultAfter(0, Fault::Write);
  EXPECT_FALSE(faultNow(Fault::Write));
}

TEST(ToolFolder, BesideTheProgramUnlessNamed) {
  // The link names the running test binary, which is the program whose folder is meant.
  const std::string self = fs::read_symlink("/proc/self/exe");
  ::unsetenv("MAILSIFT_TOOLS");
  EXPECT_EQ(toolFolder(), fs::path(self).parent_path().string() + "/tools");
  ::setenv("MAILSIFT_TOOLS", "/opt/other", 1);
  EXPECT_EQ(toolFolder(), "/opt/other");
  ::unsetenv("MAILSIFT_TOOLS");
}

TEST(MillisecondsFromEnvironment, DigitsWithinRangeOrTheFallback) {
  // The whole text must be digits and fit an int. 2147483647 is the largest accepted; one more
  // gives the fallback 7, as do signs, spaces, units and empty text.
  const std::pair<const char*, int> cases[] = {
      {"0", 0},  {"40", 40},  {"2147483647", 2147483647},
      {"", 7},   {"soon", 7}, {"-5", 7}, {"+5", 7}, {" 5", 7}, {"5ms", 7}, {"2147483648", 7}};
  for (auto [text, want] : cases) {
    ::setenv("MAILSIFT_TEST_WAIT_MS", text, 1);
    EXPECT_EQ(millisecondsFromEnvironment("MAILSIFT_TEST_WAIT_MS", 7), want) << '"' << text << '"';
  }
  ::unsetenv("MAILSIFT_TEST_WAIT_MS");
  EXPECT_EQ(millisecondsFromEnvironment("MAILSIFT_TEST_WAIT_MS", 7), 7);
}

namespace {
// Written by a signal handler and read by the test, which is what volatile sig_atomic_t allows.
volatile sig_atomic_t resizesSeenFirst = 0;
}  // namespace

TEST(ResizeDescriptor, TurnsReadableOnAResizeAfterTheReplacedHandlerRan) {
  struct sigaction first {};
  first.sa_handler = [](int) { resizesSeenFirst = resizesSeenFirst + 1; };
  sigemptyset(&first.sa_mask);
  // This handler has to be in place before resizeDescriptor() is called: installed afterwards, it
  // would replace the host's own and the descriptor would never turn readable.
  ASSERT_EQ(::sigaction(SIGWINCH, &first, nullptr), 0);
  pollfd p{resizeDescriptor(), POLLIN, 0};
  ASSERT_GE(p.fd, 0);
  EXPECT_EQ(::poll(&p, 1, 0), 0);
  // raise() returns only after the handler has run, so the count can be checked at once. Two
  // signals must reach the older handler twice, and one clearResizes() must leave nothing to read.
  std::raise(SIGWINCH);
  std::raise(SIGWINCH);
  EXPECT_EQ(resizesSeenFirst, 2);
  EXPECT_EQ(::poll(&p, 1, 0), 1);
  clearResizes();
  EXPECT_EQ(::poll(&p, 1, 0), 0);
}

// EXPECT_EXIT runs its statement in a child process, so the hooks are not registered in the test
// program itself. exitProgram(3) starts the newest hook, whose exitProgram(5) carries on with the
// remaining hook and replaces the code, giving 5.
TEST(ProgramExit, HooksRunOnceInReverseThenTheCode) {
  EXPECT_EXIT(
      {
        atProgramExit([] { std::fputs("first\n", stderr); });
        atProgramExit([] {
          std::fputs("second\n", stderr);
          exitProgram(5);  // ending again from a hook runs no hook twice
        });
        exitProgram(3);
      },
      testing::ExitedWithCode(5), "^second\nfirst\n$");
  EXPECT_EXIT(exitProgram(46), testing::ExitedWithCode(46), "");
}

// Whatever stands at the folder's name is dealt with as itself: links are
// removed as links, and what they point to (`outside`) is never touched.
TEST(Folders, PreparedEmptyAndRemovedWithoutFollowingLinks) {
  using Plant = void (*)(const std::string& work, const std::string& outside);
  const struct Case {
    const char* what;
    Plant plant;
  } cases[] = {
      {"nothing", [](const std::string&, const std::string&) {}},
      {"a link to a folder", [](const std::string& w, const std::string& o) { fs::create_directory_symlink(o, w); }},
      {"a dangling link", [](const std::string& w, const std::string& o) { fs::create_symlink(o + "/none", w); }},
      {"a file", [](const std::string& w, const std::string&) { writeFile(w, "x"); }},
      {"a folder of links and folders",
       [](const std::string& w, const std::string& o) {
         // Clearing this tree has to recurse and to handle a hidden name, a fifo, which would
         // block a plain open for reading, and links at several depths.
         fs::create_directories(w + "/sub/deeper");
         writeFile(w + "/.hidden", "x");
         writeFile(w + "/sub/deeper/file", "x");
         ::mkfifo((w + "/fifo").c_str(), 0644);
         fs::create_directory_symlink(o, w + "/linked");
         fs::create_directory_symlink(o, w + "/sub/deeper/linked");
         fs::create_symlink(o + "/kept.txt", w + "/sub/kept.txt");
       }},
  };
  TempDir dir;
  const std::string outside = dir / "outside";
  fs::create_directories(outside + "/inner");
  writeFile(outside + "/kept.txt", "not ours");
  writeFile(outside + "/inner/kept.txt", "not ours");
  const std::string work = dir / "work$dir";
  for (const Case& c : cases) {
    // Each thing is planted twice, once for prepareEmptyFolder and once for removeTree. The empty
    // folder is removed in between, since creating a link fails while its name is taken.
    c.plant(work, outside);
    EXPECT_TRUE(prepareEmptyFolder(dir / "WORK$DIR")) << c.what;  // found without regard to case
    // symlink_status does not follow links, so a link to a folder left in place would fail here.
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(work))) << c.what;
    EXPECT_TRUE(namesOnDisk(work).empty()) << c.what;

    fs::remove(work);
    c.plant(work, outside);
    EXPECT_TRUE(removeTree(dir / "WORK$DIR")) << c.what;
    EXPECT_FALSE(fs::exists(fs::symlink_status(work))) << c.what;
    EXPECT_EQ(namesOnDisk(dir.path()), std::set<std::string>{"outside"}) << c.what;
    EXPECT_EQ(namesOnDisk(outside), (std::set<std::string>{"inner", "kept.txt"})) << c.what;
    EXPECT_EQ(readFile(outside + "/inner/kept.txt"), "not ours") << c.what;
  }
}

TEST(Folders, EnteredOnlyWhenNotALink) {
  TempDir dir;
  mstest::InDirectory in(dir.path());
  fs::create_directory(dir / "real");
  fs::create_directory_symlink(dir / "real", dir / "link");
  EXPECT_FALSE(enterPlainFolder(dir / "link"));
  // A trailing slash makes ordinary path lookup follow the link to its folder, so this spelling
  // needs its own refusal.
  EXPECT_FALSE(enterPlainFolder(dir / "link/"));
  EXPECT_EQ(currentDirectory(), dir.path());
  EXPECT_TRUE(enterPlainFolder(dir / "REAL"));
  EXPECT_EQ(currentDirectory(), dir / "real");
}
