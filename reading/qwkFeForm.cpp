/*
 * Shows the current message record in a form, to read and edit its text or to confirm its
 * deletion; the key code on entry decides which. The window works on the global QWK record and on
 * buffers local to qwkFeForm. OK doesn't write at once: it starts a completion pass over the
 * fields, and the loop updates or deletes the record when that pass ends.
 */
#include <algorithm>
#include <string>

#include "app/app.h"
#include "app/data.h"
#include "platform/records/fileError.h"
#include "platform/text/text.h"
#include "platform/window/window.h"
#include "reading/reading.h"
#include "reading/readingScreen.h"

using reading::displayField;
using reading::repeat;

namespace {

// Positions in formWindow's field list, counted from 1: the text is the seventh entry, Cancel the
// thirteenth and last.
enum FormField {
  HeadingField = 1,
  TextField = 7,
  StatusField = 8,
  OkButton = 9,
  CancelButton = 13,
  LastField = 13,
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

// The declaration is bound to the caller's variables: all three must outlive the window, and
// messageText must not be resized, since the text field keeps a pointer to its characters.
ms::WindowDecl formWindow(char (&status)[30], int32_t& time, std::string& messageText) {
  ms::WindowDecl w;
  w.row = 1;
  w.col = 1;
  w.attr = 0x70;
  w.paint = {
      {1, 1, repeat(28, 0xDB), BarAttr},
      {1, 42, " ", 0x70},
      {1, 43, "Message", 0x76},
      {1, 50, repeat(31, 0xDB), BarAttr},
      {3, 9, "Date:", PromptColors.normal},
      {3, 47, "From:", PromptColors.normal},
      {4, 6, "Subject:", PromptColors.normal},
      {4, 49, "To:", PromptColors.normal},
  };
  ms::addScreenFrame(w, FrameAttr);

  ms::FieldDecl text;
  text.kind = ms::FieldKind::Text;
  text.row = 6;
  text.col = 3;
  text.width = MessageTextColumns;
  text.height = 16;
  text.memo = messageText.data();
  text.memoSize = messageText.size();
  text.colors = {0x7E, 0x07, 0x78, 0x7F, 0x0F};

  w.fields = {
      displayField(1, 29, "s13", ms::var(HeadingText), {BarAttr, 0x07, BarAttr, 0x7F, 0x0F}),
      displayField(3, 15, "s6", ms::var(QWK.DATE), HeaderColors),
      displayField(3, 23, "t1", ms::var(time), HeaderColors),
      displayField(3, 53, "s25", ms::var(QWK.MSGFROM), HeaderColors),
      displayField(4, 15, "s25", ms::var(QWK.SUBJECT), HeaderColors),
      displayField(4, 53, "s25", ms::var(QWK.MSGTO), HeaderColors),
      text,
      displayField(22, 25, "s30", ms::var(status), {0x74, 0x07, 0x78, 0x7F, 0x0F}),
      button("    &Ok    |", 6, ms::KeyEnter),
      button("    &Tag   ", 21),
      button("  &Print  ", 36),
      button("  &Untag  ", 50),
      button("  &Cancel  ", 64, ms::KeyEsc),
  };
  return w;
}

// The text field edits whole 76-column lines, at least a full record's.
std::string editableText(const std::string& memo) {
  // Rounds up to whole lines: 100 characters make (100 + 75) / 76 = 2 lines, so 152 characters
  // unless MemoSize is larger.
  const size_t lines = (memo.size() + MessageTextColumns - 1) / MessageTextColumns;
  std::string text = memo;
  text.resize(std::max(MemoSize, lines * MessageTextColumns), ' ');
  return text;
}

// Begins the pass from the first field; the flag tells the loop in qwkFeForm to write the record
// once nextField() gives 0.
void startCompletion(ms::Window& window, bool& completing) {
  window.select(HeadingField);
  window.completion();
  ms::ui::setKeyCode(0);
  completing = true;
}

void reportFailedUpdate(FormRequest request) {
  // Both are read first, before the calls below could replace them.
  const int code = ms::errorCode();
  const std::string text = ms::errorText();
  ms::text::assign(MessageLine1, request == FormRequest::View ? "Error attempting to CHANGE Record"
                                                              : "Error attempting to DELETE Record");
  ms::text::assign(MessageLine2, "The file: qwk could not be updated");
  ms::text::assign(MessageLine3, "Code " + std::to_string(code) + ": " + text);
  OkMessageBox();
}

}  // namespace

void qwkFeForm() {
  char status[30];
  ms::text::blank(status);
  const FormRequest request = ms::ui::keyCode() == ms::KeyDel ? FormRequest::Delete : FormRequest::View;
  OpenDataFile(QWKFile);
  ms::text::assign(status, ms::text::centre(request == FormRequest::View ? "Press TAB or ESCAPE to exit"
                                                                         : "Select OK to delete",
                                            sizeof status));
  // The record's time is packed out of alignment; the form only shows it.
  int32_t time = QWK.TIME;
  std::string messageText = editableText(QWK_MSG);
  ms::Window window(formWindow(status, time, messageText));
  window.open();
  // Deleting leaves only OK, Cancel and the status line enabled, so the text can't be edited.
  if (request == FormRequest::Delete) {
    window.disable(1, LastField);
    window.enable(OkButton);
    window.enable(CancelButton);
    window.enable(StatusField);
  }
  std::string saved;
  if (request == FormRequest::View) saved = messageText;
  window.display();

  bool completing = false;
  bool updateFailed = false;
  for (;;) {
    if (completing && window.nextField() == 0) {
      if (request == FormRequest::View) {
        QWK_MSG = messageText;
        QWKFile.put();
      } else {
        QWKFile.del();
      }
      if (ms::errorCode() == ms::ErrNone) break;
      // After a failure Cancel is the only enabled field and updateFailed turns OK away, so the
      // form can only be left, not tried again.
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
    // Esc elsewhere becomes Enter on Cancel, so both leave by the same branch.
    if (ms::ui::keyCode() == ms::KeyEsc && field != CancelButton) {
      window.select(CancelButton);
      ms::ui::pressKey(ms::KeyEnter);
      continue;
    }
    if (field == CancelButton) {
      if (request == FormRequest::View) QWKFile.release();
      break;
    }
    if (field != OkButton || updateFailed) continue;
    if (request == FormRequest::Delete) {
      startCompletion(window, completing);
      continue;
    }
    const bool unchanged = ms::text::sameText(messageText, saved);
    // A non-blank NEWFLAG marks a message as new; blanking it needs the record written even if the
    // text is unchanged.
    const bool isNew = !ms::text::isBlank(ms::text::view(QWK.NEWFLAG));
    // Changed text is offered for saving; if that is declined on a new message, saved is copied
    // back so that the later write clears only the flag.
    if (!unchanged) {
      ms::text::assign(MessageLine1, "You have changed this message");
      ms::text::assign(MessageLine2, "Do you want to save it?");
      ms::text::assign(MessageLine3, "Press ENTER to save, or ESCAPE not to save");
      YesOrNoScreen();
      // Any key but Esc saves, and the new flag is cleared by the same write.
      if (ms::ui::keyCode() != ms::KeyEsc) {
        ms::text::blank(QWK.NEWFLAG);
        startCompletion(window, completing);
        continue;
      }
      // In place: the text field holds the buffer.
      if (isNew) std::copy(saved.begin(), saved.end(), messageText.begin());
    }
    // Not new and nothing to save: leaves without writing.
    if (!isNew) break;
    ms::text::blank(QWK.NEWFLAG);
    startCompletion(window, completing);
  }
  window.close();
  QWK_MSG = messageText;
}
