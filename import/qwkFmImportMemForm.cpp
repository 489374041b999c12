/*
 * Takes the user through an import: tagging the packets, setting the options, then the run. With
 * nothing tagged, or on Cancel, control leaves through LeaveImport and the run never starts.
 */
#include "app/data.h"
#include "import/import.h"
#include "import/importForm.h"
#include "platform/text/text.h"

ImportForm::ImportForm()
    : text(&QWK_MSG, [this] { WriteMessageRecord(); }), window(importScreen(*this)) {
  ms::text::blank(conferenceName);
}

void qwkFmImportMemForm() {
  ImportForm form;
  TagFilesScreen(TagQueue);
  form.selectedCount = static_cast<int32_t>(TagQueue.count());
  if (form.selectedCount < 1) {
    form.LeaveImport();
    return;
  }
  if (!form.acceptOptions()) {
    form.LeaveImport();
    return;
  }
  form.run();
}

bool ImportForm::acceptOptions() {
  processedCount = 0;
  window.open();
  window.display();
  for (;;) {
    window.accept();
    // The field test ends the Esc handling: once Cancel is the field, the key falls through to the
    // switch instead of being queued again.
    if (ms::ui::keyCode() == ms::KeyEsc && window.field() != CancelButton) {
      // Esc anywhere presses Cancel.
      window.select(CancelButton);
      ms::ui::pressKey(ms::KeyEnter);
      continue;
    }
    switch (window.field()) {
      case OkButton:
        // The key is cleared so that the one that pressed Ok is no longer current when the run
        // starts.
        window.select(AllConfField);
        ms::ui::setKeyCode(ms::KeyNone);
        return true;
      case CancelButton:
        return false;
      default:
        break;  // the options are edited in place
    }
  }
}

void ImportForm::show(int first, int last) {
  window.display(first, last);
  ms::ui::refresh();
}
