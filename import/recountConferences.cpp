/*
 * Recounts the conferences marked in the store and, on failure, shows the error's code and text in
 * a notice rather than returning it.
 */
#include "dialogs/dialogs.h"
#include "import/import.h"

namespace ms::import {

void recountConferences(ms::store::MailStore& store) {
  const ms::store::Result counted = store.recountMarked();
  if (counted) return;
  ms::dialogs::notice({"The conference counts could not be kept:",
                   "Error " + std::to_string(counted.code) + ": " + counted.text,
                   "They are counted again at the next start"});
}

}  // namespace ms::import
