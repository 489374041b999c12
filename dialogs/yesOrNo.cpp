#include "dialogs/dialogs.h"
#include "dialogs/messageBox.h"

bool dialogs::yesOrNo(const Lines& lines) {
  return messageBox::question(lines, "    Yes or No?   ", "   &Yes   ", "    &No   ");
}
