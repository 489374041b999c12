// A cursor over one conference's messages in one of the orders the lists
// show: it seeks a place (the start, the end, a message, a value typed by
// the user) and steps from there, giving message headers without their
// text. Several cursors and other calls may share the file: a cursor finds
// its place again after them, also when its message was deleted.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "store/mailStore.h"

namespace ms::store {

enum class Order : uint8_t { Date, Subject, Sender, Receiver };

class MessageCursor {
 public:
  enum class Step { Found, End, Failed };

  // Before the first message.
  MessageCursor(MessageFile& file, Order order);
  MessageCursor(const MessageCursor&) = delete;
  MessageCursor& operator=(const MessageCursor&) = delete;

  Order order() const { return order_; }

  // next() then reads the first message.
  void toStart();
  // previous() then reads the last message.
  void toEnd();
  // At the message, so that next() and previous() read its neighbours and
  // message() is it; false when it is gone.
  bool seek(ms::RecordPointer message);
  // Before the first message at or after the message's place in the order
  // (it need not be stored).
  void seekAt(const Message& message);
  // Before the first message whose key starts at or after the value: a date
  // as yymmdd, else the first characters of the subject, sender or
  // receiver; its earliest message first.
  void seekValue(const std::string& value);

  Step next();
  Step previous();
  // Up to n messages on from the place, in reading order; fewer at the end
  // or on a failure (failure() then says why).
  std::vector<Message> page(size_t n, bool backward = false);

  // The message read or sought last (without its text).
  const Message& message() const { return message_; }
  // Why the last step failed.
  const Result& failure() const { return failure_; }

 private:
  enum class Place { Start, End, At, Before };
  void position();
  void positionAtKey();
  Step step(bool forward);

  MessageFile& file_;
  const uint64_t id_;
  Order order_;
  int key_;
  Place place_ = Place::Start;
  ms::RecordPointer pointer_ = 0;  // Place::At
  QwkRecord keyValue_{};           // Place::At and Place::Before
  Message message_;
  Result failure_;
};

}  // namespace ms::store
