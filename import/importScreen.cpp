/*
 * Declares the import form's screen: its texts, the fields bound to an ImportForm's members, and
 * the help. The form edits its options through these bindings and shows its counters by redrawing
 * ranges of fields.
 */
#include <string>

#include "import/formStyle.h"
#include "import/importForm.h"
#include "platform/screen/keys.h"

namespace ms::import {

using namespace ms::import::formStyle;

// Called while ImportForm's constructor makes window, its last member, so the members bound here
// already exist; the stored settings are put into them afterwards.
ms::WindowDecl importScreen(ImportForm& form) {
  using K = ms::FieldKind;
  // A prompt given a field number belongs to that field; the others are plain labels.
  ms::WindowDecl d = screenForm("Import QWK Files into Mailsift", {
      {4, 10, "A sub-directory WORK$DIR will be created in the current directory.", Text},
      {5, 10, "The QWK files will be decompressed into WORK$DIR.  The messages", Text},
      {6, 10, "will be imported into qwk4nnn.db, nnn being the conference's number.", Text},
      {7, 10, "When the import ends, WORK$DIR will be deleted.", Text},
      prompt(10, 18, "The only conference to &import:", ImportForm::ConfNameField),
      prompt(14, 10, "Decompress program:"),
      prompt(15, 7, "Decompress &parameters:", ImportForm::UnzipParamField),
      prompt(18, 3, "Number of QWK files selected:"),
      prompt(18, 40, "Number of QWK files processed:"),
      prompt(19, 3, "Processing:"),
      prompt(20, 3, "Conference:"),
      prompt(20, 40, "Number of Messages imported:"),
      prompt(21, 3, "Total number of messages imported:"),
      prompt(22, 3, "While importing, Esc or Alt+S stops after the current message."),
  });
  // The order must match ImportForm::Field, which counts from 1: the first check box is
  // AllConfField, Ok is 12 and Cancel 13. A field added or moved here without the enum would make
  // acceptOptions act on the wrong button and show() redraw the wrong range.
  d.fields = {
      check(9, 10, "Import &All conferences", form.allConferences),
      field(K::Entry, 10, 49, "s30", ms::var(form.conferenceName)),
      check(12, 10, "Do not import &messages that already exist", form.skipDuplicates),
      field(K::Entry, 14, 30, "s48", ms::var(form.unzipProgram)),
      field(K::Entry, 15, 30, "s20", ms::var(form.unzipParameters)),
      field(K::Display, 18, 32, "n6", ms::var(form.selectedCount)),
      field(K::Display, 18, 70, "n4", ms::var(form.processedCount)),
      field(K::Display, 19, 15, "s64", ms::var(form.currentPacket)),
      field(K::Display, 20, 15, "s24", ms::var(form.conferenceShown)),
      field(K::Display, 20, 68, "n10b", ms::var(form.messagesInConference)),
      field(K::Display, 21, 38, "n10", ms::var(form.totalMessages)),
      button(23, 25, "    &Ok    |", ms::KeyEnter),
      button(23, 45, "  &Cancel  ", ms::KeyEsc),
  };
  // The Alt letters repeat those marked with & in the labels above, so a changed label needs its
  // help line changed too.
  d.help = {
      "Alt+A        import all conferences, or only the one named",
      "Alt+I        the name of the one conference to import",
      "Alt+M        skip messages that are already in the store",
      "Alt+P        the decompress program's parameters",
      "Tab          the next field",
      "Alt+O, Enter on Ok   start the import",
      "Esc, Alt+C   leave without importing",
      "While importing, Esc or Alt+S stops after the current message.",
  };
  return d;
}

}  // namespace ms::import
