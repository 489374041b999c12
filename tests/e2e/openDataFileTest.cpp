// Opening a data file under real conditions: creation refused, keys
// damaged, a database of another program, a file that is no database, and
// a second program in the same directory.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <sstream>

#include "platform/records/fileError.h"
#include "platform/records/recordFile.h"
#include "platform/screen/keys.h"
#include "store/records.h"
#include "tests/e2e/shellHarness.h"

namespace {

using namespace shelltest;

std::string settingsPath(const mstest::TempDir& dir) { return ms::RecordFile::pathFor(dir / "qwk4cfg"); }

const std::string ListIndexes = "select name from sqlite_master where type = 'index' and sql is not null order by name";

std::vector<std::string> lines(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);)
    if (!l.empty()) out.push_back(l);
  return out;
}

TEST(OpenDataFile, RefusedCreationIsNoticedThenTheProgramEndsWithTheReopenError) {
  mstest::TempDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  // Permissions don't bind root, so as root the program runs as nobody.
  std::unique_ptr<mstest::PtyProgram> p;
  if (::geteuid() == 0)
    p = std::make_unique<mstest::PtyProgram>(
        "/usr/bin/setpriv", dir.path(), std::vector<std::string>{},
        std::vector<std::string>{"--reuid=65534", "--regid=65534", "--clear-groups", MAILSIFT_BINARY});
  else
    p = start(dir.path());
  ASSERT_TRUE(p->waitForAnywhere("The creation of qwk4cfg")) << p->screenText();
  EXPECT_TRUE(p->waitForAnywhere("failed.  The error received was:"));
  // The line below: the creation was refused, in the file layer's words.
  std::smatch m;
  const std::string screen = p->screenText();
  ASSERT_TRUE(std::regex_search(screen, m, std::regex("was:[^\n]*\n[^0-9\n]*([0-9]+) - ([A-Za-z ]*[a-z])")))
      << screen;
  EXPECT_EQ(std::stoi(m[1]), ms::ErrAccessDenied);
  EXPECT_EQ(m[2].str(), ms::errorTextFor(std::stoi(m[1])));
  p->sendKey(ms::KeyEnter);
  EXPECT_EQ(p->wait(), 2);
  EXPECT_TRUE(p->terminalRestored());
  EXPECT_TRUE(snapshot(dir.path()).empty());
  ::chmod(dir.path().c_str(), 0700);
}

TEST(OpenDataFile, DamagedKeysAreNoticedRebuiltAndTheProgramGoesOn) {
  mstest::TempDir dir;
  ASSERT_EQ(firstRun(dir.path()), 0);
  const std::string db = settingsPath(dir);
  const auto indexes = lines(sqlite(db, ListIndexes));
  ASSERT_FALSE(indexes.empty());
  sqlite(db, "drop index \"" + indexes[0] + "\"");

  auto p = start(dir.path());
  ASSERT_TRUE(p->waitForAnywhere("qwk4cfg Key file is invalid")) << p->screenText();
  EXPECT_TRUE(p->waitForAnywhere("Press OK to rebuild keyfile"));
  // The middle line is blank.
  const auto rows = lines(p->screenText());
  auto first = std::find_if(rows.begin(), rows.end(),
                            [](const std::string& r) { return r.find("Key file is invalid") != std::string::npos; });
  ASSERT_TRUE(first != rows.end() && first + 2 < rows.end());
  EXPECT_NE(first[2].find("Press OK to rebuild keyfile"), std::string::npos);
  EXPECT_EQ(first[1].find_first_not_of(" \u2588"), std::string::npos) << first[1];
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(mainScreenShown(*p)) << p->screenText();
  // The main screen stood behind the notice: the rebuild may still hold the
  // file a moment after Enter.
  EXPECT_TRUE(p->waitFor([&] { return lines(sqlite(db, ListIndexes)) == indexes; }))
      << sqlite(db, ListIndexes);
  p->sendKey(ms::KeyEsc);
  EXPECT_EQ(p->wait(), 0);
}

TEST(OpenDataFile, KeysThatCannotBeRebuiltWhileAnotherProgramReadsEndTheProgramWith46) {
  mstest::TempDir dir;
  ASSERT_EQ(firstRun(dir.path()), 0);
  // This test is the other program: it reads the file, so the rebuild,
  // which needs the file to itself, is refused.
  ms::store::CfgRecord cfg{};
  const std::string name = dir / "qwk4cfg";
  ms::RecordFile reader(ms::store::cfgDecl(), &cfg, nullptr, name.c_str());
  reader.open(ms::ReadOnlyDenyNone);
  ASSERT_EQ(ms::errorCode(), 0) << ms::errorText();
  const auto indexes = lines(sqlite(settingsPath(dir), ListIndexes));
  ASSERT_FALSE(indexes.empty());
  sqlite(settingsPath(dir), "drop index \"" + indexes[0] + "\"");

  auto p = start(dir.path());
  ASSERT_TRUE(p->waitForAnywhere("qwk4cfg Key file is invalid")) << p->screenText();
  p->sendKey(ms::KeyEnter);
  ASSERT_TRUE(p->waitForAnywhere("qwk4cfg The file cannot be repaired")) << p->screenText();
  EXPECT_TRUE(p->waitForAnywhere("while another program has it open"));
  EXPECT_TRUE(p->waitForAnywhere("Press OK to end the program"));
  p->sendKey(ms::KeyEnter);
  EXPECT_EQ(p->wait(), 46);
  reader.close();
}

