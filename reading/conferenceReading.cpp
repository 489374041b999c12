/*
 * Reads conferences one after another, each through a series of browses. readConferences() records
 * the conference as the last one read and hands it to readConference(), which opens its messages,
 * keeps a still backdrop on the screen and runs browse after browse over it. The Session carries
 * the answers back: nextOrder names the browse to run next, and nextConference the conference to
 * go on to, 0 ending the reading.
 */
#include <string>

#include "platform/window/window.h"
#include "reading/reading.h"
#include "reading/readingScreen.h"

namespace ms::reading {

namespace {

using listScreen::BarAttr;
using listScreen::FrameAttr;
constexpr uint8_t ShadowAttr = 0x70;

// A still picture of an empty browse, shown between two browses.
ms::WindowDecl backdrop(Session& session) {
  ms::WindowDecl w;
  w.row = 1;
  w.col = 1;
  w.attr = 0x70;
  w.paint = {
      {1, 1, repeat(1, 0xDB), 0x17},
      {1, 33, repeat(1, 0xDB), FrameAttr},
      {1, 34, "Messages by", FrameAttr},
      {1, 45, repeat(36, 0xDB), BarAttr},
      {3, 49, "Number of messages:", 0x70},
      {4, 77, repeat(1, 0x1E), 0x70},
      {20, 4, repeat(1, 0x11) + repeat(71, 0xB1) + repeat(1, 0x10) + repeat(1, 0x1F), 0x70},
      {21, 4, "* denotes new message", FrameAttr},
  };
  ms::addScreenFrame(w, FrameAttr);
  for (int row = 5; row <= 19; ++row) w.paint.push_back({row, 77, repeat(1, 0xB1), 0x70});

  // Drawn buttons: a face, its word with the first letter apart, a shadow.
  struct Face { int col, width; const char* word; };
  // The three faces without a word stand where the order buttons go, whose captions differ from
  // browse to browse.
  for (Face f : {Face{4, 8, "View"}, Face{15, 9, "Delete"}, Face{27, 10, ""}, Face{41, 11, ""},
                 Face{56, 10, ""}, Face{69, 8, "Exit"}}) {
    w.paint.push_back({23, f.col, std::string(static_cast<size_t>(f.width), ' '), BarAttr});
    // The shadow sits just right of the face: for columns 4 to 11 it is at 12, and the strip on
    // row 24 runs from 5 to 12.
    w.paint.push_back({23, f.col + f.width, repeat(1, 0xDC), ShadowAttr});
    std::string word = f.word;
    if (word.empty()) continue;
    w.paint.push_back({23, f.col + 2, word.substr(0, 1), 0x17});
    w.paint.push_back({23, f.col + 3, word.substr(1), BarAttr});
  }
  struct Shadow { int col, length; };
  for (Shadow s : {Shadow{5, 8}, Shadow{16, 9}, Shadow{28, 10}, Shadow{41, 12}, Shadow{56, 11},
                   Shadow{70, 8}})
    w.paint.push_back({24, s.col, repeat(s.length, 0xDF), ShadowAttr});

  // The field is bound to the session's count, so the session must outlive the window.
  w.fields = {displayField(3, 69, "n10", ms::var(session.messageCount), {}),
              headingField(session)};
  return w;
}

using Browse = void (*)(Session&);
// Indexed by the Order value less one, so the entries must keep the sequence of that enum.
constexpr Browse Browses[] = {dateBrowse, subjectBrowse, senderBrowse, receiverBrowse, threadView};

}  // namespace

long readConference(ms::store::MailStore& store, const ms::store::Conference& conference) {
  ms::store::MessageFile* file = store.messages(conference.number);
  // Without a message file the result is 0, which ends the reading in readConferences().
  if (!file) return 0;
  Session session{store, *file, conference, conference.name};
  session.messageCount = static_cast<int32_t>(file->count());
  ms::Window window(backdrop(session));
  window.open();
  window.display();
  ms::ui::refresh(true);
  // `browse` remembers the last order that wasn't the thread view, for the way back from it.
  Order order = Order::Date, browse = order;
  for (;;) {
    // Cleared before each browse, so one that returns without choosing an order ends the loop.
    // Subject, then threads, then leaving the threads gives Subject again; leaving that ends it.
    session.nextOrder = Order::None;
    Browses[static_cast<int>(order) - 1](session);
    // The thread view is left for the browse it was opened from.
    if (order == Order::Thread && session.nextOrder == Order::None && session.nextConference == 0)
      session.nextOrder = browse;
    if (session.nextOrder == Order::None) break;
    if (order != Order::Thread) browse = order;
    order = session.nextOrder;
  }
  window.close();
  // Counted again after the last browse, as messages may have been read or deleted in them.
  store.recount(conference.number);
  return session.nextConference;
}

void readConferences(ms::store::MailStore& store, long first) {
  for (long next = first; next != 0;) {
    auto conference = store.conference(next);
    if (!conference) return;
    ms::store::Settings s = store.settings();
    s.lastConference = next;
    // Saved before the reading starts; the list of conferences looks here for its place when it
    // comes back.
    store.saveSettings(s);
    next = readConference(store, *conference);
  }
}

}  // namespace ms::reading
