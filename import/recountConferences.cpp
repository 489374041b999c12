#include "dialogs/dialogs.h"
#include "import/import.h"
#include "platform/records/fileError.h"

void recountConferences(store::MailStore& store) {
  if (store.recountMarked()) return;
  dialogs::notice({"The conference counts could not be kept:",
                   "Error " + std::to_string(ms::errorCode()) + ": " + ms::errorText(),
                   "They are counted again at the next start"});
}
