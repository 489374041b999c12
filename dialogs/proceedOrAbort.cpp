#include "dialogs/dialogs.h"
#include "dialogs/messageBox.h"

bool dialogs::proceedOrAbort(const Lines& lines) {
  return messageBox::question(lines, "Proceed or Abort?", " &Proceed ", "  &Abort  ");
}
