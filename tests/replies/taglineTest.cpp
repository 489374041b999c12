// The tagline under a new message: as the setting says, from the file's
// lines, in the "... " form.
#include <gtest/gtest.h>

#include <fstream>

#include "replies/replies.h"
#include "store/taglines.h"
#include "tests/support/storeOpener.h"
#include "tests/support/tempDir.h"

namespace {

TEST(Taglines, OneOfTheFileGoesUnderTheTextWhenTheSettingSaysSo) {
  mstest::TempDir dir;
  ms::store::MailStore store(dir.path() + "/", mstest::openOrCreate);
  // Picks index 2 only when offered exactly three lines. Any other count gives 99, an index past
  // the end, so a blank line counted as a tagline would not pass unnoticed.
  auto third = [](size_t n) { return n == 3 ? size_t{2} : size_t{99}; };
  ms::store::Settings s = store.settings();
  s.taglines = ms::store::Settings::Taglines::Random;
  ASSERT_TRUE(store.saveSettings(s));
  // No file yet: nothing to add.
  EXPECT_EQ(ms::replies::withTagline(store, "Hello", third), "Hello");

  // The line of two spaces is dropped and the carriage return after Two is stripped, which leaves
  // three entries. The 90-character line is read whole; it is cut only when it goes under a
  // message.
  std::ofstream(dir / "taglines.txt") << "One\n  \nTwo\r\n" << std::string(90, 'x') << "\n";
  EXPECT_EQ(ms::store::readTaglines(store), (std::vector<std::string>{"One", "Two", std::string(90, 'x')}));
  EXPECT_EQ(ms::replies::withTagline(store, "Hello", [](size_t) { return size_t{1}; }), "Hello\n\n... Two");
  // An empty message gets the tagline alone, without the blank line that separates it from text.
  EXPECT_EQ(ms::replies::withTagline(store, "", [](size_t) { return size_t{0}; }), "... One");
  // Cut to the width of the editor.
  EXPECT_EQ(ms::replies::withTagline(store, "Hi", third), "Hi\n\n... " + std::string(72, 'x'));

  // The file still holds its three lines, so the setting alone keeps the text unchanged here.
  s.taglines = ms::store::Settings::Taglines::Off;
  ASSERT_TRUE(store.saveSettings(s));
  EXPECT_EQ(ms::replies::withTagline(store, "Hello", third), "Hello");
}

TEST(Taglines, TheFileIsWrittenAsEditedAndKeepsBlanksOffItsEnd) {
  mstest::TempDir dir;
  ms::store::MailStore store(dir.path() + "/", mstest::openOrCreate);
  EXPECT_EQ(ms::store::taglineText(store), "");
  ASSERT_TRUE(ms::store::writeTaglineText(store, "A\nB\n\n  "));
  EXPECT_EQ(mstest::readFile(dir / "taglines.txt"), "A\nB\n");
  EXPECT_EQ(ms::store::taglineText(store), "A\nB\n");
}

}  // namespace
