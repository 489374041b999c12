// Where a search's words occur in a line, to mark them where it is shown.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ms::text {

using Span = std::pair<size_t, size_t>;  // [first, past) byte offsets

// The words of a search as the full-text index's tokens: runs of ASCII
// letters and digits and bytes 80h and above, ASCII letters in lower case.
std::vector<std::string> searchTokens(std::string_view words);

// The tokens of the line that equal one of `tokens` (without regard to the
// case of ASCII letters), in order.
std::vector<Span> wordSpans(std::string_view line, const std::vector<std::string>& tokens);

}  // namespace ms::text
