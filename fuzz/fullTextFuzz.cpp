// The search of records the full-text index does not hold yet, against the
// engine's own index: whatever the text and the words, a search before the
// records are indexed, with some of them indexed and with all of them gives
// the same records with the same weights.
//
// The input: a byte of flags (bit 0 a phrase, bits 1-2 the column), then
// the words and the records' texts, each ended by byte 01h; a record's name
// ends at byte 02h, its memo follows.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/scratch.h"
#include "platform/records/fileError.h"
#include "platform/records/recordFile.h"

namespace {

#pragma pack(push, 1)
struct Note {
  char name[16];
  int32_t id;
};
#pragma pack(pop)

constexpr int NameField = 0;
constexpr size_t MostRecords = 12;

ms::FileDecl noteDecl() {
  ms::FileDecl d{"NOTES",
                 sizeof(Note),
                 {{"name", ms::FieldType::String, offsetof(Note, name), 16},
                  {"id", ms::FieldType::Long, offsetof(Note, id), 4}},
                 {{"byid", {1}, true}},
                 1,
                 true,
                 true};
  d.fullText = {{NameField}, true};
  return d;
}

struct Seen {
  std::vector<ms::RecordPointer> found;
  ms::TextMatches ranked;
};

bool same(const Seen& a, const Seen& b) {
  if (a.found != b.found || a.ranked.records != b.ranked.records || a.ranked.holding != b.ranked.holding ||
      a.ranked.found.size() != b.ranked.found.size())
    return false;
  for (size_t i = 0; i < a.ranked.found.size(); ++i)
    if (a.ranked.found[i].pointer != b.ranked.found[i].pointer ||
        a.ranked.found[i].weights != b.ranked.found[i].weights)
      return false;
  return true;
}

std::vector<std::string_view> pieces(std::string_view data) {
  std::vector<std::string_view> out;
  while (!data.empty() && out.size() <= MostRecords) {
    const size_t end = std::min(data.find('\x01'), data.size());
    out.push_back(data.substr(0, end));
    data.remove_prefix(std::min(end + 1, data.size()));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t flags = data[0];
  const bool phrase = flags & 1;
  const int fields[] = {ms::AllColumns, ms::MemoOnly, NameField, ms::AllColumns};
  const int field = fields[(flags >> 1) & 3];
  const std::vector<std::string_view> parts = pieces({reinterpret_cast<const char*>(data) + 1, size - 1});
  const std::string words(parts.front());

  const std::string path = fuzzsupport::scratch() + "/notes";
  std::error_code ec;
  std::filesystem::remove(path + ".db", ec);
  std::filesystem::remove(path + ".db-wal", ec);
  std::filesystem::remove(path + ".db-shm", ec);
  Note note{};
  std::string memo;
  char name[4096]{};
  std::strncpy(name, path.c_str(), sizeof name - 1);
  ms::RecordFile file(noteDecl(), &note, &memo, name);
  file.create();
  file.open(ms::ReadWriteDenyWrite);
  if (ms::errorCode() != ms::ErrNone) abort();
  for (size_t r = 1; r < parts.size(); ++r) {
    const std::string_view part = parts[r];
    const size_t cut = std::min(part.find('\x02'), part.size());
    std::memset(note.name, ' ', sizeof note.name);
    std::memcpy(note.name, part.data(), std::min(cut, sizeof note.name));
    note.id = static_cast<int32_t>(r);
    memo = std::string(part.substr(std::min(cut + 1, part.size())));
    file.add();
    if (ms::errorCode() != ms::ErrNone) abort();
  }
  const auto look = [&] {
    Seen s{file.search(words, field, phrase), file.rankedSearch(words, field, phrase)};
    if (ms::errorCode() != ms::ErrNone) abort();
    return s;
  };
  const Seen none = look();
  file.indexText(static_cast<long>(parts.size() / 2));
  const Seen part = look();
  file.indexText(static_cast<long>(MostRecords));
  const Seen whole = look();
  if (!same(none, whole) || !same(part, whole)) abort();
  file.close();
  return 0;
}
