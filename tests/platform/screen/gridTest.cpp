#include <gtest/gtest.h>

#include "platform/screen/grid.h"
#include "platform/screen/terminal.h"

namespace {

TEST(Grid, WritesAreClippedToTheScreen) {
  ms::Grid g;
  g.write(1, 78, "abcd", 0x1E);   // runs off the right edge
  g.write(0, 1, "lost", 0x1E);    // above the screen
  g.write(26, 1, "lost", 0x1E);   // below it
  g.put(3, 0, 'z', 0x1E);
  g.fill(24, 79, 5, 5, 0xB1, 0x70);  // reaches past the bottom-right corner
  EXPECT_EQ(g.rowText(1).substr(76), " abc");
  EXPECT_EQ(g.at(1, 80), (ms::Cell{'c', 0x1E}));
  EXPECT_EQ(g.at(3, 1), (ms::Cell{' ', 0x07}));
  EXPECT_EQ(g.at(25, 80), (ms::Cell{0xB1, 0x70}));
  EXPECT_EQ(g.at(24, 78), (ms::Cell{' ', 0x07}));
  g.clear(0x70);
  EXPECT_EQ(g.at(1, 80), (ms::Cell{' ', 0x70}));
}

TEST(GridDump, TextAndAttributesThroughALegend) {
  ms::Grid g;
  g.clear(0x70);
  g.write(2, 3, "\xDB\xDF Ok \xDC", 0x74);
  g.put(2, 6, 'O', 0x7F);  // a hot-key letter in a colour not in the legend
  EXPECT_EQ(ms::dumpText(g, 1, 3), "\n  █▀ Ok ▄\n\n");
  const std::string attrs = ms::dumpAttributes(g, 2, 2, "a=70 r=74");
  EXPECT_EQ(attrs, "aarrr?rrr" + std::string(71, 'a') + "\n");
}

}  // namespace
