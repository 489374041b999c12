// The bundled decompressor, run as the import runs it: a separate program in
// the directory that receives the files.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/support/packetBuilder.h"
#include "tests/support/tempDir.h"

namespace mstest {
namespace {

namespace fs = std::filesystem;

struct Result {
  // Stays -1 when no pipe could be made, a value that no exit status can have.
  int exitCode = -1;
  std::string errors;  // standard error
};

using Environment = std::vector<std::pair<std::string, std::string>>;

// Runs pkunzip with `args` in `dir`; `fileSizeLimit` > 0 makes writes past
// that many bytes fail as on a full disk; `env` is set for it.
Result runPkunzip(const std::string& dir, const std::vector<std::string>& args,
                  long fileSizeLimit = 0, const Environment& env = {}) {
  std::string program = std::string(MAILSIFT_TOOLS_DIR) + "/pkunzip";
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    // Standard output is thrown away; only standard error goes into the pipe and so into
    // Result::errors.
    dup2(null, 0);
    dup2(null, 1);
    dup2(pipeFds[1], 2);
    // Changing directory in the child leaves the test's own directory alone. Relative names in
    // args are therefore looked up in dir.
    if (chdir(dir.c_str()) != 0) _exit(126);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    if (fileSizeLimit > 0) {
      // Past the limit the kernel sends SIGXFSZ, which would kill the program; with it ignored,
      // the write fails with EFBIG instead. Both the ignored signal and the limit survive execv.
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv{program.data()};
    // execv wants pointers to writable characters and args is const, hence the copies. argv points
    // into them, so they must not change before the call. No shell is involved, and each string
    // arrives as one argument.
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only if execv failed. _exit skips the exit handlers and buffered output that the
    // child inherited from the test program.
    _exit(127);
  }
  // With the parent's write end still open, the read loop below would never see the end of the
  // output.
  close(pipeFds[1]);
  Result r;
  char buffer[4096];
  // Reading to the end comes before waitpid: a child that writes more than the pipe holds would
  // otherwise block and never exit.
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) r.errors.append(buffer, n);
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A signal shows as 128 plus its number, so SIGSEGV (11) gives 139, which expectCleanFailure
  // rejects.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

std::set<std::string> entries(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename());
  return names;
}

// The first and third message keep the default conference and the second goes to 4017, so both
// conferences have something in their index.
TestPacket samplePacket() {
  TestPacket p;
  p.conferences = {{0, "MAIN", true}, {4017, "LOCAL", true}};
  TestMessage m;
  m.text = "First line\nSecond line";
  TestMessage n = m;
  n.conference = 4017;
  p.messages = {m, n, m};
  return p;
}

// Compares in both directions: each file of the packet must be there with its exact contents, and
// nothing else may be, except the archive itself, which the tests put in the same directory.
void expectPacketUnpacked(const TestPacket& p, const std::string& dir) {
  std::set<std::string> expected;
  for (const auto& [name, contents] : packetFiles(p)) {
    expected.insert(name);
    EXPECT_EQ(readFile(dir + "/" + name), contents) << name;
  }
  std::set<std::string> found = entries(dir);
  found.erase("packet.qwk");
  EXPECT_EQ(found, expected);
}

TEST(Pkunzip, UnpacksAPacketAndOverwritesOldFiles) {
  TestPacket p = samplePacket();
  // With -o, with no option and with the extra "-x junk" the result must be the same, and nothing
  // may appear on standard error. The archive is the last argument each time.
  for (const std::vector<std::string>& options : {std::vector<std::string>{"-o"},
                                                  std::vector<std::string>{},
                                                  std::vector<std::string>{"-o", "-x", "junk"}}) {
    TempDir dir;
    writePacketZip(p, dir / "packet.qwk");
    writeFile(dir / "CONTROL.DAT", "stale control file from the last packet, longer");
    std::vector<std::string> args = options;
    args.push_back(dir / "packet.qwk");
    Result r = runPkunzip(dir.path(), args);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.errors, "");
    expectPacketUnpacked(p, dir.path());
  }
}

