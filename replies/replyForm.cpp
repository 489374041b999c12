/*
 * Runs the form in which a message is written or changed. editReply copies the Reply into a Draft,
 * the window edits that Draft in place, and Ok checks it, turns it back into a Reply and saves it.
 * The caller's reply changes only after the store has accepted it. stampNow gives the date and
 * time of saving.
 */
#include <cstdint>
#include <ctime>

#include "dialogs/dialogs.h"
#include "platform/text/text.h"
#include "platform/window/window.h"
#include "replies/replies.h"
#include "replies/replyColors.h"
#include "replies/replyText.h"

namespace ms::replies {

namespace {

// In the order of w.fields in formWindow, from 1. The conference heading comes last there and has
// no name here, as it is only displayed.
enum FormField { ToField = 1, PrivateField, SubjectField, FromField, TextField, OkButton, CancelButton };

constexpr size_t TextRows = 15;
// This and SubjectWidth set both the size of the entry fields and the length that keptOrEdited
// compares; the two uses must agree, or an untouched long value would look edited.
constexpr size_t NameWidth = 40;
constexpr size_t SubjectWidth = 60;
constexpr uint8_t FrameAttr = 0x76;
constexpr uint8_t BarAttr = 0x6F;
const ms::Colors CheckColors{0x70, 0x1F, 0x78, 0x74, 0x14};
const ms::Colors FormButtonColors{0x17, 0x47, 0x18, 0x1F, 0x4F};

// The window writes straight into these members, so the draft has to outlive it.
struct Draft {
  std::string heading, to, subject, from, text;
  uint8_t isPrivate = 0;
};

ms::WindowDecl formWindow(Draft& d) {
  ms::WindowDecl w;
  w.row = 1;
  w.col = 1;
  w.attr = 0x70;
  w.paint = {
      {1, 1, std::string(1, '\xDB'), BarAttr},
      {1, 44, " Write ", FrameAttr},
      {1, 51, std::string(30, '\xDB'), BarAttr},
      {3, 4, "&To:", 0x70, ToField, 0x74},
      {4, 4, "&Subject:", 0x70, SubjectField, 0x74},
      {5, 4, "&From:", 0x70, FromField, 0x74},
      {22, 4, "Ok saves the draft; Esc asks before dropping changes; F1 help.", FrameAttr},
  };
  ms::addScreenFrame(w, FrameAttr);
  w.help = {"Tab, Shift+Tab  the next field, the one before",
            "Alt+T, Alt+S    To, Subject",
            "Alt+F           From: your name on the board, kept for it",
            "Alt+P           private or public",
            "Alt+O           save the draft for the Replies screen",
            "Esc             leave; asks first when something was changed"};
  ms::FieldDecl text;
  text.kind = ms::FieldKind::Text;
  text.row = 6;
  text.col = 3;
  text.width = Columns;
  text.height = TextRows;
  text.text = &d.text;
  text.colors = {0x7E, 0x07, 0x78, 0x7F, 0x0F};
  ms::FieldDecl priv;
  priv.kind = ms::FieldKind::Check;
  priv.row = 3, priv.col = 60, priv.label = "&Private", priv.bound = ms::var(d.isPrivate);
  priv.colors = CheckColors;
  // The entry formats come from the widths: "s40" for the names and "s60" for the subject.
  const std::string name = "s" + std::to_string(NameWidth), subject = "s" + std::to_string(SubjectWidth);
  w.fields = {ms::dataField(ms::FieldKind::Entry, 3, 14, name, ms::var(d.to), EntryColors),
              priv,
              ms::dataField(ms::FieldKind::Entry, 4, 14, subject, ms::var(d.subject), EntryColors),
              ms::dataField(ms::FieldKind::Entry, 5, 14, name, ms::var(d.from), EntryColors),
              text,
              // Enter is left to the fields: on Private it moves on, never saves.
              ms::buttonField(23, 20, "    &Ok    |", FormButtonColors),
              ms::buttonField(23, 46, "  &Cancel  ", FormButtonColors, ms::KeyEsc),
              ms::dataField(ms::FieldKind::Display, 1, 2, "s40", ms::var(d.heading),
                            {BarAttr, BarAttr, BarAttr, BarAttr, BarAttr})};
  w.help = {
      "Alt+T, Alt+S, Alt+F   the receiver, subject and sender",
      "Alt+P        private or public",
      "Tab          the next field; the text is edited in place",
      "Alt+O        save the draft",
      "Esc, Alt+C   leave; a changed draft is asked about first",
  };
  return w;
}

// A field shows only its first `width` characters and gives back only
// those: left as it was shown, the value stays whole (a long name or
// subject of the message answered).
std::string keptOrEdited(const std::string& edited, const std::string& whole, size_t width) {
  const std::string trimmed = ms::text::trim(edited);
  return trimmed == ms::text::trim(whole.substr(0, std::min(width, whole.size()))) ? ms::text::trim(whole) : trimmed;
}

}  // namespace

void stampNow(ms::store::Reply& r) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  r.year = local.tm_year + 1900;
  r.month = local.tm_mon + 1;
  r.day = local.tm_mday;
  // Hundredths of a second since midnight plus one, with the seconds left out: 13:45 gives 49500 *
  // 100 + 1 = 4950001, and midnight gives 1, not 0.
  r.time = (local.tm_hour * 3600L + local.tm_min * 60L) * 100 + 1;
}

