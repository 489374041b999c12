/*
 * Steers the running program through its import dialogs by keys and screen text, and runs SQL
 * through the sqlite3 shell. importAll must begin on the main screen; after its opening key it
 * waits for each screen before sending the next key.
 */
#include "tests/e2e/shellHarness.h"

#include <stdexcept>

#include "platform/screen/keys.h"
#include "tests/support/sqliteShell.h"

namespace shelltest {

void importAll(mstest::PtyProgram& p, int messages) {
  p.sendText("i");
  ASSERT_TRUE(p.waitForAnywhere("Tag Files for Processing")) << p.screenText();
  ASSERT_TRUE(p.waitForAnywhere("mail.qwk")) << p.screenText();
  p.sendKey(ms::altKey('A'));
  ASSERT_TRUE(p.waitFor([&] { return p.screenText().find("/mail.qwk") != std::string::npos; }))
      << p.screenText();
  p.sendKey(ms::altKey('O'));
  ASSERT_TRUE(p.waitForAnywhere("Import All conferences")) << p.screenText();
  // Sent only when the X is missing, so conferences already on stay on.
  if (p.text(9, 11, 1) != "X") p.sendKey(ms::altKey('A'));
  ASSERT_TRUE(p.waitForText(9, 11, "X")) << p.screenText();
  p.sendKey(ms::altKey('O'));
  ASSERT_TRUE(p.waitForAnywhere(std::to_string(messages) + " messages were imported", 15000))
      << p.screenText();
  p.sendKey(ms::KeyEnter);
  ASSERT_TRUE(mainScreenShown(p)) << p.screenText();
}

std::string sqlite(const std::string& db, const std::string& sql) {
  bool ran = false;
  std::string out = mstest::sqliteShell(db, sql, &ran);
  // Throws only when no shell exists; other failures return their output.
  if (!ran && !mstest::haveSqliteShell()) throw std::runtime_error("sqlite3 could not be run");
  return out;
}

}  // namespace shelltest
