/*
 * Shows the given lines in a box with one Ok button and returns once the window is accepted.
 */
#include "dialogs/dialogs.h"
#include "dialogs/messageBox.h"

using namespace ms::dialogs::messageBox;

void ms::dialogs::notice(const Lines& lines) {
  const Layout shown = layoutOnScreen(lines);
  constexpr int ButtonWidth = 8;
  // At 40 columns the button takes columns 17 to 24, with 16 free on each side.
  ms::Window window(box(shown,
                        {{1, 1, blocks(FullBlock, 1) + blocks(UpperHalfBlock, shown.cols - 2) + blocks(FullBlock, 1),
                          FrameAttr}},
                        {button("  &Ok  |", (shown.cols - ButtonWidth + 1) / 2 + 1, ButtonWidth)}));
  run(window, [&] { window.accept(); });
}
