/*
 * Cuts text into runs of letters, digits and high bytes, and finds which runs of a line equal a
 * wanted word. Both public functions go through forTokens, so the search words and the line are
 * split by the same rule, and a change to isTokenByte moves both.
 */
#include "platform/text/wordMarks.h"

#include <algorithm>

namespace ms::text {

namespace {

bool isTokenByte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Calls `each(first, past)` for every token of the text.
template <typename Each>
void forTokens(std::string_view text, Each each) {
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && !isTokenByte(static_cast<unsigned char>(text[at]))) ++at;
    const size_t first = at;
    while (at < text.size() && isTokenByte(static_cast<unsigned char>(text[at]))) ++at;
    // Trailing separators leave first at the end of the text, and no empty token is reported.
    if (at > first) each(first, at);
  }
}

}  // namespace

std::vector<std::string> searchTokens(std::string_view words) {
  std::vector<std::string> tokens;
  forTokens(words, [&](size_t first, size_t past) {
    std::string t(words.substr(first, past - first));
    std::transform(t.begin(), t.end(), t.begin(), lower);
    // Repeats are dropped in first-seen order: "Foo-bar foo" gives foo, bar.
    if (std::find(tokens.begin(), tokens.end(), t) == tokens.end()) tokens.push_back(t);
  });
  return tokens;
}

std::vector<Span> wordSpans(std::string_view line, const std::vector<std::string>& tokens) {
  std::vector<Span> spans;
  forTokens(line, [&](size_t first, size_t past) {
    const std::string_view token = line.substr(first, past - first);
    const auto same = [&](const std::string& t) {
      // Only the line's byte is lowered, so the tokens must already be lower case, as searchTokens
      // returns them.
      return t.size() == token.size() &&
             std::equal(t.begin(), t.end(), token.begin(), [](char a, char b) { return a == lower(b); });
    };
    if (std::any_of(tokens.begin(), tokens.end(), same)) spans.emplace_back(first, past);
  });
  return spans;
}

}  // namespace ms::text
