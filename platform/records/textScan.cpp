#include "platform/records/textScan.h"

#include <algorithm>
#include <array>

namespace ms {

namespace {

// The engine keeps a token's first 32,768 bytes, in the index and in a query.
constexpr size_t LongestToken = 32768;

constexpr std::array<bool, 256> tokenBytes() {
  std::array<bool, 256> is{};
  for (int c = 0; c < 256; ++c)
    is[c] = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
  return is;
}
constexpr std::array<bool, 256> TokenByte = tokenBytes();

bool isToken(char c) { return TokenByte[static_cast<unsigned char>(c)]; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Calls `each(first, size)` for every token of the text, each cut as the
// engine cuts it.
template <typename Each>
void forTokens(std::string_view text, Each each) {
  const size_t end = text.size();
  size_t at = 0;
  while (at < end) {
    while (at < end && !isToken(text[at])) ++at;
    const size_t first = at;
    while (at < end && isToken(text[at])) ++at;
    if (at > first) each(first, std::min(at - first, LongestToken));
  }
}

}  // namespace

std::vector<std::string> indexTokens(std::string_view text) {
  std::vector<std::string> tokens;
  forTokens(text, [&](size_t first, size_t size) {
    std::string t(text.substr(first, size));
    std::transform(t.begin(), t.end(), t.begin(), lower);
    tokens.push_back(std::move(t));
  });
  return tokens;
}

PhraseScan::PhraseScan(const std::vector<std::string>& phrases) : hits_(phrases.size()) {
  for (const std::string& p : phrases) {
    phrases_.push_back(indexTokens(p));
    longest_ = std::max(longest_, phrases_.back().size());
  }
  recent_.resize(std::max<size_t>(longest_, 1));
}

void PhraseScan::startRecord() {
  length_ = 0;
  std::fill(hits_.begin(), hits_.end(), 0);
}

bool PhraseScan::endsHere(const std::vector<std::string>& phrase, std::string_view text) const {
  if (phrase.empty() || seen_ < phrase.size()) return false;
  for (size_t k = 0; k < phrase.size(); ++k) {
    const auto [first, size] = recent_[(seen_ - phrase.size() + k) % recent_.size()];
    const std::string& want = phrase[k];
    if (size != want.size()) return false;
    for (size_t i = 0; i < size; ++i)
      if (lower(text[first + i]) != want[i]) return false;
  }
  return true;
}

void PhraseScan::addColumn(std::string_view text, bool counted) {
  seen_ = 0;
  int64_t tokens = 0;
  forTokens(text, [&](size_t first, size_t size) {
    ++tokens;
    if (!counted) return;
    recent_[seen_ % recent_.size()] = {first, size};
    ++seen_;
    for (size_t p = 0; p < phrases_.size(); ++p)
      if (endsHere(phrases_[p], text)) ++hits_[p];
  });
  length_ += tokens;
}

double frequencyPart(int64_t hits, int64_t length, double averageLength) {
  constexpr double k1 = 1.2, b = 0.75;
  const double f = static_cast<double>(hits);
  return (f * (k1 + 1.0)) / (f + k1 * (1 - b + b * static_cast<double>(length) / averageLength));
}

}  // namespace ms
