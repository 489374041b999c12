#include "import/import.h"

void qwkFmImportMemForm() {}
