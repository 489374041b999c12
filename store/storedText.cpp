#include "store/storedText.h"

#include <algorithm>
#include <vector>

#include "platform/records/fileError.h"
#include "platform/text/softWrap.h"

namespace store {

namespace {

constexpr size_t RowColumns = 76;

bool ok() { return ms::errorCode() == ms::ErrNone; }

}  // namespace

std::string linesFromRows(std::string_view rows) {
  std::string text;
  for (size_t at = 0; at < rows.size(); at += RowColumns) {
    std::string_view row = rows.substr(at, RowColumns);
    while (!row.empty() && (row.back() == ' ' || row.back() == '\0')) row.remove_suffix(1);
    if (at > 0) text += '\n';
    text.append(row);
  }
  return std::string(ms::text::withoutBlankEnd(text));
}

bool rowsToLines(ms::RecordFile& file, std::string& memo) {
  std::vector<ms::RecordPointer> pointers;
  file.set(1);
  for (file.next(); ok(); file.next()) pointers.push_back(file.pointer());
  file.begin();
  const bool converted = std::all_of(pointers.begin(), pointers.end(), [&](ms::RecordPointer p) {
    file.get(p);
    if (!ok()) return false;
    std::string lines = linesFromRows(memo);
    if (lines != memo) {
      memo = std::move(lines);
      file.put();
    }
    return ok();
  });
  if (!converted) {
    file.rollback();
    return false;
  }
  file.commit();
  return ok();
}

}  // namespace store
