/*
 * Gives each test a mail store in its own scratch folder and a terminal that plays scripted keys
 * and records screens. Tests add messages through the store, queue keys, open the form, then look
 * at the recorded screens or read the store again. The session is made on first use and kept until
 * reset, so messages it should count must be added before.
 */
#include "tests/reading/readingHarness.h"

#include "platform/records/fileError.h"
#include "platform/text/text.h"
#include "platform/window/window.h"
#include "reading/readingScreen.h"
#include "tests/support/storeOpener.h"

namespace readingtest {

void ReadingTest::SetUp() { restart(); }

// Reverse order of making: the session refers to the store, whose files lie in the folder.
void ReadingTest::TearDown() {
  session_.reset();
  store.reset();
  dir.reset();
}

void ReadingTest::restart() {
  TearDown();
  term = &mstest::installRecordingTerminal();
  ms::ui::colorTranslationOff();
  dir.emplace();
  store = std::make_unique<ms::store::MailStore>(dir->path() + "/", mstest::openOrCreate);
  conference.number = addConference("GENERAL");
  // A copy taken now: later counts must be asked of the store.
  conference = *store->conference(conference.number);
}

long ReadingTest::addConference(const std::string& name) {
  auto c = store->conferenceFor(name, 1, 0);
  EXPECT_TRUE(c);
  return c ? c->number : 0;
}

void ReadingTest::add(const Message& m, long number) {
  ms::store::Message s;
  const long yy = ms::text::toNumber(m.date.substr(0, 2));
  // Two-digit years turn at 80: 79 gives 2079, 80 gives 1980.
  s.year = static_cast<int>(yy < 80 ? 2000 + yy : 1900 + yy);
  s.month = static_cast<int>(ms::text::toNumber(m.date.substr(2, 2)));
  s.day = static_cast<int>(ms::text::toNumber(m.date.substr(4, 2)));
  // 12:34:00 in hundredths of a second, plus one.
  s.time = 4524001;
  s.subject = m.subject;
  s.from = m.from;
  s.to = m.to;
  s.isNew = m.flag == "*";
  s.text = m.text;
  ms::store::MessageFile* f = store->messages(number ? number : conference.number);
  ASSERT_TRUE(f);
  ASSERT_EQ(f->add(s, false), ms::store::MessageFile::AddResult::Added) << ms::errorText();
  store->recount(number ? number : conference.number);
}

std::vector<ms::store::Message> ReadingTest::inOrder(ms::store::Order order) {
  ms::store::MessageCursor cursor(file(), order);
  return cursor.page(SIZE_MAX);
}

ms::store::Message ReadingTest::read(const std::string& date) {
  // inOrder leaves the text out, so the match is read again by its pointer. Of several messages
  // with one date, the first in date order is taken.
  for (const ms::store::Message& m : inOrder())
    if (ms::reading::shownDate(m) == date) return file().read(m.pointer).value();
  ADD_FAILURE() << "no message of " << date;
  return {};
}

void ReadingTest::view(const ms::store::Message& message) {
  ms::reading::messageForm(session(), message, ms::reading::FormRequest::View);
}

ms::reading::Session& ReadingTest::session() {
  if (!session_) {
    session_.emplace(ms::reading::Session{*store, file(), conference, conference.name});
    session_->messageCount = static_cast<int32_t>(file().count());
  }
  return *session_;
}

std::string ReadingTest::cells(const ms::Grid& g, int row, int col, int count) {
  return g.rowText(row).substr(static_cast<size_t>(col - 1), static_cast<size_t>(count));
}

std::string ReadingTest::utf8(const ms::Grid& g, int row, int col, int count) {
  return ms::cp437ToUtf8(cells(g, row, col, count));
}

const ms::Grid* ReadingTest::screenWith(const std::string& text) const {
  // The result points into the terminal's list of screens, so use it before the form runs again or
  // restart is called.
  for (const ms::Grid& g : term->waits)
    if (ms::dumpText(g).find(text) != std::string::npos) return &g;
  return nullptr;
}

bool ReadingTest::shown(const std::string& text) const { return screenWith(text) != nullptr; }

}  // namespace readingtest
