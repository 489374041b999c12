// Print: messages written out as text, header lines and text as the form
// shows them, appended to one file in the folder the settings name.
#pragma once
#include <string>
#include <vector>

#include "store/mailStore.h"

namespace ms::reading {

// The file in the print folder that every print appends to.
constexpr const char* PrintFileName = "printed.txt";

struct Printed {
  std::string conference;  // its name
  ms::store::Message message;  // with its text
};

// The message as printed, in CP437 as the board sent it or in UTF-8.
std::string printedText(const Printed& printed, bool cp437);

// Appends the messages to the print file; empty when done, else what went
// wrong, for the user.
std::string printMessages(const ms::store::Settings& settings, const std::vector<Printed>& messages);
// The same, telling the user where they went or why not.
void printAndTell(const ms::store::Settings& settings, const std::vector<Printed>& messages);

}  // namespace ms::reading
