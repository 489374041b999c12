// Print: the text file a message becomes, in either character set, and
// the folder it goes into.
#include <gtest/gtest.h>

#include <filesystem>

#include "reading/printing.h"
#include "tests/support/tempDir.h"

namespace {

ms::reading::Printed sample() {
  ms::store::Message m;
  m.year = 2026, m.month = 12, m.day = 5;
  // Hundredths of a second since midnight, plus one: 32820 seconds give 3282001, printed as 09:07.
  m.time = (9 * 3600L + 7 * 60L) * 100 + 1;
  m.from = "Jane Doe";
  m.to = "All";
  m.subject = "Caf\x82 notes";
  m.text = "\x1b[1;33mYellow\x1b[0m\tafter a tab\n" + std::string(70, 'w') + " wrapped here\n\nlast";
  return {"LOCAL CHAT", m};
}

TEST(Print, HeaderLinesAndTextAsShownInEitherCharacterSet) {
  const std::string body = "Date: 261205 09:07   From: Jane Doe\n";
  const std::string utf8 = ms::reading::printedText(sample(), false);
  // The colour sequences go, while the tab and the empty line stay. The 70 w's and " wrapped" make
  // 78 columns, more than the 76 of the dashed rule, so the line breaks at the space, which is
  // dropped. An extra empty line ends the message.
  EXPECT_EQ(utf8, "Conference: LOCAL CHAT\n" + body + "Subject: Caf\xC3\xA9 notes\nTo: All\n" + std::string(76, '-') +
                      "\nYellow\tafter a tab\n" + std::string(70, 'w') + "\nwrapped here\n\nlast\n\n");
  const std::string cp437 = ms::reading::printedText(sample(), true);
  // Byte 82 is the accented e in CP437 and must stay a single byte; C3 would be the lead byte of
  // its UTF-8 form.
  EXPECT_NE(cp437.find("Subject: Caf\x82 notes\n"), std::string::npos) << cp437;
  EXPECT_EQ(cp437.find("\xC3"), std::string::npos);
}

TEST(Print, AppendsToTheFileInTheFolderAndSaysWhyNot) {
  mstest::TempDir dir;
  ms::store::Settings settings;
  EXPECT_EQ(ms::reading::printMessages(settings, {sample()}), "Set the print folder on the Settings screen first.");
  settings.printFolder = dir / "missing";
  EXPECT_EQ(ms::reading::printMessages(settings, {sample()}), dir / "missing/printed.txt: No such file or directory");
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));

  settings.printFolder = dir.path();
  const std::string one = ms::reading::printedText(sample(), false);
  // An empty result means success; otherwise the returned text is the reason.
  EXPECT_EQ(ms::reading::printMessages(settings, {sample()}), "");
  EXPECT_EQ(ms::reading::printMessages(settings, {sample(), sample()}), "");
  EXPECT_EQ(mstest::readFile(dir / "printed.txt"), one + one + one);
  // Counted before the folders below are made, while printed.txt is the only entry.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  // A link of that name is not followed out of the folder.
  std::filesystem::create_directory(dir / "elsewhere");
  std::filesystem::create_directory(dir / "linked");
  // The target does not exist, so writing through the link would create it; the last check looks
  // for that.
  std::filesystem::create_symlink(dir / "elsewhere/target.txt", dir / "linked/printed.txt");
  settings.printFolder = dir / "linked";
  EXPECT_EQ(ms::reading::printMessages(settings, {sample()}),
            dir / "linked/printed.txt is a link, not a file of the folder.");
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere/target.txt"));
}

}  // namespace
