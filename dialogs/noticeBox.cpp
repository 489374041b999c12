#include "dialogs/dialogs.h"
#include "dialogs/messageBox.h"

using namespace messageBox;

void dialogs::notice(const Lines& lines) {
  BoxLines shown(lines);
  ms::Window window(box(shown,
                        {{1, 1, blocks(FullBlock, 1) + blocks(UpperHalfBlock, Columns - 2) + blocks(FullBlock, 1),
                          FrameAttr}},
                        {button("  &Ok  |", 24, 8)}));
  // The box is drawn in its own attributes, whatever translation is in force.
  const auto saved = ms::ui::colorTranslation();
  ms::ui::colorTranslationOff();
  window.open();
  window.display();
  soundTone();
  window.accept();
  ms::ui::setColorTranslation(saved);
  window.close();
}
