#include "app/app.h"
#include "app/messageBox.h"

using namespace messageBox;

void OkMessageBox() {
  ms::Window window(box({{1, 1, blocks(FullBlock, 1) + blocks(UpperHalfBlock, Columns - 2) + blocks(FullBlock, 1),
                          FrameAttr}},
                        {button("  &Ok  |", 24, 8)}));
  // The box is drawn in its own attributes, whatever translation is in force.
  const auto saved = ms::ui::colorTranslation();
  ms::ui::colorTranslationOff();
  centreLines();
  window.open();
  window.display();
  soundTone();
  window.accept();
  blankLines();
  ms::ui::setColorTranslation(saved);
  window.close();
}
