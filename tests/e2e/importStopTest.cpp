// Stopping an import with its key in the real program: the screen names
// the key and its counters move while the run goes on; after the key, what
// was imported stays, and the summary says the run stopped and gives the
// number the files hold.
#include <set>

#include "platform/screen/keys.h"
#include "tests/e2e/importDriver.h"
#include "tests/e2e/shellHarness.h"

namespace {

using namespace importdriver;

struct StopKey {
  const char* name;
  int key;
};

class ImportStop : public ::testing::TestWithParam<StopKey> {};

TEST_P(ImportStop, KeepsWhatWasImportedAndSaysSo) {
  mstest::TempDir dir;
  mstest::writePacketZip(largePacket(), dir / "NEWS.QWK");
  auto p = shelltest::start(dir.path());
  ASSERT_TRUE(startImport(*p, false)) << p->screenText();
  EXPECT_EQ(p->text(22, 3, 62), "While importing, Esc or Alt+S stops after the current message.");

  // The counters move while it runs, until the second conference.
  std::set<long> seen;
  ASSERT_TRUE(p->waitFor([&] {
    seen.insert(totalShown(*p));
    return conferenceShown(*p) == ConferenceNames[1];
  }, 60000)) << p->screenText();
  EXPECT_GE(seen.size(), 2u);
  p->sendKey(GetParam().key);
  ASSERT_TRUE(p->waitFor([&] { return summaryImported(*p) >= 0; }, 60000)) << p->screenText();

  const long imported = summaryImported(*p);
  EXPECT_GT(imported, PerConference);
  EXPECT_LT(imported, PacketMessages);
  EXPECT_NE(p->screenText().find("Stopped: 0 QWK files in full"), std::string::npos)
      << p->screenText();
  long stored = 0;
  for (const std::string& file : messageFiles(dir.path())) stored += recordsIn(file);
  EXPECT_EQ(stored, imported);
  EXPECT_EQ(totalShown(*p), imported);
}

INSTANTIATE_TEST_SUITE_P(Keys, ImportStop,
                         ::testing::Values(StopKey{"Esc", ms::KeyEsc},
                                           StopKey{"AltS", ms::altKey('S')}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
