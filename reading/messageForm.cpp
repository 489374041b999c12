#include <cstring>
#include <string>

#include "dialogs/dialogs.h"
#include "platform/records/fileError.h"
#include "platform/text/text.h"
#include "platform/window/window.h"
#include "reading/reading.h"
#include "reading/readingScreen.h"
#include "replies/replies.h"

namespace reading {

namespace {

enum FormField {
  HeadingField = 1,
  TextField = 7,
  StatusField = 8,
  OkButton = 9,
  CancelButton = 13,
  ReplyButton = 14,
  NewButton = 15,
  LastField = 15,
};

enum class FormRequest { View, Delete };

constexpr uint8_t FrameAttr = 0x76;
constexpr uint8_t BarAttr = 0x6F;
const ms::Colors PromptColors{0x71, 0x74, 0x78, 0x7F, 0x7F};
const ms::Colors HeaderColors{0x70, 0x07, 0x78, 0x7F, 0x0F};
const ms::Colors ButtonColors{0x17, 0x47, 0x18, 0x1F, 0x4F};

ms::FieldDecl button(const char* label, int col, int key = 0) {
  return ms::buttonField(23, col, label, ButtonColors, key);
}

constexpr size_t Columns = 76;
// Blank lines the editor offers past the end of the text.
constexpr size_t SpareLines = 50;

// Fields bound to the message in the record buffer and to the form's own
// copies of what the record packs out of alignment or keeps as a string.
struct FormView {
  char status[30];
  int32_t time;
  std::string text;  // whole rows of 76 columns, edited in place
};

ms::WindowDecl formWindow(Session& session, FormView& v) {
  store::QwkRecord& QWK = session.file.record();
  ms::WindowDecl w;
  w.row = 1;
  w.col = 1;
  w.attr = 0x70;
  w.paint = {
      {1, 1, repeat(1, 0xDB), BarAttr},
      {1, 42, " ", 0x70},
      {1, 43, "Message", 0x76},
      {1, 50, repeat(31, 0xDB), BarAttr},
      {3, 9, "Date:", PromptColors.normal},
      {3, 33, "From:", PromptColors.normal},
      {4, 6, "Subject:", PromptColors.normal},
      {5, 11, "To:", PromptColors.normal},
  };
  ms::addScreenFrame(w, FrameAttr);

  ms::FieldDecl text;
  text.kind = ms::FieldKind::Text;
  text.row = 6;
  text.col = 3;
  text.width = Columns;
  text.height = 16;
  text.memo = v.text.data();
  text.memoSize = v.text.size();
  text.colors = {0x7E, 0x07, 0x78, 0x7F, 0x0F};

  w.fields = {
      displayField(1, 2, "s39", ms::var(session.heading), {BarAttr, 0x07, BarAttr, 0x7F, 0x0F}),
      displayField(3, 15, "s6", ms::var(QWK.DATE), HeaderColors),
      displayField(3, 23, "t1", ms::var(v.time), HeaderColors),
      // The whole values, as far as the row has room.
      displayField(3, 39, "s39", ms::var(QWK.FULLFROM), HeaderColors),
      displayField(4, 15, "s63", ms::var(QWK.FULLSUBJECT), HeaderColors),
      displayField(5, 15, "s63", ms::var(QWK.FULLTO), HeaderColors),
      text,
      displayField(22, 25, "s30", ms::var(v.status), {0x74, 0x07, 0x78, 0x7F, 0x0F}),
      button("    &Ok    |", 6, ms::KeyEnter),
      button("    &Tag   ", 21),
      button("  &Print  ", 36),
      button("  &Untag  ", 50),
      button("  &Cancel  ", 64, ms::KeyEsc),
      ms::buttonField(22, 6, "  &Reply  ", ButtonColors),
      ms::buttonField(22, 64, "   N&ew   ", ButtonColors),
  };
  return w;
}

void startCompletion(ms::Window& window, bool& completing) {
  window.select(HeadingField);
  window.completion();
  ms::ui::setKeyCode(0);
  completing = true;
}

void reportFailedUpdate(FormRequest request) {
  const int code = ms::errorCode();
  const std::string text = ms::errorText();
  dialogs::notice({request == FormRequest::View ? "Error attempting to CHANGE Record"
                                                              : "Error attempting to DELETE Record", "The file: qwk could not be updated", "Code " + std::to_string(code) + ": " + text});
}

std::string editableText(const std::string& memo) {
  const size_t lines = (memo.size() + Columns - 1) / Columns + SpareLines;
  std::string text = memo;
  text.resize(lines * Columns, ' ');
  return text;
}

// A reply to the message shown, or a new message in its conference.
void writeMessage(Session& session, bool reply) {
  store::Reply draft = reply ? replies::replyTo(session.store, session.conference, session.file.current())
                             : replies::newMessage(session.store, session.conference);
  replies::editReply(session.store, draft);
}

}  // namespace

void messageForm(Session& session) {
  store::QwkRecord& QWK = session.file.record();
  ms::RecordFile& QWKFile = session.file.file();
  std::string& memo = session.file.memo();
  FormView v;
  ms::text::blank(v.status);
  const FormRequest request = ms::ui::keyCode() == ms::KeyDel ? FormRequest::Delete : FormRequest::View;
  ms::text::assign(v.status, ms::text::centre(request == FormRequest::View ? "Press TAB or ESCAPE to exit"
                                                                           : "Select OK to delete",
                                              sizeof v.status));
  v.time = QWK.TIME;
  v.text = editableText(memo);
  ms::Window window(formWindow(session, v));
  window.open();
  if (request == FormRequest::Delete) {
    window.disable(1, LastField);
    window.enable(OkButton);
    window.enable(CancelButton);
    window.enable(StatusField);
  }
  const std::string saved = v.text;
  window.display();

  bool completing = false;
  bool updateFailed = false;
  for (;;) {
    if (completing && window.nextField() == 0) {
      if (request == FormRequest::View) {
        memo = v.text;
        QWKFile.put();
      } else {
        QWKFile.del();
      }
      if (ms::errorCode() == ms::ErrNone) break;
      reportFailedUpdate(request);
      window.disable(1, LastField);
      window.enable(CancelButton);
      window.select(CancelButton);
      window.display();
      completing = false;
      updateFailed = true;
    }
    window.accept();
    const int field = window.field();
    if (ms::ui::keyCode() == ms::KeyEsc && field != CancelButton) {
      window.select(CancelButton);
      ms::ui::pressKey(ms::KeyEnter);
      continue;
    }
    if (field == CancelButton) {
      if (request == FormRequest::View) QWKFile.release();
      break;
    }
    if (field == ReplyButton || field == NewButton) {
      writeMessage(session, field == ReplyButton);
      window.display();
      continue;
    }
    if (field != OkButton || updateFailed) continue;
    if (request == FormRequest::Delete) {
      startCompletion(window, completing);
      continue;
    }
    const bool unchanged = ms::text::sameText(v.text, saved);
    const bool isNew = !ms::text::isBlank(ms::text::view(QWK.NEWFLAG));
    if (!unchanged) {
      if (dialogs::yesOrNo({"You have changed this message", "Do you want to save it?",
                            "Press ENTER to save, or ESCAPE not to save"})) {
        ms::text::blank(QWK.NEWFLAG);
        startCompletion(window, completing);
        continue;
      }
      if (isNew) std::copy(saved.begin(), saved.end(), v.text.begin());
    }
    if (!isNew) break;
    ms::text::blank(QWK.NEWFLAG);
    startCompletion(window, completing);
  }
  window.close();
}

}  // namespace reading
