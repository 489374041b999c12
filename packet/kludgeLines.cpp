/*
 * Peels known key lines off the top of a message's text: a helper matches one line to a field, and
 * the loop stores values until a line fails to match or repeats a key.
 */
#include "packet/kludgeLines.h"

#include <string_view>

#include "platform/text/text.h"

namespace ms::packet {

namespace {

// The field of `values` the line sets and the value it gives; null when the
// line is no kludge line.
std::string* kludgeField(std::string_view line, KludgeValues& values, std::string& value) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return nullptr;
  const std::string key = text::upper(line.substr(0, colon));
  std::string* field = key == "TO"        ? &values.to
                       : key == "FROM"    ? &values.from
                       : key == "SUBJECT" ? &values.subject
                                          : nullptr;
  if (field) value = text::trim(line.substr(colon + 1));
  return field;
}

}  // namespace

KludgeValues takeKludgeLines(const std::vector<std::string_view>& lines) {
  KludgeValues values;
  bool seenTo = false, seenFrom = false, seenSubject = false;
  size_t i = 0;
  for (; i < lines.size(); ++i) {
    std::string value;
    std::string* field = kludgeField(lines[i], values, value);
    if (!field) break;
    bool& seen = field == &values.to ? seenTo : field == &values.from ? seenFrom : seenSubject;
    // Flags, not empty fields, mark a key as taken, so a second "To:" stays text even when the
    // first gave no value.
    if (seen) break;
    seen = true;
    *field = std::move(value);
  }
  // Without a key line above it, a leading blank line stays part of the text.
  if (i > 0 && i < lines.size() && text::isBlank(lines[i])) ++i;
  values.consumed = i;
  return values;
}

}  // namespace ms::packet
