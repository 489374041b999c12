#include "tests/reading/readingHarness.h"

#include <cstring>

#include "app/app.h"
#include "platform/records/fileError.h"
#include "platform/text/text.h"
#include "platform/window/window.h"

namespace readingtest {

int alt(char letter) { return ms::KeyAltA + (letter - 'A'); }

void ReadingTest::SetUp() {
  InitGlobals();
  term = &mstest::installRecordingTerminal();
  ms::ui::colorTranslationOff();
  in.emplace(dir.path());
  std::snprintf(QWKFileName, sizeof QWKFileName, "%s/qwk4001", dir.path().c_str());
  OpenDataFile(QWKFile);
}

void ReadingTest::TearDown() {
  QWKFile.close();
  in.reset();
}

void ReadingTest::add(const Message& m) {
  std::memset(&QWK, 0, sizeof QWK);
  ms::text::assign(QWK.DATE, m.date);
  QWK.TIME = 4524001;
  ms::text::assign(QWK.SUBJECT, m.subject);
  ms::text::assign(QWK.MSGFROM, m.from);
  ms::text::assign(QWK.MSGTO, m.to);
  ms::text::assign(QWK.NEWFLAG, m.flag);
  QWK_MSG = m.text;
  QWKFile.add();
  ASSERT_EQ(ms::errorCode(), ms::ErrNone);
}

std::vector<QwkRecord> ReadingTest::inOrder(int key) {
  std::vector<QwkRecord> out;
  QWKFile.set(key);
  for (QWKFile.next(); ms::errorCode() == ms::ErrNone; QWKFile.next()) out.push_back(QWK);
  return out;
}

void ReadingTest::read(const std::string& date) {
  ms::text::assign(QWK.DATE, date);
  QWKFile.get(QWK_BYDATE);
  ASSERT_EQ(ms::errorCode(), ms::ErrNone);
}

std::string ReadingTest::cells(const ms::Grid& g, int row, int col, int count) {
  return g.rowText(row).substr(static_cast<size_t>(col - 1), static_cast<size_t>(count));
}

std::string ReadingTest::utf8(const ms::Grid& g, int row, int col, int count) {
  return ms::cp437ToUtf8(cells(g, row, col, count));
}

bool ReadingTest::shown(const std::string& text) const {
  for (const ms::Grid& g : term->waits)
    if (ms::dumpText(g).find(text) != std::string::npos) return true;
  return false;
}

}  // namespace readingtest
