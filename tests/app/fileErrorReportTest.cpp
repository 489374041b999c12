// The report of an unexpected file error, as the stop window shows it.
#include "dialogs/dialogs.h"
#include "tests/app/appHarness.h"

namespace {

using apptest::AppTest;

// The screen rows, trimmed, that are not blank or frame.
std::vector<std::string> reportLines(const ms::Grid& g) {
  std::vector<std::string> out;
  for (int r = 1; r <= g.rows(); ++r) {
    std::string row = g.rowText(r);
    size_t a = row.find_first_not_of(" \xBA\xCD\xC9\xBB\xC8\xBC");
    if (a == std::string::npos) continue;
    size_t b = row.find_last_not_of(" \xBA\xCD\xC9\xBB\xC8\xBC");
    out.push_back(row.substr(a, b - a + 1));
  }
  return out;
}

TEST_F(AppTest, ReportNamesCauseFileAndError) {
  struct Case {
    const char* file;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"qwk4cfg", {"Cause: qwk4cfg File could not be opened", "File : qwk4cfg", "Error: 5 - Access Denied"}},
      {"", {"Cause: qwk4cfg File could not be opened", "Error: 5 - Access Denied"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    term->waits.clear();
    term->keys({ms::KeyEnter});
    ms::dialogs::showFileError("qwk4cfg File could not be opened", 5, "Access Denied", c.file);
    ASSERT_EQ(term->waits.size(), 1u);
    auto shown = reportLines(term->waits[0]);
    ASSERT_GE(shown.size(), c.shown.size());
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + static_cast<long>(c.shown.size())), c.shown);
  }
}

TEST_F(AppTest, ALongCauseAndFileNameAreShownWhole) {
  const std::string file = "/home/caller/mail/" + std::string(90, 'f') + "/qwk4cfg";
  term->keys({ms::KeyEnter});
  ms::dialogs::showFileError(std::string(150, 'c'), 5, "Access Denied", file);
  auto shown = reportLines(term->waits.at(0));
  // The stop window wraps each long line over rows of its own.
  ASSERT_GE(shown.size(), 6u);
  EXPECT_EQ(shown[0] + shown[1] + shown[2], "Cause: " + std::string(150, 'c'));
  EXPECT_EQ(shown[3] + shown[4], "File : " + file);
  EXPECT_EQ(shown[5], "Error: 5 - Access Denied");
}

}  // namespace