TEST(Pkunzip, UnpacksOtherArchiveFormats) {
  TestPacket p = samplePacket();
  std::vector<ArchiveMember> members;
  for (const auto& [name, contents] : packetFiles(p)) members.push_back({name, contents, "", false});
  for (ArchiveFormat format : {ArchiveFormat::SevenZip, ArchiveFormat::TarGz}) {
    TempDir dir;
    // Both archives get the same name, so the format has to be told from the contents.
    writeArchive(dir / "packet.qwk", format, members);
    Result r = runPkunzip(dir.path(), {"-o", dir / "packet.qwk"});
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    expectPacketUnpacked(p, dir.path());
  }
}

TEST(Pkunzip, WritesOnlyPlainFilesIntoTheCurrentDirectory) {
  for (ArchiveFormat format : {ArchiveFormat::Zip, ArchiveFormat::TarGz}) {
    TempDir root;
    fs::create_directories(root / "work/deep");
    fs::create_directory(root / "outside");
    // Two levels down, so that ../x would land in work and ../../outside/x2 in outside, both
    // within root, where the checks below would find them.
    std::string work = root / "work/deep";
    // The third field is a link target, and true in the fourth makes it a hard link. Files are
    // expected under the last part of their path, with a backslash counting as a separator too, so
    // dos\w.dat becomes w.dat. The last part of sub/.. is no file name, so that member is left
    // out, as the links are.
    std::vector<ArchiveMember> members = {
        {"../x", "X", "", false},
        {"../../outside/x2", "X2", "", false},
        {root / "outside/y", "Y", "", false},
        {"sub/dir/z.dat", "Z", "", false},
        {"dos\\w.dat", "W", "", false},
        {"evil", "", root / "outside", false},
        {"sub/..", "dots", "", false},
        {"CONTROL.DAT", "C", "", false},
    };
    if (format == ArchiveFormat::TarGz)  // zip has no hard links
      members.push_back({"linked", "", "/etc/hostname", true});
    writeArchive(root / "packet.qwk", format, members);
    Result r = runPkunzip(work, {"-o", root / "packet.qwk"});
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(entries(work), (std::set<std::string>{"x", "x2", "y", "z.dat", "w.dat",
                                                    "CONTROL.DAT"}));
    EXPECT_EQ(readFile(work + "/y"), "Y");
    EXPECT_EQ(readFile(work + "/z.dat"), "Z");
    EXPECT_TRUE(entries(root / "outside").empty());
    EXPECT_EQ(entries(root / "work"), std::set<std::string>{"deep"});
    // Leaving members out does not make the run fail, but a link that was left out must be named
    // in the messages.
    EXPECT_NE(r.errors.find("evil"), std::string::npos) << r.errors;
    if (format == ArchiveFormat::TarGz) {
      EXPECT_NE(r.errors.find("linked"), std::string::npos) << r.errors;
    }
  }
}

TEST(Pkunzip, ArchivePathIsOneArgumentWhateverItHolds) {
  TestPacket p = samplePacket();
  // Through a shell, the first name would run "touch pwned.qwk"; -x.qwk and -o look like options.
  for (const char* name : {"a;touch pwned.qwk", "-x.qwk", "it's a \"packet\" $(id).qwk", "-o"}) {
    TempDir root;
    fs::create_directory(root / "work");
    writePacketZip(p, root / name);
    Result r = runPkunzip(root / "work", {"-o", root / name});
    EXPECT_EQ(r.exitCode, 0) << name << ": " << r.errors;
    EXPECT_EQ(readFile(root / "work/CONTROL.DAT"), controlText(p)) << name;
    EXPECT_FALSE(fs::exists(root / "work/pwned.qwk"));
    // Relative to the current directory too, as the last argument.
    fs::copy_file(root / name, root / (std::string("work/") + name));
    // The name is the only argument here, so even -o must be taken as the archive.
    r = runPkunzip(root / "work", {name});
    EXPECT_EQ(r.exitCode, 0) << name << ": " << r.errors;
  }
}

