// Message reading: one conference's messages in four orders and the form
// that shows, edits and deletes one of them.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/mailStore.h"
#include "store/messageCursor.h"

namespace ms::reading {

enum class Order : uint8_t { None = 0, Date = 1, Subject = 2, Sender = 3, Receiver = 4, Thread = 5 };

// What the reading screens work on; their fields bind to it.
struct Session {
  ms::store::MailStore& store;
  ms::store::MessageFile& file;
  ms::store::Conference conference;
  std::string heading;     // the conference's name, for the title bars
  int32_t messageCount = 0;
  Order nextOrder = Order::None;  // set by a browse's order buttons
  ms::store::Order order = ms::store::Order::Date;  // the order the form moves through
  // The message highlighted or read last: a browse opened after another
  // one, or after the form moved on, starts at it.
  std::optional<ms::store::Message> at{};
  bool moved = false;        // the form was left on another message than it opened
  long nextConference = 0;   // chosen in the form: the conference to read next
  std::vector<std::string> marks{};  // words the form marks in the text (search tokens)
  // Set by the thread view: the form moves through these, not the order.
  std::vector<ms::RecordPointer> readingOrder{};
};

// Every conference of every board with its totals; Enter reads one, Esc
// returns. It opens on the conference read last.
void conferenceList(ms::store::MailStore& store);
// Every tagged message of every conference: Enter reads one, Print
// prints them all to one file, Untag takes one off.
void taggedList(ms::store::MailStore& store);
// Finds messages by words, in all conferences or, when the user says so,
// only in `conference` (0: none to keep to).
void searchMail(ms::store::MailStore& store, long conference);
// What the board sent besides mail (its screens, bulletins, new files):
// a list, Enter shows one; a notice when there is none.
void boardFilesScreen(ms::store::MailStore& store, long board);
// Every conference the board offers, marked where stored here or asked to
// be added or dropped; Alt+A, Alt+D and Alt+U ask and take back.
void offeredConferences(ms::store::MailStore& store, long board);
// Reads the conference's messages, starting by date, until Exit or Esc;
// the conference the user chose to read next, or 0.
long readConference(ms::store::MailStore& store, const ms::store::Conference& conference);
// Reads the conference and those the user goes on to, remembering each as
// the conference last read.
void readConferences(ms::store::MailStore& store, long first);

void dateBrowse(Session& session);
void subjectBrowse(Session& session);
void senderBrowse(Session& session);
void receiverBrowse(Session& session);
// The conference's conversations as trees; Esc returns to the browse.
void threadView(Session& session);
enum class FormRequest { View, Delete };
// Shows the message to read it (and move on from it) or to delete it.
void messageForm(Session& session, const ms::store::Message& message, FormRequest request);

}  // namespace ms::reading