bool editReply(ms::store::MailStore& store, ms::store::Reply& reply) {
  Draft d;
  auto conference = store.conference(reply.conference);
  d.heading = conference ? conference->name : std::string();
  d.to = reply.to;
  d.subject = reply.subject;
  d.from = reply.from;
  d.isPrivate = reply.isPrivate;
  // An answer is written below the quote, after a blank line.
  const bool answering = !reply.to.empty() && reply.replyTo != 0;
  d.text = answering && !reply.text.empty() ? reply.text + "\n\n" : reply.text;
  // Taken after the blank line is added, so that leaving an untouched answer doesn't count as a
  // change.
  const Draft original = d;
  ms::Window window(formWindow(d));
  window.open();
  window.select(answering ? TextField : ToField);
  if (answering) window.setTextCursor(TextField, SIZE_MAX);  // past the last row: the end
  window.display();
  bool saved = false;
  for (;;) {
    window.accept();
    const int field = window.field();
    if (field == OkButton) {
      // The checks come before anything is built; each puts the cursor in the field at fault and
      // keeps the form open.
      if (ms::text::trim(d.to).empty()) {
        ms::dialogs::notice({"Whom is the message to?", "Type a name in To, or ALL.", ""});
        window.select(ToField);
        continue;
      }
      if (ms::text::trim(d.from).empty()) {
        ms::dialogs::notice({"Who is the message from?", "Type your name on this board in From.", ""});
        window.select(FromField);
        continue;
      }
      // Work goes on in a copy: if saving fails, both `reply` and the draft are as they were, and
      // Ok can be tried again.
      ms::store::Reply edited = reply;
      edited.to = keptOrEdited(d.to, reply.to, NameWidth);
      edited.subject = keptOrEdited(d.subject, reply.subject, SubjectWidth);
      edited.from = keptOrEdited(d.from, reply.from, NameWidth);
      edited.isPrivate = d.isPrivate != 0;
      // textLines drops the blank end, so the lines added for an answer don't pile up each time it
      // is opened and saved.
      edited.text = joinLines(textLines(d.text));
      // A number of 0 marks a message not stored yet, so the tagline is added on the first save
      // only. It goes into the copy and not the draft, so a second try after a failed save doesn't
      // add another.
      if (reply.number == 0) edited.text = withTagline(store, edited.text);
      // An edited message counts as unsent, so the next export takes it up again as a new one.
      edited.sent = false;
      stampNow(edited);
      if (!store.saveReply(edited)) {
        ms::dialogs::notice({"The message could not be saved.", "Nothing was lost: it is still here.", ""});
        continue;
      }
      // The sender's name is kept for the board, so the next reply or new message there starts
      // with it. It is written only when it differs.
      if (auto board = store.board(edited.board); board && board->userName != edited.from) {
        board->userName = edited.from;
        store.updateBoard(*board);
      }
      // Gives the caller the saved version; on Cancel `reply` stays untouched and the result is
      // false.
      reply = edited;
      saved = true;
      break;
    }
    if (field == CancelButton) {
      const bool changed = d.to != original.to || d.subject != original.subject || d.from != original.from ||
                           d.isPrivate != original.isPrivate || !ms::text::sameText(d.text, original.text);
      // An unchanged draft closes without a question. A no to the question goes back to the text
      // with the changes still there.
      if (!changed || ms::dialogs::yesOrNo({"Throw this message away?", "Its changes are lost.", ""})) break;
      window.select(TextField);
    }
  }
  window.close();
  return saved;
}

}  // namespace ms::replies