// A failure as the import needs it: an exit code of the tool's own (not a
// signal's), every line of its output a "pkunzip:" message, and of what it
// wrote nothing left; `kept` are the files that were there before.
void expectCleanFailure(const Result& r, const std::string& dir, const std::set<std::string>& kept,
                        const std::string& what) {
  // Above 0 also rules out the -1 of a run that never started. The 126 and 127 of runPkunzip's
  // child are within the range, but come without output and fail the check for a message.
  EXPECT_GT(r.exitCode, 0) << what;
  EXPECT_LT(r.exitCode, 128) << what;
  EXPECT_FALSE(r.errors.empty()) << what;
  for (size_t at = 0; at < r.errors.size(); at = r.errors.find('\n', at) + 1)
    EXPECT_EQ(r.errors.compare(at, 9, "pkunzip: "), 0) << what << ": " << r.errors;
  EXPECT_EQ(entries(dir), kept) << what << ": " << r.errors;
}

TEST(Pkunzip, FailsWithAMessageAndLeavesNothingWhenTheArchiveIsUnusable) {
  TempDir root;
  TestPacket p = samplePacket();
  p.messages[0].text = std::string(5000, 'x');
  writePacketZip(p, root / "good.qwk");
  const std::string zip = readFile(root / "good.qwk");
  std::string flipped = zip;
  // find gives the first occurrence, which is in the member's local header and not in the central
  // directory at the end; 60 bytes on is past the 12-byte name. XOR with a nonzero value is sure
  // to change the byte.
  flipped[zip.find("MESSAGES.DAT") + 60] ^= 0x55;  // in its compressed data
  writeFile(root / "flipped.qwk", flipped);
  // An empty stored member and then nothing: libarchive fails the next
  // header without a reason.
  writeFile(root / "noreason.qwk", std::string("PK\3\4\x14\0\0\0\0\0\0\0\x21\0", 14) +
                                       std::string(12, '\0') + std::string("\1\0\0\0a", 5));
  writeFile(root / "text.qwk", "this is not an archive\n");
  writeFile(root / "empty.qwk", "");
  fs::create_directory(root / "dir.qwk");
  fs::create_directory(root / "work");
  writeFile(root / "work/unrelated.txt", "stays");
  std::vector<std::string> names = {"missing.qwk", "flipped.qwk", "noreason.qwk", "text.qwk", "empty.qwk", "dir.qwk"};
  // Cut anywhere before the central directory (without which every member
  // is still whole): in a header, in a member's data, between members.
  for (size_t size = 0; size < zip.find("PK\1\2"); size += 7) {
    names.push_back("cut" + std::to_string(size) + ".qwk");
    writeFile(root / names.back(), zip.substr(0, size));
  }
  for (const std::string& name : names) {
    Result r = runPkunzip(root / "work", {"-o", root / name});
    expectCleanFailure(r, root / "work", {"unrelated.txt"}, name);
    EXPECT_NE(r.errors.find(root / name), std::string::npos) << r.errors;
  }
  Result r = runPkunzip(root / "work", {});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.errors.find("usage"), std::string::npos);
}

