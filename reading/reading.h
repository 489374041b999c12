// Message reading's procedures.
#pragma once

void qwkTuMultiTable();
void qwkTuDateBrowse();
void qwkTuSubjectBrowse();
void qwkTuFromBrowse();
void qwkTuToBrowse();
void qwkFeForm();