TEST(OpenDataFile, ADatabaseOfAnotherLayoutEndsTheProgramWith47) {
  mstest::TempDir dir;
  sqlite(dir / "qwk4cfg.db", "create table letters(id integer primary key, body text)");
  const auto before = snapshot(dir.path());

  auto p = start(dir.path());
  ASSERT_TRUE(p->waitForAnywhere("Error accessing: qwk4cfg")) << p->screenText();
  EXPECT_TRUE(p->waitForAnywhere("Code: 47 Invalid Record Declaration"));
  EXPECT_TRUE(p->waitForAnywhere("Press OK to end the program"));
  p->sendKey(ms::KeyEnter);
  EXPECT_EQ(p->wait(), 47);
  EXPECT_TRUE(p->terminalRestored());
  EXPECT_EQ(snapshot(dir.path()), before);
}

TEST(OpenDataFile, AFileThatIsNoDatabaseIsReportedLeftAsItWasAndEndsTheProgramWith36) {
  mstest::TempDir dir;
  std::string letter;
  for (int i = 0; i < 100; ++i) letter += "Dear reader, this is not a database at all.\n";
  mstest::writeFile(dir / "qwk4cfg.db", letter);
  const auto before = snapshot(dir.path());

  auto p = start(dir.path());
  ASSERT_TRUE(p->waitForAnywhere("Cause: qwk4cfg File could not be opened")) << p->screenText();
  EXPECT_TRUE(p->waitForAnywhere("Error: 36 - Invalid Data File")) << p->screenText();
  p->sendKey(ms::KeyEnter);
  EXPECT_EQ(p->wait(), 36);
  EXPECT_TRUE(p->terminalRestored());
  EXPECT_EQ(snapshot(dir.path()), before);
}

// A file first opened deep in a screen ends the program from there just
// as the settings file does at the start.
TEST(OpenDataFile, AFileThatIsNoDatabaseMetOnTheRepliesScreenEndsTheProgramWith36) {
  mstest::TempDir dir;
  ASSERT_EQ(firstRun(dir.path()), 0);
  mstest::writeFile(dir / "qwk4rep.db", std::string(4096, 'x'));

  auto p = start(dir.path());
  ASSERT_TRUE(mainScreenShown(*p));
  p->sendKey('p');
  ASSERT_TRUE(p->waitForAnywhere("Cause: qwk4rep File could not be opened")) << p->screenText();
  EXPECT_TRUE(p->waitForAnywhere("Error: 36 - Invalid Data File"));
  p->sendKey(ms::KeyEnter);
  EXPECT_EQ(p->wait(), 36);
  EXPECT_TRUE(p->terminalRestored());
}

// The first program holds the settings file while it runs: the second
// says so plainly, in a notice box, and leaves with 5 touching nothing.
TEST(OpenDataFile, ASecondProgramInTheSameDirectorySaysTheFolderIsInUseChangesNothingAndEndsWith5) {
  mstest::TempDir dir;
  auto first = start(dir.path());
  ASSERT_TRUE(mainScreenShown(*first));
  const auto before = snapshot(dir.path());

  auto second = start(dir.path());
  ASSERT_TRUE(second->waitForAnywhere("Another Mailsift is using this folder.")) << second->screenText();
  EXPECT_TRUE(second->waitForAnywhere("End that one, or start in another folder."));
  EXPECT_TRUE(second->waitForAnywhere("Press OK to end the program"));
  const std::string screen = second->screenText();
  EXPECT_EQ(screen.find("Access Denied"), std::string::npos) << screen;
  // Drawn as every notice is: black on light grey.
  int noticeAttr = -1;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 60; ++c)
      if (second->text(r, c, 16) == "Another Mailsift") noticeAttr = second->attr(r, c);
  EXPECT_EQ(noticeAttr, 0x70);
  second->sendKey(ms::KeyEnter);
  EXPECT_EQ(second->wait(), ms::ErrAccessDenied);
  EXPECT_TRUE(second->terminalRestored());
  EXPECT_EQ(snapshot(dir.path()), before);

  // The first goes on as before.
  first->sendKey(ms::KeyEsc);
  EXPECT_EQ(first->wait(), 0);
}

}  // namespace
