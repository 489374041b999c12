/*
 * Does nothing: the body is empty and returns at once.
 */
#include "reading/reading.h"

void qwkTuMultiTable() {}
