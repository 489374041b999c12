#include "tests/e2e/shellHarness.h"

#include <cstdio>
#include <stdexcept>

#include "platform/screen/keys.h"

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
  if (p.text(9, 11, 1) != "X") p.sendKey(ms::altKey('A'));
  ASSERT_TRUE(p.waitForText(9, 11, "X")) << p.screenText();
  p.sendKey(ms::altKey('O'));
  ASSERT_TRUE(p.waitForAnywhere(std::to_string(messages) + " messages were imported", 15000))
      << p.screenText();
  p.sendKey(ms::KeyEnter);
  ASSERT_TRUE(mainScreenShown(p)) << p.screenText();
}

std::string sqlite(const std::string& db, const std::string& sql) {
  // Test-owned paths and SQL only; quoted for the shell that popen uses.
  auto quote = [](const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  };
  std::FILE* f = ::popen(("sqlite3 " + quote(db) + " " + quote(sql) + " 2>&1").c_str(), "r");
  if (!f) throw std::runtime_error("sqlite3 could not be run");
  std::string out;
  char buf[512];
  while (size_t n = std::fread(buf, 1, sizeof buf, f)) out.append(buf, n);
  ::pclose(f);
  return out;
}

}  // namespace shelltest
