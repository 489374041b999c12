/*
 * Shows the shared message lines with a Proceed or Abort choice, Esc being taken as Abort.
 */
#include "app/app.h"
#include "app/messageBox.h"

using namespace messageBox;

void ProceedOrNotScreen() {
  const std::string side = blocks(FullBlock, 18);
  ask(box({{1, 1, side, FrameAttr}, {1, 19, "Proceed or Abort?", TitleAttr}, {1, 36, side, FrameAttr}},
          {button(" &Proceed ", 15, 10), button("  &Abort  ", 30, 10, ms::KeyEsc)}));
}
