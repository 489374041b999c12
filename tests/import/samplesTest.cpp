// Real packets written by other programs import, or are reported, as the
// rules for reading a packet say; a malformed one never ends the run.
#include <filesystem>

#include "tests/import/importHarness.h"

namespace importtest {
namespace {

struct Sample {
  const char* file;
  int formatError;  // of the control file; 0 none
  int imported;
  const char* firstLine;  // of the first message stored
};

class SampleTest : public ImportTest, public ::testing::WithParamInterface<Sample> {};

// Each sample, then a packet of ours: the second is imported whatever the
// first was.
TEST_P(SampleTest, ImportsAsTheRulesSay) {
  const Sample& s = GetParam();
  const std::string samples = MAILSIFT_SAMPLES_DIR;
  if (!std::filesystem::exists(samples)) GTEST_SKIP() << "samples folder absent";
  mstest::TestPacket ours;
  ours.conferences = {{0, "Ours"}};
  ours.messages.resize(1);
  ours.messages[0].text = "after the sample";
  runImport({samples + "/" + s.file, packet(ours)});
  std::vector<Notice> expected;
  if (s.formatError)
    expected.push_back({std::string("CONTROL.DAT in ") + s.file,
                        "has invalid record format " + std::to_string(s.formatError),
                        "QWK file will not be processed"});
  expected.push_back(summary(s.formatError ? 1 : 2, s.imported + 1, s.formatError ? 1 : 0));
  EXPECT_EQ(notices(), expected);
  auto ourConference = store->findConference("Ours");
  ASSERT_TRUE(ourConference);
  EXPECT_EQ(messages(ourConference->number).size(), 1u);
  if (s.imported > 0) {
    ASSERT_EQ(messages(1).size(), size_t(s.imported));
    EXPECT_EQ(messages(1)[0].lines.at(0), s.firstLine);
  }
  EXPECT_FALSE(workDirExists());
}

INSTANTIATE_TEST_SUITE_P(
    Packets, SampleTest,
    ::testing::Values(Sample{"PCBOARD.QWK", 0, 1, "dwedfwefwe"}, Sample{"VISION3.QWK", 0, 2, "Welcome to ViSiON/3."},
                      Sample{"TESTBBS.QWK", 0, 1, "Did this long subject line come through?"},
                      // A name-only conference list: the name line is no
                      // number, so the list is malformed.
                      Sample{"ANSI_DEMO.QWK", 4, 0, ""}, Sample{"DEMO1.QWK", 4, 0, ""},
                      // Malformed on purpose the same way, and its index
                      // points at blocks that hold no header.
                      Sample{"MULTICNF.QWK", 4, 0, ""}),
    [](const auto& info) { return std::string(info.param.file).substr(0, std::string(info.param.file).find('.')); });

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
