#include "store/messageCursor.h"

#include <algorithm>
#include <cstring>

#include "platform/records/fileError.h"
#include "platform/text/text.h"

namespace ms::store {

namespace {

int keyOf(Order order) {
  switch (order) {
    case Order::Date: return QWK_BYDATE;
    case Order::Subject: return QWK_KEY;
    case Order::Sender: return QWK_BYMSGFROM;
    case Order::Receiver: return QWK_BYMSGTO;
  }
  return QWK_BYDATE;
}

// The start of a yyyymmdd date for the first digits of a yymmdd one: "9403"
// is "199403", so that it sorts before every day of that month.
std::string sortablePrefix(const std::string& shown) {
  const std::string digits = shown.substr(0, std::min(shown.find_first_not_of("0123456789"), size_t{6}));
  if (digits.empty()) return {};
  const char (&century)[3] = digits[0] >= '8' ? "19" : "20";
  return std::string(century) + digits;
}

}  // namespace

MessageCursor::MessageCursor(MessageFile& file, Order order)
    : file_(file), id_(++file.cursors_), order_(order), key_(keyOf(order)) {}

void MessageCursor::toStart() { place_ = Place::Start; file_.moved(); }

void MessageCursor::toEnd() { place_ = Place::End; file_.moved(); }

bool MessageCursor::seek(ms::RecordPointer message) {
  file_.moved();
  file_.file_.readMemo(false);
  file_.file_.set(key_);
  file_.file_.get(message);
  const bool found = ms::errorCode() == ms::ErrNone;
  file_.file_.readMemo(true);
  if (!found) return false;
  place_ = Place::At;
  pointer_ = message;
  keyValue_ = file_.record_;
  message_ = recordToMessage(file_.record_);
  message_.pointer = message;
  file_.positionedBy_ = id_;
  return true;
}

void MessageCursor::seekAt(const Message& message) {
  messageToRecord(message, keyValue_);
  place_ = Place::Before;
  file_.moved();
}

void MessageCursor::seekValue(const std::string& value) {
  std::memset(&keyValue_, ' ', sizeof keyValue_);
  keyValue_.TIME = 0;
  switch (order_) {
    case Order::Date: ms::text::assign(keyValue_.SORTDATE, sortablePrefix(value)); break;
    case Order::Subject: ms::text::assign(keyValue_.SUBJECT, value); break;
    case Order::Sender: ms::text::assign(keyValue_.FROMKEY, value); break;
    case Order::Receiver: ms::text::assign(keyValue_.TOKEY, value); break;
  }
  place_ = Place::Before;
  file_.moved();
}

// The file at the key value kept: next() reads the first message at or
// after it, previous() the last before it.
void MessageCursor::positionAtKey() {
  file_.record_ = keyValue_;
  file_.file_.setAtValue(key_);
}

// Puts the file where this cursor left it, unless nothing moved it since.
void MessageCursor::position() {
  if (file_.positionedBy_ == id_) return;
  ms::RecordFile& f = file_.file_;
  switch (place_) {
    case Place::Start:
    case Place::End: f.set(key_); break;
    case Place::Before: positionAtKey(); break;
    case Place::At:
      f.set(key_);
      f.get(pointer_);
      // Deleted since: its key value still marks its place.
      if (ms::errorCode() != ms::ErrNone) positionAtKey();
      break;
  }
  file_.positionedBy_ = id_;
}

MessageCursor::Step MessageCursor::step(bool forward) {
  failure_ = {};
  // Off an end, a step on that way stays off it.
  if ((place_ == Place::End && forward) || (place_ == Place::Start && !forward)) return Step::End;
  ms::RecordFile& f = file_.file_;
  f.readMemo(false);
  position();
  forward ? f.next() : f.previous();
  const int code = ms::errorCode();
  if (code != ms::ErrNone) failure_ = {code, ms::errorText()};
  f.readMemo(true);
  if (code == ms::ErrRecordNotAvailable) {
    place_ = forward ? Place::End : Place::Start;
    file_.moved();
    return Step::End;
  }
  if (code != ms::ErrNone) {
    file_.moved();
    return Step::Failed;
  }
  place_ = Place::At;
  pointer_ = f.pointer();
  keyValue_ = file_.record_;
  message_ = recordToMessage(file_.record_);
  message_.pointer = pointer_;
  return Step::Found;
}

MessageCursor::Step MessageCursor::next() { return step(true); }

MessageCursor::Step MessageCursor::previous() { return step(false); }

std::vector<Message> MessageCursor::page(size_t n, bool backward) {
  std::vector<Message> out;
  while (out.size() < n && step(!backward) == Step::Found) out.push_back(message_);
  return out;
}

}  // namespace ms::store
