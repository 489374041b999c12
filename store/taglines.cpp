/*
 * Reads and writes the tagline file, either whole for editing or as a list of trimmed, non-blank
 * lines.
 */
#include "store/taglines.h"

#include <fstream>
#include <sstream>

#include "platform/text/softWrap.h"
#include "platform/text/text.h"

namespace ms::store {

std::string taglinePath(const MailStore& store) { return store.folder() + "taglines.txt"; }

std::string taglineText(const MailStore& store) {
  std::ifstream in(taglinePath(store), std::ios::binary);
  std::ostringstream text;
  // A file that didn't open yields no characters, so the result is an empty string.
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> readTaglines(const MailStore& store) {
  std::vector<std::string> lines;
  for (std::string line : ms::text::splitLines(taglineText(store))) {
    // The file is read in binary, so CRLF line ends leave a '\r' here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = ms::text::trim(line);
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

bool writeTaglineText(const MailStore& store, const std::string& text) {
  std::ofstream out(taglinePath(store), std::ios::binary | std::ios::trunc);
  out << ms::text::withoutBlankEnd(text);
  if (!text.empty()) out << '\n';
  // Closing flushes the buffer, so a write that fails only then still shows in the result.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace ms::store
