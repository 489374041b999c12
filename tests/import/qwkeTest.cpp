// QWKE packets: full-length sender, receiver and subject from HEADERS.DAT or
// from "To:", "From:", "Subject:" lines at the top of a body, stored whole
// and shown whole in the message form, the lines gone from the text.
#include "platform/screen/keys.h"
#include "platform/text/text.h"
#include "reading/reading.h"
#include "tests/import/importHarness.h"

namespace importtest {
namespace {

// The three values have 33, 37 and 56 characters: longer than the 25 of a header field, yet short
// enough for the form to show them whole.
const std::string LongFrom = "Bartholomew Fitzgerald-Huntington";
const std::string LongTo = "Everybody Reading The Long Names Echo";
const std::string LongSubject = "A subject that runs well past the twenty-five characters";

// The header fields carry only the first 25 characters, so a full value found later can only have
// come from HEADERS.DAT or the lines in the body.
mstest::TestMessage shortHeader(const std::string& text) {
  mstest::TestMessage m;
  m.from = LongFrom.substr(0, 25);
  m.to = LongTo.substr(0, 25);
  m.subject = LongSubject.substr(0, 25);
  m.text = text;
  return m;
}

// The message form on the stored message; its screen.
ms::Grid shownInTheForm(ms::store::MailStore& store, const Stored& stored) {
  ms::store::MessageFile* file = store.messages(1);
  const std::optional<ms::store::Message> message = file ? file->read(stored.message.pointer) : std::nullopt;
  // A fatal assertion needs a function returning void, so this one only records the failure, and
  // an empty message stands in below.
  EXPECT_TRUE(message);
  ms::reading::Session session{store, *file, *store.conference(1), "MAIN", 1};
  auto& term = mstest::installRecordingTerminal();
  // The Esc must be queued before the form opens, since the form reads it to close. The screen
  // returned is the one shown at that first wait.
  term.keys({ms::KeyEsc});
  ms::reading::messageForm(session, message.value_or(ms::store::Message{}), ms::reading::FormRequest::View);
  return term.waits.at(0);
}

// The parameter picks the source of the full values: true for HEADERS.DAT, false for lines in the
// body.
class Qwke : public ImportTest, public ::testing::WithParamInterface<bool> {};

TEST_P(Qwke, FullValuesAreStoredAndShownAndTheKludgeLinesLeaveTheText) {
  const bool headersDat = GetParam();
  mstest::TestPacket p;
  if (headersDat) {
    p.messages = {shortHeader("Body line")};
    p.extraFiles = {{"HEADERS.DAT", "[80]\r\nSubject: " + LongSubject + "\r\nTo: " + LongTo +
                                        "\r\nFrom: " + LongFrom + "\r\n"}};
  } else {
    // The empty line after the three lines must go with them, as the stored text is expected to be
    // the body line alone.
    p.messages = {shortHeader("To: " + LongTo + "\nFrom: " + LongFrom + "\nSubject: " + LongSubject +
                              "\n\nBody line")};
  }
  runImport({packet(p)});
  EXPECT_EQ(notices(), std::vector<Notice>{summary(1, 1)});
  std::vector<Stored> stored = messages(1);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].message.from, LongFrom);
  EXPECT_EQ(stored[0].message.to, LongTo);
  EXPECT_EQ(stored[0].message.subject, LongSubject);
  EXPECT_EQ(stored[0].lines, std::vector<std::string>{"Body line"});

  const ms::Grid form = shownInTheForm(*store, stored[0]);
  // The sender has 39 columns on its row, the subject and receiver 63 each, so a value cut to 25
  // characters would fail here.
  EXPECT_EQ(ms::text::trim(form.rowText(3).substr(38, 39)), LongFrom);
  EXPECT_EQ(ms::text::trim(form.rowText(4).substr(14, 63)), LongSubject);
  EXPECT_EQ(ms::text::trim(form.rowText(5).substr(14, 63)), LongTo);
  EXPECT_EQ(ms::text::trim(form.rowText(6).substr(2, 76)), "Body line");
  // The row below the body is blank, so none of the removed lines was moved to the end of the
  // text.
  EXPECT_EQ(ms::text::trim(form.rowText(7).substr(2, 76)), "");
}

INSTANTIATE_TEST_SUITE_P(Packets, Qwke, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "HeadersDat" : "KludgeLines"; });

}  // namespace
}  // namespace importtest
