// Lines broken to a width.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "packet/wrap.h"

namespace {

using ms::packet::wrapLine;
using Lines = std::vector<std::string>;

TEST(WrapLine, BreaksAtTheLastSpaceThatFitsOrHardAtTheWidth) {
  struct Case {
    std::string line;
    size_t width;
    Lines want;
  };
  const Case cases[] = {
      {"", 10, {""}},
      {"fits exactly", 12, {"fits exactly"}},
      {"one two three", 7, {"one two", "three"}},     // the space just past the width
      {"one two three", 6, {"one", "two", "three"}},
      {"one    two", 5, {"one", "two"}},              // the spaces at a break go
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},      // a word wider than the width
      {"  indented words here", 12, {"  indented", "words here"}},
      {"          ", 4, {""}},
      {"x", 0, {"x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(wrapLine(c.line, c.width), c.want) << c.line << " / " << c.width;
}

}  // namespace
