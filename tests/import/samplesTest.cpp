// Real packets written by other programs import, or are reported, as the
// rules for reading a packet say.
#include <filesystem>

#include "tests/import/importHarness.h"

namespace importtest {
namespace {

struct Sample {
  const char* file;
  bool formatError5;  // the control file ends inside the conference list
  int processed;
  int imported;
};

class SampleTest : public ImportTest, public ::testing::WithParamInterface<Sample> {};

TEST_P(SampleTest, ImportsAsTheRulesSay) {
  const Sample& s = GetParam();
  const std::string samples = MAILSIFT_SAMPLES_DIR;
  if (!std::filesystem::exists(samples)) GTEST_SKIP() << "samples folder absent";
  runImport({samples + "/" + s.file});
  std::vector<Notice> expected;
  if (s.formatError5)
    expected.push_back({(WorkDir + "/CONTROL.DAT").substr(0, 45), "has invalid record format 5",
                        "QWK file will not be processed"});
  expected.push_back({std::to_string(s.processed) + " QWK files",
                      std::to_string(s.imported) + " messages were imported", ""});
  EXPECT_EQ(notices(), expected);
  if (s.imported > 0) {
    EXPECT_EQ(messages(CurConfNum).size(), size_t(s.imported));
  }
  EXPECT_FALSE(workDirExists());
}

INSTANTIATE_TEST_SUITE_P(
    Packets, SampleTest,
    ::testing::Values(Sample{"PCBOARD.QWK", false, 1, 1}, Sample{"VISION3.QWK", false, 1, 2},
                      Sample{"TESTBBS.QWK", false, 1, 1},
                      // A name-only conference list: the name is read as the
                      // number (0), the welcome file's name as the name.
                      Sample{"ANSI_DEMO.QWK", false, 1, 1},
                      // The same list with nothing after it.
                      Sample{"DEMO1.QWK", true, 0, 0}),
    [](const auto& info) { return std::string(info.param.file).substr(0, std::string(info.param.file).find('.')); });

// Malformed on purpose: the first pair imports, the second has no number
// line, which ends the run with the packet not processed.
TEST_F(ImportTest, SampleWithABrokenConferenceList) {
  const std::string samples = MAILSIFT_SAMPLES_DIR;
  if (!std::filesystem::exists(samples)) GTEST_SKIP() << "samples folder absent";
  runImport({samples + "/MULTICNF.QWK"});
  EXPECT_EQ(notices(), (std::vector<Notice>{{(WorkDir + "/CONTROL.DAT").substr(0, 45),
                                             "has invalid record format 4", "QWK file will not be processed"},
                                            {"0 QWK files", "1 messages were imported", ""}}));
  ASSERT_EQ(messages(1).size(), 1u);
  EXPECT_EQ(messages(1)[0].lines.at(0), "Welcome to MULTICNF.QWK");
}

TEST_F(ImportTest, SampleLastLineWithoutALineEnd) {
  const std::string samples = MAILSIFT_SAMPLES_DIR;
  if (!std::filesystem::exists(samples)) GTEST_SKIP() << "samples folder absent";
  runImport({samples + "/PCBOARD.QWK"});
  std::vector<Stored> stored = messages(1);
  ASSERT_EQ(stored.size(), 1u);
  ASSERT_GE(stored[0].lines.size(), 2u);
  EXPECT_EQ(stored[0].lines[0], "dwedfwefwe");
  EXPECT_FALSE(stored[0].lines.back().empty());
}

}  // namespace
}  // namespace importtest
