// The real program killed with SIGKILL while it imports a large packet, at
// moments read off the import screen's counters: its files still check
// clean, the packet is untouched, and importing the packet again with
// duplicates skipped leaves exactly the packet's messages, every one of
// them found by a search before and after the full-text index has caught
// up, and every file with its keys. The import fills the new files in one
// batch each and builds their keys after the summary: the first moments
// kill it before it commits, the third before or as it commits (the
// commits themselves take too little time to aim at here: the record
// layer's tests kill one), the last as the summary shows, while the index
// and the keys are built (or once they are).
#include <signal.h>

#include <algorithm>
#include <functional>

#include "store/mailStore.h"
#include "tests/e2e/importDriver.h"
#include "tests/e2e/shellHarness.h"
#include "tests/support/storeOpener.h"

namespace {

using namespace importdriver;

struct KillPoint {
  const char* name;
  std::function<bool(const mstest::PtyProgram&)> reached;
  bool atSummary = false;
};

const KillPoint KillPoints[] = {
    // Any conference: the first one's name may be drawn over in the same
    // output the test reads at once.
    {"early",
     [](const mstest::PtyProgram& p) {
       const std::string shown = conferenceShown(p);
       return std::find(ConferenceNames.begin(), ConferenceNames.end(), shown) != ConferenceNames.end() &&
              totalShown(p) < PacketMessages / 4;
     }},
    {"middle", [](const mstest::PtyProgram& p) { return totalShown(p) >= PacketMessages / 2; }},
    // The last conference passes in a few frames of the screen, which may
    // all go by unread: the commits after it, whose frame is always drawn,
    // count too.
    {"late in the run",
     [](const mstest::PtyProgram& p) {
       return (conferenceShown(p) == ConferenceNames.back() && inConferenceShown(p) > 0) ||
              conferenceShown(p) == "Saving the messages";
     }},
    {"as the keys are built", [](const mstest::PtyProgram& p) { return summaryImported(p) >= 0; }, true},
};

// The file's keys, by the engine's list: the six of a message file.
long keysIn(const std::string& db) {
  return std::atol(
      shelltest::sqlite(db, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'qwk';").c_str());
}

class ImportKill : public ::testing::TestWithParam<KillPoint> {};

TEST_P(ImportKill, FilesCheckCleanAndAReimportCompletesThePacket) {
  mstest::TempDir dir;
  mstest::writePacketZip(largePacket(), dir / "NEWS.QWK");
  const auto packetBefore = shelltest::snapshot(dir.path()).at("NEWS.QWK");

  {
    auto p = shelltest::start(dir.path());
    ASSERT_TRUE(startImport(*p, false)) << p->screenText();
    // Killed as soon as the moment shows: the last one is short.
    bool summaryShown = false;
    std::string screen;
    ASSERT_TRUE(p->waitFor(
        [&] {
          if (screen.empty() && GetParam().reached(*p)) {
            screen = p->screenText();
            summaryShown = summaryImported(*p) >= 0;
            p->kill(SIGKILL);
          }
          return !screen.empty();
        },
        60000))
        << p->screenText();
    if (!GetParam().atSummary) {
      ASSERT_FALSE(summaryShown) << "the import ended before the moment\n" << screen;
      EXPECT_NE(screen.find("Esc or Alt+S stops"), std::string::npos) << screen;
    }
    EXPECT_EQ(p->wait(), 128 + SIGKILL);
  }

  long kept = 0;
  for (const std::string& file : messageFiles(dir.path())) {
    EXPECT_EQ(integrity(file), "ok") << file;
    const long n = recordsIn(file);
    EXPECT_LE(n, PerConference) << file;
    kept += n;
  }
  EXPECT_EQ(shelltest::snapshot(dir.path()).at("NEWS.QWK"), packetBefore);

  auto again = shelltest::start(dir.path());
  ASSERT_TRUE(startImport(*again, true)) << again->screenText();
  ASSERT_TRUE(again->waitFor([&] { return summaryImported(*again) >= 0; }, 60000))
      << again->screenText();
  const long skipped = std::max(0L, summarySkipped(*again));
  EXPECT_EQ(skipped, kept);
  EXPECT_EQ(summaryImported(*again) + skipped, PacketMessages) << again->screenText();
  const std::vector<std::string> files = messageFiles(dir.path());
  ASSERT_EQ(files.size(), ConferenceNames.size());
  for (const std::string& file : files) {
    EXPECT_EQ(recordsIn(file), PerConference) << file;
    EXPECT_EQ(integrity(file), "ok") << file;
  }

  again.reset();  // what the run's idle time left unindexed waits in the files
  {
    // The search finds it unindexed; the idle work then indexes the files
    // it opened.
    ms::store::MailStore store(dir.path() + "/", mstest::openOrCreate);
    ms::store::SearchQuery query;
    query.words = "a second line";
    query.phrase = true;
    query.limit = PacketMessages + 1;
    EXPECT_EQ(static_cast<long>(store.search(query).hits.size()), PacketMessages);
    while (store.indexText()) {
    }
    EXPECT_EQ(static_cast<long>(store.search(query).hits.size()), PacketMessages);
  }
  // Keys a kill left unbuilt were built when the store opened the file.
  for (const std::string& file : files) {
    EXPECT_EQ(fullTextIntegrity(file), "ok") << file;
    EXPECT_EQ(keysIn(file), 6) << file;
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, ImportKill, ::testing::ValuesIn(KillPoints),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

}  // namespace
