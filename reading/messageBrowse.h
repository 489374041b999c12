// The one design of the four message browses; what differs between them is
// a row of data.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "reading/reading.h"

namespace ms::reading {

enum class MessageColumn : uint8_t { Date, Subject, Sender, Receiver };

struct BrowseButton {
  const char* text;
  int col;
};

struct BrowseDesign {
  const char* title;
  ms::store::Order storeOrder;      // the order the list reads in
  MessageColumn columns[4];     // after the new-message mark
  int underline[4];             // runs of the underline, its second
  int locatorField;             // 1 or 2; the heading text takes the other
  int locatorWidth;
  ms::reading::Order orders[3];     // the orders the three order buttons choose
  BrowseButton orderButtons[3];
  bool lastPageFirst;           // the first positioning ends on the last page
  bool locatorFollows;          // the locator shows the highlighted message's key
  ms::reading::Order order;         // the browse's own order
};

extern const BrowseDesign DateBrowse, SubjectBrowse, FromBrowse, ToBrowse;

// The widths of the four columns, in the design's order.
using BrowseColumns = std::array<int, 4>;
// As at 80 columns, and `more` columns wider: the subject grows first.
BrowseColumns narrowColumns(const BrowseDesign& design);
BrowseColumns grownColumns(const BrowseDesign& design, int more);
// The width of a line of the list: 74 characters at 80 columns.
size_t lineWidth(const BrowseDesign& design, const BrowseColumns& widths);
// The message's line in the list.
std::string messageListLine(const BrowseDesign& design, const ms::store::Message& message,
                            const BrowseColumns& widths);
// Runs a browse until an order button, Exit or Esc, or an empty file.
void messageBrowse(ms::reading::Session& session, const BrowseDesign& design);

}  // namespace ms::reading
