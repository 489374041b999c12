/*
 * Asks a yes or no question and returns question's answer.
 */
#include "dialogs/dialogs.h"
#include "dialogs/messageBox.h"

bool ms::dialogs::yesOrNo(const Lines& lines) {
  return ms::dialogs::messageBox::question(lines, "    Yes or No?   ", "   &Yes   ", "    &No   ");
}
