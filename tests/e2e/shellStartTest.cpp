// The real program's start and end: main screen, settings file, exit codes.
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/screen/keys.h"
#include "platform/text/text.h"
#include "store/mailStore.h"
#include "tests/e2e/shellHarness.h"
#include "tests/support/storeOpener.h"

namespace {

using namespace shelltest;

TEST(ShellStart, FirstStartDrawsTheMainScreenCreatesTheSettingsAndEscEndsWithZero) {
  mstest::TempDir dir;
  auto p = start(dir.path());
  ASSERT_TRUE(mainScreenShown(*p)) << p->screenText();
  EXPECT_EQ(p->text(6, 8, 64), "This program imports messages in QWK packets into its own store.");
  std::string background;
  for (int r = 2; r <= 25; ++r) background += std::string(80, 'a') + "\n";
  EXPECT_EQ(p->attributes(2, 25, "a=70"), background);
  EXPECT_EQ(p->attr(4, 8), 0x70);

  p->sendKey(ms::KeyEsc);
  EXPECT_EQ(p->wait(), 0);
  EXPECT_TRUE(p->terminalRestored());

  // Only the settings file is opened at start, not the message file.
  for (const auto& [name, state] : snapshot(dir.path()))
    EXPECT_EQ(ms::text::upper(name).rfind("QWK4CFG", 0), 0u) << name;

  ms::store::MailStore store(dir.path() + "/", mstest::openOrCreate);
  const ms::store::Settings settings = store.settings();
  EXPECT_TRUE(settings.allConferences);
  EXPECT_EQ(settings.conferenceName, "MAILSIFT");
  EXPECT_EQ(settings.lastConference, 0);
  EXPECT_EQ(settings.displaySequence, 0);
  EXPECT_FALSE(settings.skipDuplicates);
  EXPECT_EQ(settings.unzipProgram, "PKUNZIP");
  EXPECT_EQ(settings.unzipParameters, "-o");
}

TEST(ShellStart, ExitFromTheMenuEndsWithZeroAndASecondStartKeepsTheSettings) {
  mstest::TempDir dir;
  ASSERT_EQ(firstRun(dir.path()), 0);
  const auto before = snapshot(dir.path());
  auto p = start(dir.path());
  ASSERT_TRUE(mainScreenShown(*p));
  p->sendText("x");
  EXPECT_EQ(p->wait(), 0);
  EXPECT_TRUE(p->terminalRestored());
  EXPECT_EQ(snapshot(dir.path()), before);
}

// What an import killed part way left in WORK$DIR goes at the next start;
// a link there goes as a link.
TEST(ShellStart, AStartRemovesWhatAKilledImportLeftInTheWorkFolder) {
  mstest::TempDir dir;
  ASSERT_EQ(firstRun(dir.path()), 0);
  std::filesystem::create_directories(dir / "WORK$DIR/sub");
  mstest::writeFile(dir / "WORK$DIR/MESSAGES.DAT", "left over");
  std::filesystem::create_directory(dir / "outside");
  mstest::writeFile(dir / "outside/kept.txt", "not ours");
  std::filesystem::create_directory_symlink(dir / "outside", dir / "WORK$DIR/sub/link");
  auto p = start(dir.path());
  ASSERT_TRUE(mainScreenShown(*p));
  p->sendKey(ms::KeyEsc);
  EXPECT_EQ(p->wait(), 0);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / "WORK$DIR")));
  EXPECT_EQ(mstest::readFile(dir / "outside/kept.txt"), "not ours");
}

TEST(ShellStart, WithoutATerminalItSaysSoAndEndsWithAnError) {
  mstest::TempDir dir;
  const std::string command = "cd '" + dir.path() + "' && '" MAILSIFT_BINARY "' </dev/null >/dev/null 2>err.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
  EXPECT_NE(mstest::readFile(dir / "err.txt").find("not a terminal"), std::string::npos);
  EXPECT_EQ(snapshot(dir.path()).size(), 1u) << "nothing but the captured message";
}

// Started in a folder that is gone (removed under the shell): it says so
// and ends with an error instead of working on paths it does not have.
TEST(ShellStart, InAFolderThatIsGoneItSaysSoAndEndsWithAnError) {
  mstest::TempDir dir;
  std::filesystem::create_directory(dir / "gone");
  mstest::PtyProgram p("/bin/sh", dir / "gone", {},
                       {"-c", std::string("rmdir \"$PWD\" && exec ") + MAILSIFT_BINARY});
  EXPECT_TRUE(p.waitForAnywhere("the current folder is gone")) << p.screenText();
  EXPECT_EQ(p.wait(), 1);
  EXPECT_TRUE(snapshot(dir.path()).empty());
}

}  // namespace
