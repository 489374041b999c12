/*
 * Runs real imports in a scratch directory under scripted keys, then reads the results back from
 * the kept screens and the data files. SetUp prepares the terminal, the directory and the store.
 * runImport saves the options, queues the keys, and takes a form through Ok and the run. After
 * that notices() searches the screens for boxes, and messages() reads a conference through the
 * store. Screens pile up over several runs, so a test that wants only the last run's notices
 * clears term->waits first.
 */
#include "tests/import/importHarness.h"

#include <stdlib.h>

#include <filesystem>

#include "app/app.h"
#include "platform/host/host.h"
#include "platform/records/fileError.h"
#include "platform/screen/keys.h"
#include "platform/text/softWrap.h"
#include "platform/text/text.h"
#include "platform/window/window.h"
#include "store/messageCursor.h"
#include "tests/support/storeOpener.h"

namespace importtest {

std::ostream& operator<<(std::ostream& os, const Notice& n) {
  return os << "[" << n.line1 << " / " << n.line2 << " / " << n.line3 << "]";
}

// The first count leaves out the packets not processed: two good packets and a bad one are
// summary(2, 6, 1), "2 QWK files, 1 not processed". The third line stays empty, so a run that
// skipped duplicates needs its notice written out.
Notice summary(int files, int messages, int notProcessed) {
  std::string first = std::to_string(files) + " QWK files";
  if (notProcessed > 0) first += ", " + std::to_string(notProcessed) + " not processed";
  return {first, std::to_string(messages) + " messages were imported", ""};
}

std::vector<std::string> textRows(const std::string& text) {
  if (text.empty()) return {};
  return ms::text::splitLines(text);
}

std::string ImportTest::workFile(const std::string& name) const { return startDirSlash + "work$dir/" + name; }

void ImportTest::SetUp() {
  term = &mstest::installRecordingTerminal();
  in.emplace(dir.path());
  const ms::app::StartFolders folders = ms::app::startFolders(dir.path());
  startDir = folders.dir;
  startDirSlash = folders.dirSlash;
  workDir = folders.workDir;
  setenv("MAILSIFT_TOOLS", MAILSIFT_TOOLS_DIR, 1);
  packets = dir / "packets";
  std::filesystem::create_directory(packets);
  store.emplace(startDirSlash, mstest::openOrCreate);
  options.allConferences = true;
}

// The store is closed before the directory is left; dir, a member, lasts until the fixture is
// destroyed.
void ImportTest::TearDown() {
  store.reset();
  in.reset();
}

std::string ImportTest::packet(const mstest::TestPacket& p, const std::string& name) {
  const std::string path = packets + "/" + name;
  mstest::writePacketZip(p, path);
  return path;
}

void ImportTest::runImport(const std::vector<std::string>& paths, std::vector<int> keys) {
  // Saved before the form below is made, since its constructor reads the store. If an assertion
  // fails, only this function returns, and totals keeps its earlier value.
  ASSERT_TRUE(store->saveSettings(options));
  term->keys({ms::altKey('O')});  // Ok on the form
  for (int k : keys) term->keys({k});
  // Enough for every notice, and for the stop key's polls that take one each.
  for (int i = 0; i < 100; ++i) term->keys({ms::KeyEnter});
  ImportForm form(*store, workDir);
  form.selectedCount = static_cast<int32_t>(paths.size());
  ASSERT_TRUE(form.acceptOptions());
  form.run(paths);
  totals = form.totals();
}

std::vector<Notice> ImportTest::notices() const {
  std::vector<Notice> out;
  // Takes at most one box from a screen, the topmost. A box still up at a second wait is listed
  // twice.
  for (const ms::Grid& g : term->waits) {
    // A box's top-left corner: a full block in red on light grey.
    for (int r = 1; r <= g.rows() - 8; ++r) {
      int c = 1;
      while (c <= g.columns() && !(g.at(r, c).ch == 0xDB && g.at(r, c).attr == 0x74)) ++c;
      if (c > g.columns()) continue;
      auto line = [&](int row) {
        std::string s;
        for (int i = 0; i < 45; ++i) s += static_cast<char>(g.at(r + row - 1, c + 4 + i).ch);
        return ms::text::trim(s);
      };
      out.push_back({line(3), line(4), line(5)});
      break;
    }
  }
  return out;
}

std::vector<Stored> ImportTest::messages(long num) {
  std::vector<Stored> out;
  ms::store::MessageFile* file = store->messages(num);
  // A file that does not open fails the test, but the caller goes on with an empty list.
  if (!file) {
    ADD_FAILURE() << "message file " << num << " does not open";
    return out;
  }
  ms::store::MessageCursor cursor(*file, ms::store::Order::Date);
  for (const ms::store::Message& header : cursor.page(SIZE_MAX)) {
    const ms::store::Message m = file->read(header.pointer).value();
    out.push_back({m, textRows(m.text)});
  }
  return out;
}

// Closes the store before deleting its files. Only names that begin with qwk4 directly in the
// scratch directory go, so the packets already written stay.
void ImportTest::freshStore() {
  store.reset();
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    if (e.path().filename().string().rfind("qwk4", 0) == 0) std::filesystem::remove(e.path());
  store.emplace(startDirSlash, mstest::openOrCreate);
}

bool ImportTest::workDirExists() const {
  return std::filesystem::exists(ms::host::findCaseInsensitive(workDir));
}

}  // namespace importtest
