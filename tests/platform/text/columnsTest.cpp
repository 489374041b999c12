// Sharing a wider screen's columns out among a list's columns.
#include <gtest/gtest.h>

#include "platform/text/columns.h"

namespace {

// Second case by hand: the 36 is served first and takes 24 of the 30 to reach its 60, so the 16
// gets the last 6 and ends at 22. Once no column wants more, the remainder goes to the widest: 36
// + 4 + 12 = 52.
TEST(GrownColumns, TheWidestGrowsFirstAsFarAsItWantsAndKeepsWhatIsLeft) {
  struct Case {
    const char* name;
    std::vector<int> widths, wants;
    int more;
    std::vector<int> grown;
  } cases[] = {
      {"no more columns", {36, 16}, {60, 30}, 0, {36, 16}},
      {"the widest takes what it wants, the next the rest", {16, 36}, {30, 60}, 30, {22, 60}},
      {"all want less: the widest takes the rest", {36, 16}, {40, 20}, 20, {52, 20}},
      {"wants below the width take nothing", {18, 18, 26}, {10, 25, 20}, 10, {18, 25, 29}},
      {"between equals the first", {18, 18}, {30, 30}, 5, {23, 18}},
  };
  for (const Case& c : cases) EXPECT_EQ(ms::text::grownColumns(c.widths, c.wants, c.more), c.grown) << c.name;
}

}  // namespace
