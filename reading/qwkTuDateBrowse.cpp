/*
 * Hands over to MessageBrowse with DateBrowse as its one argument.
 */
#include "reading/messageBrowse.h"
#include "reading/reading.h"

void qwkTuDateBrowse() { MessageBrowse(DateBrowse); }
