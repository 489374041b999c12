#include "dialogs/dialogs.h"
#include "import/import.h"

void recountConferences(store::MailStore& store) {
  const store::Result counted = store.recountMarked();
  if (counted) return;
  dialogs::notice({"The conference counts could not be kept:",
                   "Error " + std::to_string(counted.code) + ": " + counted.text,
                   "They are counted again at the next start"});
}
