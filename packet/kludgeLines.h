// The "To:", "From:" and "Subject:" lines an extended packet puts at the
// top of a message's text for values longer than the header's 25
// characters.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ms::packet {

struct KludgeValues {
  std::string to, from, subject;  // empty when the text gives none
  size_t consumed = 0;            // lines at the top they took, blank line included
};

// Reads such lines from the very top of `lines` (CP437 bytes), in any order,
// keys without regard to case, each key once; one blank line after them is
// taken as well. The first other line ends them: the same key further down
// is text.
KludgeValues takeKludgeLines(const std::vector<std::string_view>& lines);

}  // namespace ms::packet
