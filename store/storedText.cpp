/*
 * Turns message text kept as fixed rows into lines joined by '\n', for files whose stored memo
 * size says they still hold rows.
 */
#include "store/storedText.h"

#include "platform/text/softWrap.h"

namespace ms::store {

namespace {

constexpr size_t RowColumns = 76;

}  // namespace

std::string linesFromRows(std::string_view rows) {
  std::string text;
  for (size_t at = 0; at < rows.size(); at += RowColumns) {
    // The last row may be shorter than 76 columns; substr stops at the end.
    std::string_view row = rows.substr(at, RowColumns);
    while (!row.empty() && (row.back() == ' ' || row.back() == '\0')) row.remove_suffix(1);
    if (at > 0) text += '\n';
    text.append(row);
  }
  return std::string(ms::text::withoutBlankEnd(text));
}

// Text already in lines must pass unchanged, or it would be cut every 76 characters.
void upgradeText(std::string& memo, uint32_t storedMemoSize) {
  if (storedMemoSize == RowsMemo) memo = linesFromRows(memo);
}

}  // namespace ms::store
