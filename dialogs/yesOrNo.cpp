#include "dialogs/dialogs.h"
#include "dialogs/messageBox.h"

using namespace messageBox;

bool dialogs::yesOrNo(const Lines& lines) {
  BoxLines shown(lines);
  const std::string side = blocks(FullBlock, 18);
  return ask(box(shown, {{1, 1, side, FrameAttr}, {1, 19, "    Yes or No?   ", TitleAttr}, {1, 36, side, FrameAttr}},
                 {button("   &Yes   ", 15, 10), button("    &No   ", 30, 10, ms::KeyEsc)}));
}
