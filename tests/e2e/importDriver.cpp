/*
 * Builds a packet, feeds the real program keystrokes and reads the run's progress back from the
 * text on its terminal. startImport comes first, since the counters and the closing notice appear
 * only once its keys have led through the tag dialog and the import form. Counters are read from
 * fixed cells, the notice's figures by searching the whole screen for the words after them. The
 * file helpers work on the store's directory instead, through its listing and the sqlite3 shell.
 */
#include "tests/e2e/importDriver.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/screen/keys.h"
#include "tests/e2e/shellHarness.h"

namespace importdriver {

const std::vector<std::string> ConferenceNames = {"MAIN", "TECHNICAL", "FOR SALE", "CHAT"};

namespace {

// Leading blanks are skipped and the number must end at a blank or the end of the field: "  120  "
// gives 120, while "12a" and an all-blank field give -1.
long numberIn(const std::string& field) {
  const size_t first = field.find_first_not_of(' ');
  if (first == std::string::npos) return -1;
  char* end = nullptr;
  const long n = std::strtol(field.c_str() + first, &end, 10);
  return *end == '\0' || *end == ' ' ? n : -1;
}

// The number just before `words` on the screen.
long numberBefore(const mstest::PtyProgram& p, const std::string& words) {
  const std::string screen = p.screenText();
  const size_t at = screen.find(words);
  if (at == std::string::npos || at == 0) return -1;
  // When digits reach back to the screen's first character the search gives npos, and adding 1
  // wraps it to 0, the right start.
  const size_t start = screen.find_last_not_of("0123456789", at - 1) + 1;
  return start == at ? -1 : std::atol(screen.substr(start, at - start).c_str());
}

// Ticks or clears the check box at `row` with its hot letter.
bool setCheck(mstest::PtyProgram& p, int row, char letter, bool on) {
  const std::string wanted = on ? "[X]" : "[ ]";
  // The key toggles the box, so it is sent only when the box differs from what is wanted.
  if (p.text(row, 10, 3) != wanted) p.sendKey(ms::altKey(letter));
  return p.waitForText(row, 10, wanted);
}

}  // namespace

mstest::TestPacket largePacket() {
  mstest::TestPacket p;
  p.conferences.clear();
  for (size_t c = 0; c < ConferenceNames.size(); ++c)
    p.conferences.push_back({int(c), ConferenceNames[c], true});
  // Grouping by conference lets the tests judge progress by name: once the second one shows, the
  // first 12000 messages have been read.
  for (size_t c = 0; c < ConferenceNames.size(); ++c) {
    for (long i = 0; i < PerConference; ++i) {
      mstest::TestMessage m;
      m.conference = int(c);
      m.subject = "Message " + std::to_string(i);
      m.text = "Line one of message " + std::to_string(i) + "\nand a second line of it\n";
      p.messages.push_back(std::move(m));
    }
  }
  return p;
}

bool startImport(mstest::PtyProgram& p, bool skipDuplicates) {
  if (!shelltest::mainScreenShown(p)) return false;
  p.sendText("i");
  if (!p.waitForText(1, 29, "Tag Files for Processing") || !p.waitForAnywhere("NEWS.QWK"))
    return false;
  p.sendKey(ms::altKey('A'));  // Tag All
  // The bare name was on screen before tagging; only the one with a slash shows that the tag took.
  if (!p.waitFor([&] { return p.screenText().find("/NEWS.QWK") != std::string::npos; })) return false;
  p.sendKey(ms::altKey('O'));
  if (!p.waitForText(1, 26, "Import QWK Files into Mailsift") || !setCheck(p, 9, 'A', true) ||
      !setCheck(p, 12, 'M', skipDuplicates))
    return false;
  p.sendKey(ms::altKey('O'));
  // A summary counts as started too, in case the run ends before a counter is read.
  return p.waitFor([&] { return totalShown(p) > 0 || summaryImported(p) >= 0; }, 20000);
}

long totalShown(const mstest::PtyProgram& p) { return numberIn(p.text(21, 38, 10)); }
long inConferenceShown(const mstest::PtyProgram& p) { return numberIn(p.text(20, 68, 10)); }
std::string conferenceShown(const mstest::PtyProgram& p) {
  std::string name = p.text(20, 15, 24);
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

long summaryImported(const mstest::PtyProgram& p) {
  return numberBefore(p, " messages were imported");
}
long summarySkipped(const mstest::PtyProgram& p) {
  return numberBefore(p, " already stored were skipped");
}

std::vector<std::string> messageFiles(const std::string& dir) {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    // The length test comes first, keeping substr(7) in range; qwk4cfg.db also has ten characters
    // but fails on the digits.
    if (name.size() == 10 && name.rfind("qwk4", 0) == 0 && name.substr(7) == ".db" &&
        std::all_of(name.begin() + 4, name.begin() + 7, [](char c) { return c >= '0' && c <= '9'; }))
      files.push_back(e.path().string());
  }
  // Directory order is unspecified.
  std::sort(files.begin(), files.end());
  return files;
}

long recordsIn(const std::string& db) {
  return std::atol(shelltest::sqlite(db, "SELECT count(*) FROM qwk;").c_str());
}

std::string integrity(const std::string& db) {
  std::string out = shelltest::sqlite(db, "PRAGMA integrity_check;");
  out.erase(out.find_last_not_of('\n') + 1);
  return out;
}

std::string fullTextIntegrity(const std::string& db) {
  // The insert is an FTS5 command that yields no row, so the SELECT supplies the "ok"; rank 1 has
  // the index compared with the message table as well.
  std::string out = shelltest::sqlite(
      db, "INSERT INTO qwk_fts(qwk_fts, rank) VALUES('integrity-check', 1); SELECT 'ok';");
  out.erase(out.find_last_not_of('\n') + 1);
  return out;
}

}  // namespace importdriver
