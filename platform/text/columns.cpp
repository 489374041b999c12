/*
 * Shares out extra width in one pass, ordered by the starting widths, the leftmost first on ties.
 */
#include "platform/text/columns.h"

#include <algorithm>
#include <cstddef>

namespace ms::text {

std::vector<int> grownColumns(std::vector<int> widths, const std::vector<int>& wants, int more) {
  std::vector<size_t> order(widths.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return widths[a] > widths[b]; });
  for (size_t i : order) {
    const int take = std::clamp(wants[i] - widths[i], 0, std::max(more, 0));
    widths[i] += take;
    more -= take;
  }
  // Widths {10, 20} wanting {15, 22} with 10 more: 2, then 5 are taken, and the last 3 give {15,
  // 25}.
  if (more > 0 && !order.empty()) widths[order.front()] += more;
  return widths;
}

}  // namespace ms::text
