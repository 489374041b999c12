/*
 * Builds the quoted text for a reply: a line saying who wrote, then the original lines behind a
 * prefix made from the author's initials. A line is first checked for a quote prefix of its own;
 * if it has one, that is kept, and the rest is wrapped into the room left beside it. Name
 * splitting feeds the initials, which are worked out once for the whole message.
 */
#include "packet/quote.h"

#include "packet/wrap.h"
#include "platform/text/text.h"

namespace ms::packet {

namespace {

// Letters and digits; CP437's accented letters lie above 0x7F.
bool nameCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u >= 0x80;
}

std::vector<std::string> nameWords(std::string_view name) {
  std::vector<std::string> words;
  std::string word;
  for (char c : name) {
    // A character that is neither a name character nor a space is dropped without ending the word,
    // so "O'Brien" is the one word "OBrien".
    if (nameCharacter(c)) {
      word += c;
    } else if (c == ' ' && !word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// Length of the quote prefix a line has already: up to two spaces, up to
// four initials, one or more '>' and a space; 0 when it has none.
size_t existingPrefix(std::string_view line) {
  // " JD> text" gives 5, ">>text" gives 2 and "a>b" gives 0.
  size_t i = 0;
  while (i < line.size() && i < 2 && line[i] == ' ') ++i;
  const size_t lettersStart = i;
  while (i < line.size() && i - lettersStart < 4 && nameCharacter(line[i])) ++i;
  const bool hasLetters = i > lettersStart;
  if (i >= line.size() || line[i] != '>') return 0;
  while (i < line.size() && line[i] == '>') ++i;
  if (i < line.size() && line[i] == ' ') return i + 1;
  // "a>b" is text; ">b" is a quote.
  return hasLetters && i < line.size() ? 0 : i;
}

std::string clipSpaces(std::string s) {
  // For a string of spaces alone the search gives npos, and npos + 1 is 0, so all of it is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

void quoteLine(std::string_view line, const std::string& ownPrefix, size_t width,
               std::vector<std::string>& out) {
  const size_t kept = existingPrefix(line);
  const std::string prefix = kept ? std::string(line.substr(0, kept)) : ownPrefix;
  const std::string_view body = line.substr(kept);
  // A width of 79 with the prefix " RS> " leaves 74. The floor of 1 avoids an unsigned wrap when
  // the prefix is wider than the line.
  const size_t room = width > prefix.size() ? width - prefix.size() : 1;
  for (const std::string& piece : wrapLine(text::clip(body), room))
    out.push_back(clipSpaces(prefix + piece));
}

}  // namespace

std::string initials(std::string_view name) {
  const std::vector<std::string> words = nameWords(name);
  if (words.size() == 1) return text::upper(words[0].substr(0, 2));
  std::string letters;
  for (size_t i = 0; i < words.size() && letters.size() < 3; ++i) letters += words[i][0];
  return text::upper(letters);
}

std::vector<std::string> quoteLines(std::string_view fromName, std::string_view toName,
                                    const std::vector<std::string>& lines, size_t width) {
  const std::string from = text::trim(fromName), to = text::trim(toName);
  std::vector<std::string> out{to.empty() ? from + " wrote:" : from + " wrote to " + to + ":"};
  const std::string prefix = " " + initials(from) + "> ";
  for (const std::string& line : lines) quoteLine(line, prefix, width, out);
  return out;
}

}  // namespace ms::packet
