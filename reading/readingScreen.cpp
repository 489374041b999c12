#include "reading/readingScreen.h"

#include "dialogs/dialogs.h"
#include "platform/records/fileError.h"

namespace reading {

std::string repeat(int n, unsigned char c) { return std::string(static_cast<size_t>(n), static_cast<char>(c)); }

ms::FieldDecl displayField(int row, int col, std::string picture, ms::Var bound, ms::Colors colors) {
  return ms::dataField(ms::FieldKind::Display, row, col, std::move(picture), bound, colors);
}

void reportDamage(const std::string& path) {
  const std::string name = path.substr(path.find_last_of('/') + 1);
  dialogs::notice({name + " is damaged: the rest can't be read", ms::errorText(),
                   "docs/records.md tells how to recover it"});
}

ms::FieldDecl headingField(Session& session) {
  return displayField(1, 2, "s31", ms::var(session.heading), {0x1F, 0x07, 0x1F, 0x7F, 0x0F});
}

}  // namespace reading
