// The Settings screen: the program's settings in one form. Ok keeps them,
// Esc or Cancel leaves them as they were.
#include <string>

#include "app/app.h"
#include "import/formStyle.h"
#include "platform/screen/keys.h"
#include "platform/text/text.h"
#include "platform/window/window.h"
#include "store/mailStore.h"

namespace ms::app {

namespace {

using namespace ms::import::formStyle;

// Field numbers, counted from 1 in the order settingsWindow lists its fields, which makes Ok 12
// and Cancel 13. A field added or moved there must be added or moved here too, or prompts and the
// button tests in settingsScreen point at the wrong field.
enum SettingsField {
  ReadMarkField = 1,
  AllConfField,
  ConfNameField,
  SkipDupField,
  UnzipProgramField,
  UnzipParamField,
  ReplyFolderField,
  PrintFolderField,
  PrintCp437Field,
  TaglineField,
  PickTaglineField,
  OkButton,
  CancelButton,
};

// The settings as the form edits them.
struct SettingsView {
  // Tick boxes are held as bytes, 0 or 1, and keep() turns them back into settings. The form edits
  // this copy, so leaving with Esc has nothing to undo.
  uint8_t onlyOkMarksRead = 0, allConferences = 0, skipDuplicates = 0;
  std::string conferenceName, unzipProgram, unzipParameters, replyFolder;
  std::string printFolder{};
  uint8_t printCp437 = 0, tagline = 0, pickTagline = 0;
};

SettingsView viewOf(const ms::store::Settings& s) {
  using T = ms::store::Settings::Taglines;
  // The values are matched to SettingsView by position, so both orders must stay the same. The
  // three tagline modes become two boxes: Off is 0 and 0, Random is 1 and 0, Picked is 1 and 1.
  return {s.onlyOkMarksRead, s.allConferences,   s.skipDuplicates, s.conferenceName,
          s.unzipProgram,    s.unzipParameters,  s.replyFolder,    s.printFolder,
          s.printCp437,      s.taglines != T::Off, s.taglines == T::Picked};
}

// Each width serves both the entry's picture and the comparison in keepEntry. If the two differed,
// an untouched long value could look edited and be cut.
constexpr size_t ConfNameWidth = 30, UnzipProgramWidth = 48, UnzipParamWidth = 20, FolderWidth = 58;

// An entry shows the first `width` characters of a longer value: only an
// edit of them replaces it.
void keepEntry(const std::string& shown, size_t width, std::string& value) {
  const std::string edited = ms::text::trim(shown);
  // A reply folder of 70 characters shows its first 58. Left alone, both sides are equal and all
  // 70 stay; with one character changed, the entry's text replaces the whole value and the hidden
  // 12 are gone. Clearing the entry empties the value.
  if (edited != ms::text::trim(value.substr(0, width))) value = edited;
}

// Overwrites only the settings the form shows; whatever else is in s passes through unchanged.
void keep(const SettingsView& v, ms::store::Settings& s) {
  s.onlyOkMarksRead = v.onlyOkMarksRead != 0;
  s.allConferences = v.allConferences != 0;
  s.skipDuplicates = v.skipDuplicates != 0;
  keepEntry(v.conferenceName, ConfNameWidth, s.conferenceName);
  keepEntry(v.unzipProgram, UnzipProgramWidth, s.unzipProgram);
  keepEntry(v.unzipParameters, UnzipParamWidth, s.unzipParameters);
  keepEntry(v.replyFolder, FolderWidth, s.replyFolder);
  keepEntry(v.printFolder, FolderWidth, s.printFolder);
  s.printCp437 = v.printCp437 != 0;
  using T = ms::store::Settings::Taglines;
  // The pick box counts only while the tagline box is ticked. With it ticked alone the mode is
  // Off, so both boxes are clear when the screen is next opened.
  s.taglines = !v.tagline ? T::Off : v.pickTagline ? T::Picked : T::Random;
}

// Gives the text picture for a width, for example "s30" for 30.
std::string picture(size_t width) { return "s" + std::to_string(width); }

// The fields are tied to the members of v, and the user's edits arrive there. So v is taken by
// reference and must outlive the window.
ms::WindowDecl settingsWindow(SettingsView& v) {
  using K = ms::FieldKind;
  ms::WindowDecl d = screenForm(" Settings ", {
      {3, 5, "Reading", Title},
      prompt(5, 14, "Else opening a message marks it read; Alt+K there keeps it new."),
      {7, 5, "Import", Title},
      prompt(9, 14, "The only conference to &import:", ConfNameField),
      prompt(11, 10, "&Decompress program:", UnzipProgramField),
      prompt(12, 7, "Decompress &parameters:", UnzipParamField),
      {14, 5, "Replies", Title},
      prompt(15, 5, "Reply &folder:", ReplyFolderField),
      prompt(16, 20, "Blank: the folder the program started in."),
      {17, 5, "Print and taglines", Title},
      prompt(18, 5, "Pri&nt folder:", PrintFolderField),
      prompt(21, 5, "Ok keeps the settings; Esc leaves them as they were. F1 help."),
  });
  // The order here sets the field numbers in SettingsField.
  d.fields = {
      check(4, 10, "Only Ok marks a message &read", v.onlyOkMarksRead),
      check(8, 10, "Import &All conferences", v.allConferences),
      field(K::Entry, 9, 46, picture(ConfNameWidth).c_str(), ms::var(v.conferenceName)),
      check(10, 10, "Do not import &messages that already exist", v.skipDuplicates),
      field(K::Entry, 11, 30, picture(UnzipProgramWidth).c_str(), ms::var(v.unzipProgram)),
      field(K::Entry, 12, 30, picture(UnzipParamWidth).c_str(), ms::var(v.unzipParameters)),
      field(K::Entry, 15, 20, picture(FolderWidth).c_str(), ms::var(v.replyFolder)),
      field(K::Entry, 18, 20, picture(FolderWidth).c_str(), ms::var(v.printFolder)),
      check(19, 10, "Print the &board's CP437 bytes as sent (else UTF-8)", v.printCp437),
      check(20, 10, "A &tagline under each new message", v.tagline),
      check(20, 50, "&Let me pick it", v.pickTagline),
      button(23, 25, "    &Ok    |", ms::KeyEnter),
      button(23, 45, "  &Cancel  ", ms::KeyEsc),
  };
  d.helpTitle = "Settings keys";
  d.help = {
      "Alt+R        only Ok marks a message read (else opening it does)",
      "Alt+A        import all conferences, or only the one named",
      "Alt+I        the name of the one conference to import",
      "Alt+M        skip messages that are already in the store",
      "Alt+D, Alt+P the decompress program and its parameters",
      "Alt+F        the folder reply packets are written to",
      "Alt+N        the folder Print appends to printed.txt in",
      "Alt+B        print in CP437 as the board sent it, else UTF-8",
      "Alt+T, Alt+L a tagline from taglines.txt under each new",
      "             message; picked from a list, else a random one",
      "Tab          the next field; Space ticks a box",
      "Alt+O, Enter on Ok   keep the settings",
      "Esc, Alt+C   leave them as they were",
  };
  return d;
}

}  // namespace

void settingsScreen(ms::store::MailStore& store) {
  SettingsView v = viewOf(store.settings());
  ms::Window window(settingsWindow(v));
  window.open();
  window.display();
  for (;;) {
    window.accept();
    // Tested before Ok, and it leaves without calling keep(), so the edits in v are dropped. When
    // accept() returns for some other field, neither test holds and the form goes on.
    if (ms::ui::keyCode() == ms::KeyEsc || window.field() == CancelButton) break;
    if (window.field() == OkButton) {
      // Read again: what other screens keep (the conference read last, the
      // packet folder) stays as they left it.
      ms::store::Settings s = store.settings();
      // The edits go into the fresh copy, and the store is changed only by the save that follows.
      keep(v, s);
      store.saveSettings(s);
      break;
    }
  }
  window.close();
}

}  // namespace ms::app
