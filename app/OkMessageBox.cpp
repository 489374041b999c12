#include <string>

#include "app/app.h"
#include "app/messageBox.h"

using namespace messageBox;

void OkMessageBox() {
  const std::string full(1, static_cast<char>(FullBlock));
  ms::Window window(box({{1, 1, full + std::string(Columns - 2, static_cast<char>(UpperHalfBlock)) + full, FrameAttr}},
                        {button("  &Ok  |", 24, 8)}));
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
