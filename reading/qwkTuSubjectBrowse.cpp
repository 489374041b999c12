/*
 * Calls MessageBrowse with SubjectBrowse and adds nothing of its own.
 */
#include "reading/messageBrowse.h"
#include "reading/reading.h"

void qwkTuSubjectBrowse() { MessageBrowse(SubjectBrowse); }
