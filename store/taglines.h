// The tagline file: one tagline a line, in the data folder, so that any
// editor can change it as well as the program.
#pragma once
#include <string>
#include <vector>

#include "store/mailStore.h"

namespace ms::store {

// "taglines.txt" in the store's folder.
std::string taglinePath(const MailStore& store);
// Its lines that hold more than blanks, each without its line end and
// trailing blanks; none when the file is missing.
std::vector<std::string> readTaglines(const MailStore& store);
// The file as text, for editing; blank when missing.
std::string taglineText(const MailStore& store);
// Writes the text as the file; false when it can't be written.
bool writeTaglineText(const MailStore& store, const std::string& text);

}  // namespace ms::store
