/*
 * Shows the shared message lines with a Yes or No choice, Esc being taken as No.
 */
#include "app/app.h"
#include "app/messageBox.h"

using namespace messageBox;

void YesOrNoScreen() {
  const std::string side = blocks(FullBlock, 18);
  ask(box({{1, 1, side, FrameAttr}, {1, 19, "    Yes or No?   ", TitleAttr}, {1, 36, side, FrameAttr}},
          {button("   &Yes   ", 15, 10), button("    &No   ", 30, 10, ms::KeyEsc)}));
}
