/*
 * A plain call of the shared MessageBrowse, given ToBrowse.
 */
#include "reading/messageBrowse.h"
#include "reading/reading.h"

void qwkTuToBrowse() { MessageBrowse(ToBrowse); }
