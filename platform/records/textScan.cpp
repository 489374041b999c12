#include "platform/records/textScan.h"

#include <algorithm>
#include <cstring>

namespace ms {

namespace {

// The engine keeps a token's first 32,768 bytes, in the index and in a query.
constexpr size_t LongestToken = 32768;

// Branch-free, so that the count over a whole text compiles to vector
// instructions: token edges are too irregular for the branch predictor.
inline unsigned char isToken(unsigned char c) {
  const unsigned char lowered = c | 0x20;
  return (c >= 0x80) | (static_cast<unsigned char>(c - '0') < 10) |
         (static_cast<unsigned char>(lowered - 'a') < 26);
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The tokens of the text: the bytes that start one.
int64_t countTokens(std::string_view text) {
  const auto* b = reinterpret_cast<const unsigned char*>(text.data());
  if (text.empty()) return 0;
  int64_t count = isToken(b[0]);
  for (size_t i = 1; i < text.size(); ++i) count += isToken(b[i]) & (isToken(b[i - 1]) ^ 1);
  return count;
}

// Where the token starting at `at` ends.
size_t tokenEnd(std::string_view text, size_t at) {
  while (at < text.size() && isToken(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

// Whether the phrase's tokens start at `at`, the start of a token.
bool phraseAt(const std::vector<std::string>& phrase, std::string_view text, size_t at) {
  for (size_t k = 0; k < phrase.size(); ++k) {
    while (at < text.size() && !isToken(static_cast<unsigned char>(text[at]))) ++at;
    const size_t end = tokenEnd(text, at);
    const std::string& want = phrase[k];
    if (std::min(end - at, LongestToken) != want.size()) return false;
    for (size_t i = 0; i < want.size(); ++i)
      if (lower(text[at + i]) != want[i]) return false;
    at = end;
  }
  return true;
}

// Calls `each(at)` for every byte of the text that folds to `c`, in order.
template <typename Each>
void forEachByte(std::string_view text, char c, Each each) {
  const char other = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  const char* base = text.data();
  const char* end = base + text.size();
  const auto next = [&](const char* from, char byte) {
    const void* found = from < end ? std::memchr(from, byte, static_cast<size_t>(end - from)) : nullptr;
    return found ? static_cast<const char*>(found) : end;
  };
  const char* a = next(base, c);
  const char* b = other == c ? end : next(base, other);
  while (a < end || b < end) {
    const char* at = std::min(a, b);
    each(static_cast<size_t>(at - base));
    if (at == a) a = next(a + 1, c);
    else b = next(b + 1, other);
  }
}

// The phrase's occurrences in the text: each token start its first token
// may begin at, tried.
int64_t occurrences(const std::vector<std::string>& phrase, std::string_view text) {
  if (phrase.empty()) return 0;
  int64_t found = 0;
  forEachByte(text, phrase.front().front(), [&](size_t at) {
    if (at > 0 && isToken(static_cast<unsigned char>(text[at - 1]))) return;
    if (phraseAt(phrase, text, at)) ++found;
  });
  return found;
}

}  // namespace

std::vector<std::string> indexTokens(std::string_view text) {
  std::vector<std::string> tokens;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && !isToken(static_cast<unsigned char>(text[at]))) ++at;
    const size_t end = tokenEnd(text, at);
    if (end > at) {
      std::string t(text.substr(at, std::min(end - at, LongestToken)));
      std::transform(t.begin(), t.end(), t.begin(), lower);
      tokens.push_back(std::move(t));
    }
    at = end;
  }
  return tokens;
}

PhraseScan::PhraseScan(const std::vector<std::string>& phrases) : hits_(phrases.size()) {
  for (const std::string& p : phrases) phrases_.push_back(indexTokens(p));
}

void PhraseScan::startRecord() {
  length_ = 0;
  std::fill(hits_.begin(), hits_.end(), 0);
}

void PhraseScan::addColumn(std::string_view text, bool counted) {
  length_ += countTokens(text);
  if (!counted) return;
  for (size_t p = 0; p < phrases_.size(); ++p) hits_[p] += occurrences(phrases_[p], text);
}

double frequencyPart(int64_t hits, int64_t length, double averageLength) {
  constexpr double k1 = 1.2, b = 0.75;
  const double f = static_cast<double>(hits);
  return (f * (k1 + 1.0)) / (f + k1 * (1 - b + b * static_cast<double>(length) / averageLength));
}

}  // namespace ms
