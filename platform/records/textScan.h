// The full-text index's view of a record, worked out from its text: for
// records the index does not hold yet, so that a search finds and weighs
// them exactly as it will once they are indexed.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ms {

// The engine's tokens: runs of ASCII letters and digits and bytes 80h and
// above, ASCII letters in lower case, each cut to the engine's longest.
std::vector<std::string> indexTokens(std::string_view text);

// Counts, column by column of one record, its tokens and where each phrase
// (a run of tokens) starts; a phrase of no token occurs nowhere.
class PhraseScan {
 public:
  explicit PhraseScan(const std::vector<std::string>& phrases);
  // Starts a record: its length and hits back to none.
  void startRecord();
  // Adds the column's tokens to the length, and, when `counted`, its
  // phrases' occurrences to the hits.
  void addColumn(std::string_view text, bool counted);
  int64_t length() const { return length_; }
  const std::vector<int64_t>& hits() const { return hits_; }

 private:
  std::vector<std::vector<std::string>> phrases_;
  int64_t length_ = 0;
  std::vector<int64_t> hits_;
};

// The engine's bm25 frequency part: how often a phrase occurs in a record
// of `length` tokens, against the file's average length.
double frequencyPart(int64_t hits, int64_t length, double averageLength);

}  // namespace ms
