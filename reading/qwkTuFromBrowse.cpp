/*
 * Runs the shared MessageBrowse, telling it to use FromBrowse.
 */
#include "reading/messageBrowse.h"
#include "reading/reading.h"

void qwkTuFromBrowse() { MessageBrowse(FromBrowse); }
