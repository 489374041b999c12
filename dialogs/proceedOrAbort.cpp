/*
 * Asks whether to proceed or abort and returns question's answer.
 */
#include "dialogs/dialogs.h"
#include "dialogs/messageBox.h"

bool ms::dialogs::proceedOrAbort(const Lines& lines) {
  return ms::dialogs::messageBox::question(lines, "Proceed or Abort?", " &Proceed ", "  &Abort  ");
}
