// Columns of a list that grow with the screen.
#pragma once
#include <vector>

namespace ms::text {

// Column widths `more` columns wider: the widest column grows first, as far
// as it wants, then the next widest; what is left goes to the widest.
std::vector<int> grownColumns(std::vector<int> widths, const std::vector<int>& wants, int more);

}  // namespace ms::text
