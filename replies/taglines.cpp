/*
 * Puts a tagline under a reply's text and lets the user edit the tagline file. withTagline() takes
 * the mode from the settings, reads the taglines and appends one as the last line, picked by the
 * user or by number; with none to add, the text comes back unchanged. editTaglines() shows the
 * file as one text field over a local string and stays open until a save succeeds or the user
 * leaves.
 */
#include <random>

#include "dialogs/dialogs.h"
#include "platform/text/text.h"
#include "platform/window/window.h"
#include "replies/replies.h"
#include "replies/replyColors.h"
#include "replies/replyText.h"
#include "store/taglines.h"

namespace ms::replies {

namespace {

// Numbered from 1 in the order of `w.fields` in editWindow(); the two must stay in step.
enum EditField { TextField = 1, SaveButton, CancelButton };

// `n` must be at least 1, as n - 1 would wrap round for 0; withTagline() returns on an empty list
// before it gets here.
size_t randomBelow(size_t n) {
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_int_distribution<size_t>(0, n - 1)(generator);
}

// The text field keeps a pointer to `text`, so the caller's string must outlive the window.
ms::WindowDecl editWindow(std::string& text, const std::string& path) {
  ms::WindowDecl w;
  w.row = 1;
  w.col = 1;
  w.attr = 0x70;
  w.paint = {
      {1, 1, std::string(33, '\xDB'), 0x1F},
      {1, 34, " Taglines ", 0x71},
      {1, 44, std::string(37, '\xDB'), 0x1F},
      {3, 4, ms::text::pad("One tagline a line, in " + path, 74), 0x71},
  };
  ms::addScreenFrame(w, 0x71);
  ms::FieldDecl field;
  field.kind = ms::FieldKind::Text;
  field.row = 5, field.col = 3, field.width = Columns, field.height = 16;
  field.text = &text;
  field.colors = {0x7E, 0x07, 0x78, 0x7F, 0x0F};
  w.fields = {field, ms::buttonField(23, 4, "  &Save  |", ButtonColors),
              ms::buttonField(23, 66, " &Cancel |", ButtonColors, ms::KeyEsc)};
  w.help = {"Tab       the next field; the text is edited in place", "Alt+S     save the file",
            "Esc       leave it as it was"};
  return w;
}

}  // namespace

std::string withTagline(ms::store::MailStore& store, const std::string& text,
                        const std::function<size_t(size_t)>& choose) {
  const ms::store::Settings::Taglines mode = store.settings().taglines;
  if (mode == ms::store::Settings::Taglines::Off) return text;
  const std::vector<std::string> taglines = ms::store::readTaglines(store);
  if (taglines.empty()) return text;
  std::optional<size_t> picked;
  // The remainder keeps any answer of `choose` inside the list: 7 with 5 taglines picks index 2.
  if (mode == ms::store::Settings::Taglines::Picked) picked = ms::dialogs::pickOne("Which tagline goes under it?", taglines);
  else picked = (choose ? choose : randomBelow)(taglines.size()) % taglines.size();
  if (!picked) return text;
  // Boards' lines end at 79 columns.
  const std::string line = ms::text::clip(("... " + taglines[*picked]).substr(0, Columns));
  return text.empty() ? line : text + "\n\n" + line;
}

void editTaglines(ms::store::MailStore& store) {
  std::string text = ms::store::taglineText(store);
  ms::Window window(editWindow(text, ms::store::taglinePath(store)));
  window.open();
  window.select(TextField);
  window.display();
  for (;;) {
    window.accept();
    const int field = window.field();
    if (field == CancelButton || ms::ui::keyCode() == ms::KeyEsc) break;
    if (field != SaveButton) continue;
    // A failed write leaves the window open with the text as edited, so the user can try again.
    if (ms::store::writeTaglineText(store, text)) break;
    ms::dialogs::notice({"The tagline file could not be written:", ms::store::taglinePath(store), ""});
  }
  window.close();
}

}  // namespace ms::replies