// A packet that unpacks to far more than it holds, within limits set by an
// option or the environment; the option wins over the environment.
TEST(Pkunzip, StopsAtTheSizeAndDiskLimitsAndRemovesWhatItWrote) {
  TestPacket p = samplePacket();
  p.messages[0].text = std::string(1 << 20, 'x');
  const std::string huge = std::to_string(1ULL << 62);
  struct Case {
    std::vector<std::string> options;
    Environment env;
    int exitCode;
    std::string message;  // "" for none
  };
  // Exit code 3 means a limit was reached, 2 that its value could not be read. MESSAGES.DAT holds
  // over 1 MiB (1048576 bytes), so 100000 stops it and 2000000 lets it through. The huge margin is
  // 2^62, about 4.61 * 10^18 bytes, shown as 4.7 EB because the need is rounded up.
  const Case cases[] = {
      {{"--max-bytes=100000"}, {}, 3, "packet.qwk: unpacking stopped: more than 100000 bytes"},
      {{}, {{"MAILSIFT_UNPACK_LIMIT", "100000"}}, 3, "unpacking stopped: more than 100000 bytes"},
      {{"--max-bytes=2000000"}, {{"MAILSIFT_UNPACK_LIMIT", "100000"}}, 0, ""},
      {{}, {{"MAILSIFT_UNPACK_MARGIN", huge}}, 3, "packet.qwk: unpacking stopped: needs 4.7 EB, "},
      {{"--min-free=" + huge}, {}, 3, "unpacking stopped: needs 4.7 EB, "},
      {{"--min-free=0"}, {{"MAILSIFT_UNPACK_MARGIN", huge}}, 0, ""},
      {{"--max-bytes=12k"}, {}, 2, "pkunzip: --max-bytes=12k: not a number of bytes"},
      {{}, {{"MAILSIFT_UNPACK_MARGIN", "-1"}}, 2, "pkunzip: MAILSIFT_UNPACK_MARGIN: not a number of bytes"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writePacketZip(p, dir / "packet.qwk");
    // The archive itself must be smaller than the limit, or the cases would not show that it is
    // the unpacked bytes that count.
    ASSERT_LT(fs::file_size(dir / "packet.qwk"), 100000u);
    writeFile(dir / "CONTROL.DAT", "stale control file from the last packet");
    std::vector<std::string> args = c.options;
    args.push_back("packet.qwk");
    Result r = runPkunzip(dir.path(), args, 0, c.env);
    const std::string what = c.options.empty() ? c.env.front().first : c.options.front();
    if (c.exitCode == 0) {
      EXPECT_EQ(r.exitCode, 0) << what << ": " << r.errors;
      expectPacketUnpacked(p, dir.path());
      continue;
    }
    EXPECT_EQ(r.exitCode, c.exitCode) << what;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << what << ": " << r.errors;
    // The stale file was written over, so it goes too; a usage error writes nothing.
    std::set<std::string> kept{"packet.qwk"};
    if (c.exitCode == 2) kept.insert("CONTROL.DAT");
    expectCleanFailure(r, dir.path(), kept, what);
  }
}

TEST(Pkunzip, FailsWhenAFileCannotBeWritten) {
  TestPacket p = samplePacket();
  p.messages[0].text = std::string(5000, 'x');
  struct Case {
    const char* what;
    // Runs once the archive is in the directory and before its names are recorded, so whatever it
    // puts there must still be there after the failure.
    void (*prepare)(const TempDir&);
    long fileSizeLimit;
    const char* archive = "packet.qwk";
  };
  // MESSAGES.DAT is the member that can't be written in each case; its 5000 characters of text
  // alone exceed the limit of 1000. Opening a FIFO for writing normally blocks until somebody
  // reads it, so that case could hang instead of failing. In the last one the archive being read
  // bears the name of its own member.
  const Case cases[] = {
      {"disk full", [](const TempDir&) {}, 1000},
      {"a directory in the way", [](const TempDir& d) { fs::create_directory(d / "MESSAGES.DAT"); }, 0},
      {"a planted symlink",
       [](const TempDir& d) {
         writeFile(d / "target", "keep");
         fs::create_symlink(d / "target", d / "MESSAGES.DAT");
       },
       0},
      {"a FIFO in the way", [](const TempDir& d) { mkfifo((d / "MESSAGES.DAT").c_str(), 0644); }, 0},
      {"the archive itself",
       [](const TempDir& d) { fs::copy_file(d / "packet.qwk", d / "MESSAGES.DAT"); }, 0,
       "MESSAGES.DAT"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    writePacketZip(p, dir / "packet.qwk");
    c.prepare(dir);
    const std::set<std::string> before = entries(dir.path());
    Result r = runPkunzip(dir.path(), {"-o", c.archive}, c.fileSizeLimit);
    EXPECT_EQ(r.exitCode, 1) << c.what << ": " << r.errors;
    expectCleanFailure(r, dir.path(), before, c.what);
    EXPECT_NE(r.errors.find("MESSAGES.DAT"), std::string::npos) << c.what << ": " << r.errors;
    // Only the symlink case makes this file; a write through the link would have changed it.
    if (fs::exists(dir / "target")) {
      EXPECT_EQ(readFile(dir / "target"), "keep");
    }
  }
  if (geteuid() != 0) {  // the superuser writes into read-only directories
    TempDir dir;
    writePacketZip(p, dir / "packet.qwk");
    fs::create_directory(dir / "ro");
    fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(runPkunzip(dir / "ro", {dir / "packet.qwk"}).exitCode, 1);
  }
}

}  // namespace
}  // namespace mstest
