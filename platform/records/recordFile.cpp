#include "platform/records/recordFile.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <map>
#include <optional>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <random>
#include <set>

#include "platform/host/host.h"
#include "platform/records/fileError.h"
#include "platform/records/textScan.h"

namespace ms {

namespace fs = std::filesystem;

namespace {

constexpr const char* MetaTable = "mailsift_meta";
constexpr const char* FormatVersion = "1";
constexpr const char* PointerColumn = "recno";
constexpr const char* MemoColumn = "memo";
// The meta row holding the highest record number whose text the full-text
// index holds; records past it are indexed later.
constexpr const char* IndexedRow = "indexed";
// The meta row of a file whose keys a bulk load left to be built later.
constexpr const char* KeysWantedRow = "keys wanted";
// The layout item that tells a file whose index lags behind its adds from
// one whose triggers indexed every add at once.
constexpr const char* IndexedLater = "indexed later";
// The layout item of a file whose strings are stored without their
// trailing padding; files of old stored every string at its full size.
constexpr const char* StringsTrimmed = "strings trimmed";
// The function an upgrade trims stored strings with, on its own connection.
constexpr const char* TrimFunction = "mailsift_trim";
// The full-text function that tells, of a record a search matched, the
// phrase's occurrences and the record's length in tokens.
constexpr const char* HitsFunction = "mailsift_hits";
// The row of the full-text index's data that holds its record count and
// each column's tokens.
constexpr int FullTextTotalsRow = 1;
constexpr int BusyWaitMs = 5000;
constexpr int CacheKiB = 1024;
// A connection that only indexes (indexTextApart) reads each record once.
constexpr int ApartCacheKiB = 256;
// The engine's default: a commit that leaves the log longer copies it into
// the file.
constexpr int LogPagesBeforeCopy = 1000;
constexpr long LogBytesKept = 16L << 20;
constexpr char SqliteMagic[16] = "SQLite format 3";  // with its NUL: 16 bytes
// The header's file format versions (bytes 18 and 19) of a file in the log
// (write-ahead) mode.
constexpr unsigned char WalFormat = 2;

enum class Spot { None, Start, At, PastEnd, BeforeStart };
enum Direction { Forward, Backward };

// Database paths open in this process. A second open of one file here would
// share the engine's per-process locks and lose them when either closed.
// Never destroyed: files that are globals close after static teardown.
// Files of one process may be opened and closed on several threads.
std::set<std::string>& openPaths() {
  static auto* paths = new std::set<std::string>;
  return *paths;
}

std::mutex& openPathsLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

// An empty file as made for a declaration: the runs of its bytes that are
// not zero (its pages are mostly so), for writing each new file of the
// declaration out rather than building its schema again, some 3 ms each.
struct FileImage {
  uint64_t size = 0;
  std::vector<std::pair<uint64_t, std::string>> runs;
};

FileImage imageOf(const unsigned char* bytes, uint64_t size) {
  // A gap shorter than this is kept in its run: fewer writes.
  constexpr uint64_t Gap = 256;
  FileImage image;
  image.size = size;
  uint64_t at = 0;
  while (at < size) {
    while (at < size && bytes[at] == 0) ++at;
    if (at == size) break;
    uint64_t end = at, zeros = 0;
    for (; end < size && zeros < Gap; ++end) zeros = bytes[end] == 0 ? zeros + 1 : 0;
    end -= zeros;
    image.runs.emplace_back(at, std::string(reinterpret_cast<const char*>(bytes + at), end - at));
    at = end;
  }
  return image;
}

// Images by the statements and rows that make the file. Files may be made
// on several threads.
std::map<std::string, FileImage>& fileImages() {
  static auto* images = new std::map<std::string, FileImage>;
  return *images;
}

std::mutex& fileImagesLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

std::optional<FileImage> fileImage(const std::string& making) {
  const std::lock_guard hold(fileImagesLock());
  const auto found = fileImages().find(making);
  if (found == fileImages().end()) return std::nullopt;
  return found->second;
}

void keepFileImage(const std::string& making, FileImage image) {
  const std::lock_guard hold(fileImagesLock());
  fileImages().emplace(making, std::move(image));
}

// Writes the image into the empty file at `path` and syncs it.
bool writeFileImage(const std::string& path, const FileImage& image) {
  host::PlainFile file;
  if (file.openForWriting(path, host::PlainFile()) != host::PlainFile::Status::Open) return false;
  bool ok = file.resize(image.size);
  for (const auto& [offset, bytes] : image.runs)
    if (ok) ok = file.writeAt(offset, bytes.data(), bytes.size());
  return ok && file.sync() && file.close();
}

// False when the path is open already.
bool registerOpenPath(const std::string& path) {
  const std::lock_guard hold(openPathsLock());
  return openPaths().insert(path).second;
}

void forgetOpenPath(const std::string& path) {
  const std::lock_guard hold(openPathsLock());
  openPaths().erase(path);
}

char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowerText(std::string s) {
  for (char& c : s) c = lowerAscii(c);
  return s;
}

std::string quoted(const std::string& identifier) { return "\"" + identifier + "\""; }

int64_t numberAt(const unsigned char* p, FieldType type) {
  switch (type) {
    case FieldType::Byte: return p[0];
    case FieldType::Short: return static_cast<int16_t>(p[0] | p[1] << 8);
    case FieldType::Long:
      return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                  static_cast<uint32_t>(p[2]) << 16 |
                                  static_cast<uint32_t>(p[3]) << 24);
    case FieldType::String: break;
  }
  return 0;
}

// Length of `text` without its trailing spaces; the memo is mostly blank
// tail, so it is scanned a word at a time.
size_t withoutTrailingSpaces(const char* text, size_t len) {
  constexpr uint64_t Spaces = 0x2020202020202020ull;
  while (len >= 8) {
    uint64_t word;
    std::memcpy(&word, text + len - 8, 8);
    if (word != Spaces) break;
    len -= 8;
  }
  while (len > 0 && text[len - 1] == ' ') --len;
  return len;
}

// Length of a string field's value: its trailing spaces and NULs are
// padding, which reads put back.
size_t unpaddedLength(const char* text, size_t len) {
  len = withoutTrailingSpaces(text, len);
  while (len > 0 && (text[len - 1] == ' ' || text[len - 1] == '\0')) --len;
  return len;
}

// The SQL function behind TrimFunction: text without its padding, bytes
// as they are (NULs inside and CP437 included); anything else unchanged.
void trimValue(sqlite3_context* context, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) return sqlite3_result_value(context, argv[0]);
  const char* text = static_cast<const char*>(sqlite3_value_blob(argv[0]));
  const size_t len = unpaddedLength(text, size_t(sqlite3_value_bytes(argv[0])));
  sqlite3_result_text(context, len ? text : "", int(len), SQLITE_TRANSIENT);
}

void storeNumber(unsigned char* p, size_t size, int64_t value) {
  for (size_t i = 0; i < size; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

const char* const TypeNames[] = {"string", "byte", "short", "long"};

size_t widthOf(FieldType type) {
  return type == FieldType::Byte ? 1 : type == FieldType::Short ? 2 : 4;
}

// The fields and keys of the layout a file was made for, as its meta table
// words them.
struct StoredField {
  std::string name;
  FieldType type;
  size_t size;
};
struct StoredLayout {
  bool memo = false;
  uint32_t memoSize = 0;
  bool trimmed = false;  // strings without their padding
  std::vector<StoredField> fields;
  std::vector<std::string> keys;
  std::string fullText;  // its item of the layout, "" when none
};

std::vector<std::string> split(const std::string& text, const std::string& by) {
  std::vector<std::string> parts;
  for (size_t from = 0;;) {
    const size_t at = text.find(by, from);
    parts.push_back(text.substr(from, at - from));
    if (at == std::string::npos) return parts;
    from = at + by.size();
  }
}

bool parseLayout(const std::string& text, StoredLayout& out) {
  for (const std::string& item : split(text, "; ")) {
    const std::vector<std::string> w = split(item, " ");
    if (w[0] == "record" && w.size() == 2) continue;
    if (w[0] == "memo" && w.size() == 2) {
      out.memo = w[1] != "0";
      const auto [end, error] = std::from_chars(w[1].data(), w[1].data() + w[1].size(), out.memoSize);
      if (error != std::errc() || end != w[1].data() + w[1].size()) return false;
    } else if (w[0] == "field" && (w.size() == 5 || (w.size() == 6 && w[5] == "exact"))) {
      const auto type = std::find(std::begin(TypeNames), std::end(TypeNames), w[2]);
      if (type == std::end(TypeNames)) return false;
      size_t size = 0;
      const auto [end, error] = std::from_chars(w[4].data(), w[4].data() + w[4].size(), size);
      if (error != std::errc() || end != w[4].data() + w[4].size()) return false;
      out.fields.push_back({w[1], FieldType(type - std::begin(TypeNames)), size});
    } else if (w[0] == "key" && w.size() >= 3) {
      out.keys.push_back(w[1]);
    } else if (w[0] == "fulltext") {
      out.fullText = item;
    } else if (item == StringsTrimmed) {
      out.trimmed = true;
    } else if (item == IndexedLater) {
      out.fullText += "; " + item;
    } else {
      return false;
    }
  }
  return true;
}

// A stored field can become the declared one: strings of any size, numbers
// as wide or wider.
bool canBecome(const StoredField& stored, const RecordFieldDecl& declared) {
  if ((stored.type == FieldType::String) != (declared.type == FieldType::String)) return false;
  return declared.type == FieldType::String ||
         (declared.type >= stored.type && declared.size == widthOf(declared.type));
}

// One component of a key as the index compares it: strings upper-cased in
// ASCII only, numbers by value.
struct KeyComponent {
  bool text;
  std::string chars;
  int64_t number;
};

// `systemError` is the errno behind an I/O error, 0 when none.
int codeForEngine(int rc, int systemError = 0) {
  switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return ErrNone;
    case SQLITE_CONSTRAINT: return ErrCreatesDuplicateKey;
    case SQLITE_FULL: return ErrDiskFull;
    case SQLITE_READONLY:
      // The file was deleted or replaced under the open connection.
      if (rc == SQLITE_READONLY_DBMOVED) return ErrFileNotFound;
      return ErrAccessDenied;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PERM: return ErrAccessDenied;
    case SQLITE_NOMEM: return ErrInsufficientMemory;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return ErrInvalidDataFile;
    case SQLITE_CANTOPEN: return ErrFileNotFound;
    case SQLITE_IOERR:
      switch (systemError) {
        case ENOSPC: return ErrDiskFull;
        case ENOENT: return ErrFileNotFound;
        case EACCES:
        case EPERM:
        case EROFS: return ErrAccessDenied;
        default: return ErrUnknown;
      }
    default: return ErrUnknown;
  }
}

// The first bytes of `path` are an engine database header. Read without the
// engine, so that nothing else is ever written to a file that isn't one.
bool hasDatabaseHeader(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char head[sizeof SqliteMagic];
  const bool ok = std::fread(head, 1, sizeof head, f) == sizeof head &&
                  std::memcmp(head, SqliteMagic, sizeof head) == 0;
  std::fclose(f);
  return ok;
}

// The wait for another process's lock, read from the environment at first
// use so that tests and scripts can shorten it for the real program.
int& lockWaitMs() {
  static int ms = host::millisecondsFromEnvironment("MAILSIFT_LOCK_WAIT_MS", BusyWaitMs);
  return ms;
}

// Before the engine's first use: no memory statistics, whose global mutex
// every allocation of every statement takes.
void configureEngine() {
  static const bool configured = (sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0), true);
  (void)configured;
}

// Of a record a full-text query matched: the one phrase's occurrences (in
// the columns the query keeps to) and the record's length in tokens, the
// parts of bm25 that do not depend on the other records.
void hitsAndLength(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* result, int,
                   sqlite3_value**) {
  int hits = 0, length = 0;
  int rc = api->xInstCount(fts, &hits);
  if (rc == SQLITE_OK) rc = api->xColumnSize(fts, -1, &length);
  if (rc != SQLITE_OK) return sqlite3_result_error_code(result, rc);
  sqlite3_result_int64(result, (static_cast<int64_t>(hits) << 32) | static_cast<uint32_t>(length));
}

int registerHitsFunction(sqlite3* db) {
  fts5_api* api = nullptr;
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &s, nullptr) == SQLITE_OK) {
    sqlite3_bind_pointer(s, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
    sqlite3_step(s);
  }
  sqlite3_finalize(s);
  if (!api) return SQLITE_ERROR;
  return api->xCreateFunction(api, HitsFunction, nullptr, hitsAndLength, nullptr);
}

// The engine's variable-length integer: seven bits a byte, high first, the
// ninth byte whole. False when `data` ends inside it.
bool readVarint(const unsigned char*& data, const unsigned char* end, int64_t& value) {
  uint64_t v = 0;
  for (int i = 0; i < 9; ++i) {
    if (data == end) return false;
    const unsigned char byte = *data++;
    if (i == 8) {
      value = static_cast<int64_t>((v << 8) | byte);
      return true;
    }
    v = (v << 7) | (byte & 0x7f);
    if (!(byte & 0x80)) break;
  }
  value = static_cast<int64_t>(v);
  return true;
}

class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { finalize(); }

  int prepare(sqlite3* db, const std::string& sql) {
    finalize();
    return sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
  }
  void finalize() {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Resets a statement when the operation that stepped it is done.
class Run {
 public:
  explicit Run(const Statement& s) : stmt_(s.get()) {}
  ~Run() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  sqlite3_stmt* operator*() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_;
};

}  // namespace

struct RecordFile::Impl {
  FileDecl decl;
  unsigned char* record;
  std::string* memo;
  const char* nameVar;
  bool memoWanted = true;  // readMemo()
  mutable std::string engineWords;  // of the last engine result codeFor() saw
  // Each string field, copied with a NUL after it: the engine takes text it
  // knows to be terminated as it is, where it copies every other one again
  // for each upper() of the indexes.
  mutable std::vector<char> staged;

  sqlite3* db = nullptr;
  int share = -1;
  std::string registered;  // the database file's entry in openPaths()
  std::string openName;  // the name variable's value at the open
  host::ShareMode mode{};
  bool damagedKeys = false;
  bool upgradedAtOpen = false;
  bool keysDeferred = false;  // deferKeys(): the batch's commit builds them
  bool keysLater = false;     // or leaves them wanted
  bool readingHeld = false;   // beginReading() began a transaction
  uint32_t upgradedFromMemoSize = 0;
  bool heldElsewhere = false;  // the last open was refused by a share mode
  // A second connection to a file this process has open (indexTextApart):
  // neither registered nor shared, so the file's own opener keeps both.
  bool apart = false;

  Statement insert, remove, count;
  Statement update[2], byPointer[2];  // [the memo is read and written]
  // The seek statements, prepared at first use, at seekSlot(): level 0
  // reads the first (or last) record of the order; level j in 1..n reads
  // the first record whose components before j equal the position's and
  // whose component j is past it; level n + 1 breaks ties of equal keys by
  // record pointer.
  std::vector<Statement> seeks;
  size_t seekLevels = 0;
  int batchFailure = ErrNone;  // what ended the batch the engine rolled back

  int order = 0;  // key number of the order last set; 0 none
  Spot spot = Spot::None;
  std::vector<KeyComponent> at;  // key value of the position in the order
  RecordPointer atPointer = 0;
  RecordPointer current = 0;
  bool haveCurrent = false;

  // String fields are staged at their offsets while a write runs.
  Impl(const FileDecl& d, void* r, std::string* m, const char* n)
      : decl(d),
        record(static_cast<unsigned char*>(r)),
        memo(m),
        nameVar(n),
        staged(d.recordSize) {}

  std::string table() const { return lowerText(decl.label); }
  bool hasMemo() const { return decl.memoSize > 0; }
  bool readsMemo() const { return hasMemo() && memo && memoWanted; }
  std::string fileName() const { return db ? openName : std::string(nameVar); }

  void fail(int code) const { setFileError(code, fileName()); }
  void succeed() const { clearFileError(); }
  void failEngine(int rc) const {
    const int code = codeFor(rc);
    setFileError(code == ErrNone ? ErrUnknown : code, fileName(), detailFor(code));
  }

  // The code for an engine result; keeps the words that go with it.
  int codeFor(int rc) const {
    const int systemError = db ? sqlite3_system_errno(db) : 0;
    const int code = codeForEngine(rc, systemError);
    engineWords.clear();
    if (code == ErrInvalidDataFile && db) engineWords = sqlite3_errstr(rc);
    if (code == ErrUnknown) engineWords = systemError ? std::strerror(systemError) : sqlite3_errstr(rc);
    return code;
  }

  // The engine's words for damage, the system's for an error the file
  // layer has no code of its own for; none for the others.
  std::string detailFor(int code) const {
    return code == ErrInvalidDataFile || code == ErrUnknown ? engineWords : std::string();
  }

  // --- The schema, as text ---------------------------------------------

  // What the program declares, kept in the meta table at create and
  // compared at every open.
  std::string layout() const {
    std::string s = "record " + std::to_string(decl.recordSize) + "; memo " +
                    std::to_string(decl.memoSize);
    for (const RecordFieldDecl& f : decl.fields)
      s += "; field " + std::string(f.name) + " " + TypeNames[static_cast<int>(f.type)] + " " +
           std::to_string(f.offset) + " " + std::to_string(f.size) + (f.exact ? " exact" : "");
    for (const KeyDecl& k : decl.keys) {
      s += "; key " + std::string(k.name) + (k.duplicates ? " dup" : " unique") +
           (k.sparse ? " sparse" : "");
      for (int c : k.components) s += " " + std::string(decl.fields[c].name);
    }
    s += std::string("; ") + StringsTrimmed;
    if (!decl.fullText.empty()) s += "; " + fullTextLayout();
    return s;
  }

  std::string fullTextLayout() const {
    std::string s = "fulltext";
    for (int c : decl.fullText.fields) s += " " + std::string(decl.fields[c].name);
    return s + (decl.fullText.memo ? " " + std::string(MemoColumn) : "") + "; " + IndexedLater;
  }

  enum class FullTextChange { None, Triggers, Rebuild };

  // What an upgrade does to the full-text index. A file whose triggers
  // indexed every add holds a whole index: only its triggers change.
  FullTextChange fullTextChange(const StoredLayout& stored) const {
    const std::string declared = decl.fullText.empty() ? "" : fullTextLayout();
    if (stored.fullText == declared) return FullTextChange::None;
    if (!declared.empty() && stored.fullText + "; " + IndexedLater == declared)
      return FullTextChange::Triggers;
    return FullTextChange::Rebuild;
  }

  // --- The full-text index: an external-content table on the records.
  // Tokenizing is most of an add's cost, and any insert trigger makes the
  // engine journal every page the insert touches, so an add leaves its
  // record to be indexed later (indexText). Triggers keep the records
  // already indexed in step, the shell's changes too, and lower the mark
  // when the highest records go, so that a new record, numbered one past
  // the highest, is always past it.

  std::string ftsTable() const { return table() + "_fts"; }

  std::vector<std::string> ftsColumns() const {
    std::vector<std::string> names;
    for (int c : decl.fullText.fields) names.push_back(decl.fields[c].name);
    if (decl.fullText.memo) names.push_back(MemoColumn);
    return names;
  }

  // "a", "b" with each name prefixed.
  std::string ftsList(const std::string& prefix) const {
    std::string s;
    for (const std::string& n : ftsColumns()) s += ", " + prefix + quoted(n);
    return s;
  }

  // The highest record number the index holds, as SQL.
  static std::string indexedUpTo() {
    return std::string("(SELECT CAST(value AS INTEGER) FROM ") + MetaTable + " WHERE name = '" +
           IndexedRow + "')";
  }

  // The highest record number there is (0 for none), as SQL.
  std::string highestRecord() const {
    return "(SELECT coalesce(max(" + quoted(PointerColumn) + "), 0) FROM " + quoted(table()) + ")";
  }

  std::vector<std::string> ftsSchema() const {
    const std::string fts = quoted(ftsTable()), t = quoted(table()), recno = quoted(PointerColumn);
    const std::string columns = ftsList("").substr(2), upTo = indexedUpTo();
    const std::string forget = "INSERT INTO " + fts + "(" + fts + ", rowid" + ftsList("") +
                               ") SELECT 'delete', old." + recno + ftsList("old.") + " WHERE old." +
                               recno + " <= " + upTo + "; ";
    const std::string learn = "INSERT INTO " + fts + "(rowid" + ftsList("") + ") SELECT new." +
                              recno + ftsList("new.") + " WHERE new." + recno + " <= " + upTo +
                              "; ";
    const std::string highest = highestRecord();
    const std::string lower = std::string("UPDATE ") + MetaTable + " SET value = " + highest +
                              " WHERE name = '" + IndexedRow + "' AND CAST(value AS INTEGER) > " +
                              highest + "; ";
    // Bytes 80h and above are token characters: CP437 text is not UTF-8.
    return {"CREATE VIRTUAL TABLE " + fts + " USING fts5(" + columns + ", content=" + t +
                ", content_rowid=" + recno + ", tokenize='ascii')",
            "CREATE TRIGGER " + quoted(ftsTable() + "_delete") + " AFTER DELETE ON " + t +
                " BEGIN " + forget + lower + "END",
            "CREATE TRIGGER " + quoted(ftsTable() + "_change") + " AFTER UPDATE OF " + recno +
                ", " + columns + " ON " + t + " BEGIN " + forget + learn + lower + "END"};
  }

  std::string dropTriggersSql() const {
    std::string sql;
    for (const char* trigger : {"_add", "_delete", "_change"})
      sql += "DROP TRIGGER IF EXISTS " + quoted(ftsTable() + trigger) + "; ";
    return sql;
  }

  std::string dropFtsSql() const {
    return dropTriggersSql() + "DROP TABLE IF EXISTS " + quoted(ftsTable()) + "; ";
  }

  // Records the index as holding every record there is.
  std::string markAllIndexedSql() const {
    return std::string("INSERT OR REPLACE INTO ") + MetaTable + " VALUES('" + IndexedRow + "', " +
           highestRecord() + "); ";
  }

  std::string triggersSql() const {
    const std::vector<std::string> schema = ftsSchema();
    std::string sql;
    for (size_t i = 1; i < schema.size(); ++i) sql += schema[i] + "; ";
    return sql;
  }

  // The declared triggers in place of a file of old's, whose index is whole.
  std::string replaceTriggersSql() const { return dropTriggersSql() + triggersSql() + markAllIndexedSql(); }

  // Drops whatever full-text index there is and builds the declared one.
  std::string buildFtsSql() const {
    std::string sql = dropFtsSql();
    if (decl.fullText.empty()) return sql;
    for (const std::string& s : ftsSchema()) sql += s + "; ";
    return sql + ftsMergingSql() + rebuildFtsSql();
  }

  // The index merges its segments once sixteen wait at a level, not four:
  // indexing an import costs a sixth less, and searches measured no slower.
  std::string ftsMergingSql() const {
    const std::string fts = quoted(ftsTable());
    return "INSERT INTO " + fts + "(" + fts + ", rank) VALUES('automerge', 16); ";
  }

  // Fills the index from every record in one pass.
  std::string rebuildFtsSql() const {
    const std::string fts = quoted(ftsTable());
    return "INSERT INTO " + fts + "(" + fts + ") VALUES('rebuild'); " + markAllIndexedSql();
  }

  // The column a search keeps to ("" every one); false for a column not indexed.
  bool searchColumn(int field, std::string& column);

  // Reads that must agree (the index's mark, its counts, the records past
  // it), taken in one snapshot of the file unless a transaction holds one.
  class OneSnapshot {
   public:
    explicit OneSnapshot(const Impl& f) : f_(f), own_(!f.inBatch() && f.exec("BEGIN") == SQLITE_OK) {}
    ~OneSnapshot() {
      if (own_ && f_.inBatch()) f_.exec("COMMIT");
    }
    OneSnapshot(const OneSnapshot&) = delete;
    OneSnapshot& operator=(const OneSnapshot&) = delete;

   private:
    const Impl& f_;
    bool own_;
  };

  // What the full-text index holds: the records up to the mark, how many
  // they are and their tokens in all.
  struct Indexed {
    RecordPointer upTo = 0;
    long records = 0;
    int64_t tokens = 0;
  };

  int readIndexed(Indexed& out) const {
    int rc = selectNumber("SELECT coalesce(" + indexedUpTo() + ", ?)", 0, out.upTo);
    Statement s;
    if (rc == SQLITE_OK)
      rc = s.prepare(db, "SELECT block FROM " + quoted(ftsTable() + "_data") + " WHERE id = " +
                             std::to_string(FullTextTotalsRow));
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(s.get());
    if (rc == SQLITE_DONE) return SQLITE_OK;  // an index that never held a record
    if (rc != SQLITE_ROW) return rc;
    const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(s.get(), 0));
    const unsigned char* end = data + sqlite3_column_bytes(s.get(), 0);
    if (data == end) return SQLITE_OK;  // nor one yet
    int64_t records = 0;
    if (!readVarint(data, end, records)) return SQLITE_CORRUPT;
    out.records = static_cast<long>(records);
    for (size_t c = 0; c < ftsColumns().size(); ++c) {
      int64_t tokens = 0;
      if (!readVarint(data, end, tokens)) return SQLITE_CORRUPT;
      out.tokens += tokens;
    }
    return SQLITE_OK;
  }

  // The records past the index's mark, read and matched as the index will
  // match them: how many, their tokens, and those holding any phrase.
  struct Unindexed {
    long records = 0;
    int64_t tokens = 0;
    // The records holding any phrase, in pointer order: each one's length,
    // and its occurrences of each phrase in one run.
    std::vector<RecordPointer> holding;
    std::vector<int64_t> lengths;
    std::vector<int64_t> hits;
    const int64_t* hitsOf(size_t record, size_t phrases) const { return hits.data() + record * phrases; }
  };

  int scanUnindexed(RecordPointer upTo, const std::vector<std::string>& phrases,
                    const std::string& column, Unindexed& out) const {
    const std::vector<std::string> columns = ftsColumns();
    Statement s;
    int rc = s.prepare(db, "SELECT " + quoted(PointerColumn) + ftsList("") + " FROM " + quoted(table()) +
                               " WHERE " + quoted(PointerColumn) + " > ? ORDER BY " +
                               quoted(PointerColumn));
    if (rc != SQLITE_OK) return rc;
    sqlite3_bind_int64(s.get(), 1, upTo);
    PhraseScan scan(phrases);
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
      scan.startRecord();
      for (size_t c = 0; c < columns.size(); ++c) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), int(c) + 1));
        const int size = sqlite3_column_bytes(s.get(), int(c) + 1);
        scan.addColumn(std::string_view(text ? text : "", size_t(size)), column.empty() || column == columns[c]);
      }
      ++out.records;
      out.tokens += scan.length();
      const std::vector<int64_t>& hits = scan.hits();
      if (std::any_of(hits.begin(), hits.end(), [](int64_t h) { return h > 0; })) {
        out.holding.push_back(sqlite3_column_int64(s.get(), 0));
        out.lengths.push_back(scan.length());
        out.hits.insert(out.hits.end(), hits.begin(), hits.end());
      }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // The indexed records holding the phrase, in pointer order, with its
  // occurrences in each and each one's length.
  struct PhraseHit {
    RecordPointer pointer;
    int64_t hits;
    int64_t length;
  };

  int indexedHits(const std::string& expression, std::vector<PhraseHit>& out) const {
    const std::string fts = quoted(ftsTable());
    Statement s;
    int rc = s.prepare(db, "SELECT rowid, " + std::string(HitsFunction) + "(" + fts + ") FROM " + fts +
                               " WHERE " + fts + " MATCH ? ORDER BY rowid");
    if (rc != SQLITE_OK) return rc;
    sqlite3_bind_text(s.get(), 1, expression.data(), int(expression.size()), SQLITE_STATIC);
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
      const int64_t both = sqlite3_column_int64(s.get(), 1);
      out.push_back({sqlite3_column_int64(s.get(), 0), both >> 32, both & 0xffffffff});
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // Indexes the text of at most `limit` of the records past the indexed
  // ones, in the caller's batch or a transaction of its own; `done` tells
  // whether any is left.
  int indexPending(long limit, bool& done) {
    const std::string t = quoted(table()), recno = quoted(PointerColumn);
    const bool own = !inBatch();
    int rc = own ? exec("BEGIN IMMEDIATE") : SQLITE_OK;
    int64_t upTo = 0, end = 0, none = 0;
    if (rc == SQLITE_OK) rc = selectNumber("SELECT coalesce(" + indexedUpTo() + ", ?)", 0, upTo);
    // The number of the `limit`th record not yet indexed, or of the last.
    if (rc == SQLITE_OK)
      rc = selectNumber("SELECT coalesce(max(" + recno + "), 0) FROM (SELECT " + recno + " FROM " +
                            t + " WHERE " + recno + " > " + std::to_string(upTo) + " ORDER BY " +
                            recno + " LIMIT ?)",
                        limit, end);
    int64_t highest = 0;
    if (rc == SQLITE_OK && end > upTo) rc = selectNumber("SELECT ? + " + highestRecord(), 0, highest);
    // An empty index that is to take every record is built in one pass.
    if (rc == SQLITE_OK && end > upTo)
      rc = upTo == 0 && end == highest ? rebuildFts() : indexBetween(upTo, end);
    if (rc == SQLITE_OK)
      rc = selectNumber("SELECT NOT EXISTS(SELECT 1 FROM " + t + " WHERE " + recno + " > ?)",
                        std::max(upTo, end), none);
    done = none != 0;
    if (own && rc == SQLITE_OK) rc = exec("COMMIT");
    if (own && rc != SQLITE_OK && inBatch()) exec("ROLLBACK");
    return rc;
  }

  // The number a one-row query of one parameter answers.
  int selectNumber(const std::string& sql, int64_t arg, int64_t& out) const {
    Statement s;
    int rc = s.prepare(db, sql);
    if (rc != SQLITE_OK) return rc;
    sqlite3_bind_int64(s.get(), 1, arg);
    rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW) return rc;
    out = sqlite3_column_int64(s.get(), 0);
    return SQLITE_OK;
  }

  int rebuildFts() const { return exec(rebuildFtsSql()); }

  // Indexes the records numbered past `upTo` up to `end` and moves the mark.
  int indexBetween(RecordPointer upTo, RecordPointer end) const {
    const std::string recno = quoted(PointerColumn);
    Statement learn, mark;
    int rc = learn.prepare(db, "INSERT INTO " + quoted(ftsTable()) + "(rowid" + ftsList("") +
                                   ") SELECT " + recno + ftsList("") + " FROM " + quoted(table()) +
                                   " WHERE " + recno + " > " + std::to_string(upTo) + " AND " +
                                   recno + " <= ?");
    if (rc == SQLITE_OK) rc = stepWith(learn, end);
    if (rc == SQLITE_OK)
      rc = mark.prepare(db, std::string("INSERT OR REPLACE INTO ") + MetaTable + " VALUES('" +
                                IndexedRow + "', ?)");
    return rc == SQLITE_OK ? stepWith(mark, end) : rc;
  }

  static int stepWith(const Statement& s, RecordPointer value) {
    sqlite3_bind_int64(s.get(), 1, value);
    const int rc = sqlite3_step(s.get());
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // The full-text table and its triggers are there as declared.
  bool ftsIsDeclared() const {
    const std::vector<std::string> schema = ftsSchema();
    const std::string names[] = {ftsTable(), ftsTable() + "_delete", ftsTable() + "_change"};
    for (size_t i = 0; i < schema.size(); ++i) {
      std::string sql;
      int rc;
      if (!queryText("SELECT sql FROM sqlite_master WHERE name = ?", names[i], sql, rc) ||
          sql != schema[i])
        return false;
    }
    return true;
  }

  std::string column(int field) const { return quoted(decl.fields[field].name); }

  // A string compares unpadded, also as the shell may have written it;
  // an exact one as stored.
  std::string keyExpression(int field) const {
    const RecordFieldDecl& f = decl.fields[field];
    return f.type == FieldType::String && !f.exact ? "upper(rtrim(" + column(field) + "))"
                                                   : column(field);
  }

  // What a sparse key's records have; a query walks its index only when it
  // says the same.
  std::string sparseTerm(const KeyDecl& k) const {
    const int first = k.components.front();
    return keyExpression(first) + (decl.fields[first].type == FieldType::String ? " <> ''" : " <> 0");
  }

  std::string indexName(const KeyDecl& k) const { return table() + "_" + k.name; }

  std::string indexSql(const KeyDecl& k) const {
    std::string parts;
    for (int c : k.components) parts += (parts.empty() ? "" : ", ") + keyExpression(c);
    return std::string(k.duplicates ? "CREATE INDEX " : "CREATE UNIQUE INDEX ") +
           quoted(indexName(k)) + " ON " + quoted(table()) + "(" + parts + ")" +
           (k.sparse ? " WHERE " + sparseTerm(k) : "");
  }

  std::string tableSql() const {
    std::string s = "CREATE TABLE " + quoted(table()) + "(" + quoted(PointerColumn) +
                    " INTEGER PRIMARY KEY";
    for (const RecordFieldDecl& f : decl.fields)
      s += ", " + quoted(f.name) + (f.type == FieldType::String ? " TEXT" : " INTEGER");
    if (hasMemo()) s += ", " + quoted(MemoColumn) + " TEXT";
    return s + ")";
  }

  std::string columnList(bool withMemo) const {
    std::string s;
    for (size_t i = 0; i < decl.fields.size(); ++i) s += (i ? ", " : "") + column(int(i));
    if (withMemo) s += ", " + quoted(MemoColumn);
    return s;
  }

  std::string selectSql(bool withMemo) const {
    return "SELECT " + quoted(PointerColumn) + ", " + columnList(withMemo) + " FROM " +
           quoted(table());
  }

  std::string seekSql(const KeyDecl& k, Direction dir, size_t level, bool withMemo) const {
    const char* cmp = dir == Forward ? " > ?" : " < ?";
    const char* ord = dir == Forward ? "" : " DESC";
    std::string where;
    for (size_t j = 0; j + 1 < level; ++j)
      where += (where.empty() ? "" : " AND ") + keyExpression(k.components[j]) + " = ?";
    if (level > 0) {
      const std::string last = level <= k.components.size()
                                   ? keyExpression(k.components[level - 1])
                                   : quoted(PointerColumn);
      where += (where.empty() ? "" : " AND ") + last + cmp;
    }
    if (k.sparse) where += (where.empty() ? "" : " AND ") + sparseTerm(k);
    // Components held equal are left out of the order: with them in it the
    // engine sorts every equal record instead of walking the index.
    std::string orderBy;
    for (size_t j = level > 0 ? level - 1 : 0; j < k.components.size(); ++j)
      orderBy += keyExpression(k.components[j]) + ord + ", ";
    orderBy += quoted(PointerColumn) + ord;
    return selectSql(withMemo) + (where.empty() ? "" : " WHERE " + where) + " ORDER BY " + orderBy +
           " LIMIT 1";
  }

  std::string dropKeysSql() const {
    std::string sql;
    for (const KeyDecl& k : decl.keys) sql += "DROP INDEX IF EXISTS " + quoted(indexName(k)) + "; ";
    return sql;
  }

  // Every key, the file's want of them met.
  std::string buildKeysSql() const {
    std::string sql;
    for (const KeyDecl& k : decl.keys) sql += indexSql(k) + "; ";
    return sql + keysMadeSql();
  }

  static std::string keysMadeSql() {
    return std::string("DELETE FROM ") + MetaTable + " WHERE name = '" + KeysWantedRow + "'; ";
  }

  static std::string keysWantedSql() {
    return std::string("INSERT OR REPLACE INTO ") + MetaTable + " VALUES('" + KeysWantedRow + "', '1'); ";
  }

  bool keysWanted(int& rc) const {
    std::string value;
    if (queryText(std::string("SELECT value FROM ") + MetaTable + " WHERE name = ?", KeysWantedRow, value, rc))
      return true;
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    return false;
  }

  // Builds the keys a bulk load left wanted, unless another connection did
  // while this one waited for the file.
  int buildWantedKeys() {
    int rc = exec("BEGIN IMMEDIATE");
    if (rc == SQLITE_OK && keysWanted(rc)) rc = exec(dropKeysSql() + buildKeysSql());
    if (rc == SQLITE_OK) rc = exec("COMMIT");
    if (rc != SQLITE_OK && inBatch()) exec("ROLLBACK");
    return rc;
  }

  // --- Opening ------------------------------------------------------------

  // The bytes of an empty file of this declaration, built once in memory and
  // kept: no disk, no sync. Its header says the log is on, so that the
  // file's first open, which asks for the log, writes nothing (switching a
  // file to it takes a journalled transaction of four syncs).
  int emptyImage(FileImage& image) {
    // Pages of 32 KiB hold some twenty messages each where 4 KiB ones held
    // one and wasted the rest: an import writes and the keys read back
    // fewer of them (a tenth less work than with 16 KiB, for a file of one
    // message some 250 KB more).
    std::string sql = "PRAGMA page_size = 32768; BEGIN; CREATE TABLE " + std::string(MetaTable) +
                      "(name TEXT PRIMARY KEY, value TEXT); " + tableSql() + "; ";
    for (const KeyDecl& k : decl.keys) sql += indexSql(k) + "; ";
    if (!decl.fullText.empty()) {
      for (const std::string& s : ftsSchema()) sql += s + "; ";
      sql += ftsMergingSql() + markAllIndexedSql();
    }
    const std::string making = sql + "\n" + decl.label + "\n" + layout();
    if (auto kept = fileImage(making)) {
      image = std::move(*kept);
      return SQLITE_OK;
    }
    configureEngine();
    int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = exec(sql);
    if (rc == SQLITE_OK) rc = writeMeta();
    if (rc == SQLITE_OK) rc = exec("COMMIT");
    sqlite3_int64 size = 0;
    unsigned char* bytes = rc == SQLITE_OK ? sqlite3_serialize(db, "main", &size, 0) : nullptr;
    if (rc == SQLITE_OK && (!bytes || size < 100)) rc = SQLITE_NOMEM;
    if (rc == SQLITE_OK) {
      bytes[18] = bytes[19] = WalFormat;
      image = imageOf(bytes, static_cast<uint64_t>(size));
      keepFileImage(making, image);
    }
    sqlite3_free(bytes);
    sqlite3_close_v2(db);
    db = nullptr;
    return rc;
  }

  int writeMeta() const {
    Statement s;
    int rc = s.prepare(db, std::string("INSERT INTO ") + MetaTable + " VALUES(?, ?)");
    const std::pair<const char*, std::string> rows[] = {
        {"format", FormatVersion}, {"label", decl.label}, {"layout", layout()}};
    for (const auto& [name, value] : rows) {
      if (rc != SQLITE_OK) break;
      sqlite3_bind_text(s.get(), 1, name, -1, SQLITE_STATIC);
      sqlite3_bind_text(s.get(), 2, value.data(), int(value.size()), SQLITE_STATIC);
      rc = sqlite3_step(s.get());
      rc = rc == SQLITE_DONE ? sqlite3_reset(s.get()) : rc;
    }
    return rc;
  }

  int exec(const std::string& sql) const {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }

  // One text value of a single-row query; false when there is none.
  bool queryText(const std::string& sql, const std::string& arg, std::string& out, int& rc) const {
    Statement s;
    rc = s.prepare(db, sql);
    if (rc != SQLITE_OK) return false;
    sqlite3_bind_text(s.get(), 1, arg.data(), int(arg.size()), SQLITE_TRANSIENT);
    rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW) return false;
    const unsigned char* text = sqlite3_column_text(s.get(), 0);
    out.assign(text ? reinterpret_cast<const char*>(text) : "");
    rc = SQLITE_OK;
    return true;
  }

  // The code an open ends with once the engine has the file: 47 for a
  // layout that is not the program's, 46 for keys that are missing or were
  // changed, 0 when all is well.
  int checkSchema() {
    std::string value;
    int rc;
    if (!queryText(std::string("SELECT value FROM ") + MetaTable + " WHERE name = ?", "layout",
                   value, rc)) {
      const int code = codeFor(rc);
      return code == ErrInvalidDataFile || code == ErrAccessDenied || code == ErrInsufficientMemory
                 ? code
                 : ErrInvalidRecordDeclaration;
    }
    if (value != layout()) {
      const int code = upgrade(value);
      if (code != ErrNone) return code;
    }
    // Triggers on a lost full-text table keep any write from compiling.
    if (!decl.fullText.empty() && !ftsIsDeclared()) return ErrKeyFileMustBeRebuilt;
    if ((rc = prepareStatements()) != SQLITE_OK) {
      const int code = codeFor(rc);
      return code == ErrUnknown ? ErrInvalidRecordDeclaration : code;
    }
    // A bulk load's keys still wanted: a connection apart builds them while
    // this one reads without; a kill before they were built left them to an
    // opener that may write.
    bool wanted = keysWanted(rc);
    if (rc != SQLITE_OK) return codeFor(rc);
    if (wanted && !apart && mode.write && buildWantedKeys() == SQLITE_OK) wanted = false;
    if (wanted) return ErrNone;
    for (const KeyDecl& k : decl.keys) {
      std::string sql;
      if (!queryText("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?",
                     indexName(k), sql, rc) ||
          sql != indexSql(k))
        return rc == SQLITE_OK || rc == SQLITE_DONE ? ErrKeyFileMustBeRebuilt : codeFor(rc);
    }
    return ErrNone;
  }

  // --- Upgrading an older layout ------------------------------------------

  int fieldIndex(const std::string& name) const {
    for (size_t i = 0; i < decl.fields.size(); ++i)
      if (name == decl.fields[i].name) return int(i);
    return -1;
  }

  bool indexIsDeclared(const KeyDecl& k) const {
    std::string sql;
    int rc;
    return queryText("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?", indexName(k),
                     sql, rc) &&
           sql == indexSql(k);
  }

  // Whether the stored layout can become the declared one.
  bool canUpgrade(const StoredLayout& stored) const {
    if (stored.memo && !hasMemo()) return false;
    return std::all_of(stored.fields.begin(), stored.fields.end(), [&](const StoredField& f) {
      const int i = fieldIndex(f.name);
      return i >= 0 && canBecome(f, decl.fields[i]);
    });
  }

  // The statements that turn the stored layout into the declared one.
  std::string upgradeSql(const StoredLayout& stored) const {
    const std::string t = quoted(table());
    std::string columns, strings;
    for (const RecordFieldDecl& f : decl.fields) {
      const auto was = std::find_if(stored.fields.begin(), stored.fields.end(),
                                    [&](const StoredField& s) { return s.name == f.name; });
      const bool text = f.type == FieldType::String;
      if (was == stored.fields.end())
        columns += "ALTER TABLE " + t + " ADD COLUMN " + quoted(f.name) +
                   (text ? " TEXT DEFAULT ''" : " INTEGER DEFAULT 0") + "; ";
      else if (text && (was->size != f.size || !stored.trimmed))
        // Cut by bytes (the text is CP437, not UTF-8) and unpadded.
        strings += std::string(strings.empty() ? "" : ", ") + quoted(f.name) + " = " + TrimFunction +
                   "(CAST(substr(CAST(" + quoted(f.name) + " AS BLOB), 1, " + std::to_string(f.size) +
                   ") AS TEXT))";
    }
    if (!strings.empty()) strings = "UPDATE " + t + " SET " + strings + "; ";
    // Indexes that go or change go first: the strings' change need not
    // update them.
    std::string sql;
    for (const std::string& name : stored.keys)
      if (std::none_of(decl.keys.begin(), decl.keys.end(),
                       [&](const KeyDecl& k) { return name == k.name; }))
        sql += "DROP INDEX IF EXISTS " + quoted(table() + "_" + name) + "; ";
    for (const KeyDecl& k : decl.keys)
      if (!indexIsDeclared(k)) sql += "DROP INDEX IF EXISTS " + quoted(indexName(k)) + "; ";
    // A full-text index about to be rebuilt need not follow the strings'
    // change either; a whole one keeps its tokens, which padding never was
    // part of, so its triggers are left out of it and put back after.
    switch (fullTextChange(stored)) {
      case FullTextChange::None:
        if (!strings.empty() && !decl.fullText.empty())
          sql += dropTriggersSql() + strings + triggersSql();
        else
          sql += strings;
        break;
      case FullTextChange::Triggers: sql += dropTriggersSql() + strings + replaceTriggersSql(); break;
      case FullTextChange::Rebuild: sql += dropFtsSql() + strings; break;
    }
    sql += columns;
    if (hasMemo() && !stored.memo)
      sql += "ALTER TABLE " + t + " ADD COLUMN " + quoted(MemoColumn) + " TEXT DEFAULT ''; ";
    return sql;
  }

  // The keys and the full-text index an upgrade changed, made once the hook
  // has filled the records: a new unique key over a column that starts
  // blank would refuse them, and the index is built once, from the result.
  std::string changedKeysSql(const StoredLayout& stored) const {
    std::string sql;
    for (const KeyDecl& k : decl.keys)
      if (!indexIsDeclared(k)) sql += indexSql(k) + "; ";
    return fullTextChange(stored) == FullTextChange::Rebuild ? sql + buildFtsSql() : sql;
  }

  // Makes a file of an older, compatible layout this declaration's, in one
  // transaction: columns added, strings resized, keys recreated, the
  // layout rewritten, and every record through the declaration's hook.
  int upgrade(const std::string& storedText) {
    StoredLayout stored;
    if (!parseLayout(storedText, stored) || !canUpgrade(stored) || !mode.write)
      return ErrInvalidRecordDeclaration;
    const std::string sql = upgradeSql(stored);
    const std::string keys = changedKeysSql(stored);
    int rc = sqlite3_create_function_v2(db, TrimFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                        trimValue, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = exec("BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = exec(sql);
    if (rc == SQLITE_OK) rc = writeLayout();
    if (rc == SQLITE_OK) rc = prepareStatements();
    const bool memoChanges = decl.memoUpgrade && stored.memo && stored.memoSize != decl.memoSize;
    if (rc == SQLITE_OK && (decl.upgrade || memoChanges))
      rc = passRecordsThroughHook(memoChanges ? stored.memoSize : 0);
    if (rc == SQLITE_OK && !keys.empty()) rc = exec(keys);
    if (rc == SQLITE_OK) rc = exec("COMMIT");
    if (rc == SQLITE_OK) {
      upgradedAtOpen = true;
      upgradedFromMemoSize = stored.memoSize;
      return ErrNone;
    }
    if (inBatch()) exec("ROLLBACK");
    const int code = codeFor(rc);
    return code == ErrUnknown ? ErrInvalidRecordDeclaration : code;
  }

  int writeLayout() const {
    Statement s;
    int rc = s.prepare(db, std::string("UPDATE ") + MetaTable + " SET value = ? WHERE name = 'layout'");
    const std::string value = layout();
    if (rc == SQLITE_OK) sqlite3_bind_text(s.get(), 1, value.data(), int(value.size()), SQLITE_STATIC);
    if (rc == SQLITE_OK) rc = sqlite3_step(s.get());
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  // `storedMemoSize`: the memo hook's argument, 0 when it has no work.
  int passRecordsThroughHook(uint32_t storedMemoSize) {
    const bool wanted = memoWanted;
    memoWanted = true;
    Statement following;
    int rc = following.prepare(db, selectSql(readsMemo()) + " WHERE " + quoted(PointerColumn) +
                                       " > ? ORDER BY " + quoted(PointerColumn) + " LIMIT 1");
    for (RecordPointer last = LLONG_MIN; rc == SQLITE_OK; last = current) {
      {
        Run run(following);
        sqlite3_bind_int64(*run, 1, last);
        rc = sqlite3_step(*run);
        if (rc == SQLITE_DONE) {
          rc = SQLITE_OK;
          break;
        }
        if (rc != SQLITE_ROW) break;
        readRow(*run);
      }
      // A record the hook leaves as it was is not written again: each write
      // would also take its words out of the full-text index and put them back.
      const std::string before(reinterpret_cast<const char*>(record), decl.recordSize);
      const std::string memoBefore = readsMemo() ? *memo : std::string();
      if (decl.upgrade) decl.upgrade(record, readsMemo() ? memo : nullptr);
      if (storedMemoSize && readsMemo()) decl.memoUpgrade(*memo, storedMemoSize);
      if (std::memcmp(before.data(), record, decl.recordSize) == 0 &&
          (!readsMemo() || memoBefore == *memo)) {
        rc = SQLITE_OK;
        continue;
      }
      rc = write(update[readsMemo()], true, readsMemo(), true);
      rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    memoWanted = wanted;
    haveCurrent = false;
    return rc;
  }

  std::string updateSql(bool withMemo) const {
    std::string sets;
    for (size_t i = 0; i < decl.fields.size(); ++i) sets += (i ? ", " : "") + column(int(i)) + " = ?";
    if (withMemo) sets += ", " + quoted(MemoColumn) + " = ?";
    return "UPDATE " + quoted(table()) + " SET " + sets + " WHERE " + quoted(PointerColumn) + " = ?";
  }

  // The statements every file needs; the seek statements wait for their
  // first use, as most opens read in one or two orders only.
  int prepareStatements() {
    std::string marks;
    for (size_t i = 0; i < decl.fields.size() + (hasMemo() ? 1 : 0); ++i) marks += i ? ", ?" : "?";
    const std::string t = quoted(table());
    const std::string byRecno = " WHERE " + quoted(PointerColumn) + " = ?";
    int rc;
    if ((rc = insert.prepare(db, "INSERT INTO " + t + "(" + columnList(hasMemo()) + ") VALUES(" +
                                     marks + ")")) ||
        (rc = remove.prepare(db, "DELETE FROM " + t + byRecno)) ||
        (rc = count.prepare(db, "SELECT count(*) FROM " + t)))
      return rc;
    for (bool withMemo : {false, true}) {
      if (withMemo && !hasMemo()) break;
      if ((rc = update[withMemo].prepare(db, updateSql(withMemo))) ||
          (rc = byPointer[withMemo].prepare(db, selectSql(withMemo) + byRecno)))
        return rc;
    }
    seekLevels = 0;
    for (const KeyDecl& k : decl.keys) seekLevels = std::max(seekLevels, k.components.size() + 2);
    seeks = std::vector<Statement>(2 * decl.keys.size() * 2 * seekLevels);
    return SQLITE_OK;
  }

  Statement& seekStatement(int key, Direction dir, size_t level, int& rc) {
    const bool withMemo = readsMemo();
    Statement& s =
        seeks[((size_t(withMemo) * decl.keys.size() + size_t(key - 1)) * 2 + dir) * seekLevels + level];
    rc = s.get() ? SQLITE_OK : s.prepare(db, seekSql(decl.keys[key - 1], dir, level, withMemo));
    return s;
  }

  static host::ShareMode shareModeOf(int mode) {
    host::ShareMode m{};
    const int access = mode & 0x0f;
    m.read = access == 0 || access == 2;
    m.write = access == 1 || access == 2;
    switch (mode & 0xf0) {
      case 0x20: m.denyWrite = true; break;
      case 0x30: m.denyRead = true; break;
      case 0x40: break;
      default: m.denyRead = m.denyWrite = true; break;  // deny all, and compatibility
    }
    return m;
  }

  int openDatabase(int accessMode) {
    const std::string name = nameVar;
    if (name.empty()) return ErrInvalidFilename;
    const std::string found = RecordFile::pathFor(name);
    std::error_code ec;
    if (!fs::exists(found, ec)) {
      const fs::path dir = fs::path(found).parent_path();
      return dir.empty() || fs::is_directory(dir, ec) ? ErrFileNotFound : ErrPathNotFound;
    }
    mode = shareModeOf(accessMode);
    if (!apart) {
      const std::string canonical = fs::weakly_canonical(found, ec).string();
      if (!registerOpenPath(canonical)) return ErrFileAlreadyOpen;
      registered = canonical;
      share = host::takeShare(found, mode);
      heldElsewhere = share == host::ShareRefused;
      if (share < 0) return ErrAccessDenied;
    }
    if (!hasDatabaseHeader(found)) return ErrInvalidDataFile;

    configureEngine();
    const int flags = (mode.write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) |
                      SQLITE_OPEN_NOMUTEX;
    openName = name;
    const int rc = sqlite3_open_v2(found.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) return codeFor(rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, lockWaitMs());
    if (!decl.fullText.empty() && registerHitsFunction(db) != SQLITE_OK) return ErrUnknown;
    const int code = checkSchema();
    if (code != ErrNone && code != ErrKeyFileMustBeRebuilt) return code;
    if (mode.write) exec("PRAGMA journal_mode = WAL");
    exec("PRAGMA synchronous = NORMAL");
    // A log an import made long gives its room back once copied.
    exec("PRAGMA journal_size_limit = " + std::to_string(LogBytesKept));
    // A program may keep many files open and write much to each: a small
    // cache each keeps its memory flat. A larger one spills fewer dirty
    // pages to the log mid-batch, but the measured gain was 7%.
    exec("PRAGMA cache_size = -" + std::to_string(apart ? ApartCacheKiB : CacheKiB));
    // Each add runs the full-text trigger under a statement journal; kept
    // in memory it no longer writes tens of kilobytes to a temporary file.
    exec("PRAGMA temp_store = MEMORY");
    // The log an import left is copied into the file by its own connection
    // later, not by one apart commit by commit.
    if (apart) exec("PRAGMA wal_autocheckpoint = 0");
    damagedKeys = code == ErrKeyFileMustBeRebuilt;
    return code;
  }

  void closeDatabase() {
    for (Statement* s : {&insert, &update[0], &update[1], &remove, &byPointer[0], &byPointer[1], &count})
      s->finalize();
    seeks.clear();
    batchFailure = ErrNone;
    keysDeferred = false;
    readingHeld = false;
    sqlite3_close_v2(db);
    db = nullptr;
    // The share goes after the engine: closing any descriptor of the file
    // drops the engine's own locks on it.
    if (share >= 0) host::releaseShare(share);
    share = -1;
    forgetOpenPath(registered);
    registered.clear();
    damagedKeys = false;
    order = 0;
    spot = Spot::None;
    haveCurrent = false;
  }

  // --- Records ------------------------------------------------------------

  // Guard of the record operations: the file is open and its keys usable.
  bool ready() const {
    if (!db) fail(ErrFileNotOpen);
    else if (damagedKeys) fail(ErrKeyFileMustBeRebuilt);
    else return true;
    return false;
  }

  bool validKey(int key) const {
    if (key >= 1 && key <= int(decl.keys.size())) return true;
    fail(ErrUnknown);
    return false;
  }

  // Binds the buffer's fields (and memo) from parameter 1 on; the bound
  // bytes must stay put until the statement has run.
  int bindRecord(sqlite3_stmt* s, bool withMemo) const {
    int i = 1;
    for (const RecordFieldDecl& f : decl.fields) {
      const unsigned char* p = record + f.offset;
      if (f.type == FieldType::String) {
        char* text = staged.data() + f.offset;
        std::memcpy(text, p, f.size);
        sqlite3_bind_text(s, i++, text, int(unpaddedLength(text, f.size)), SQLITE_STATIC);
      } else {
        sqlite3_bind_int64(s, i++, numberAt(p, f.type));
      }
    }
    if (withMemo) {
      const size_t len = memo ? withoutTrailingSpaces(memo->data(), memo->size()) : 0;
      sqlite3_bind_text64(s, i++, memo ? memo->data() : "", len, SQLITE_STATIC, SQLITE_UTF8);
    }
    return i;
  }

  // Fills the buffer (and memo) from a row of selectSql(readsMemo()).
  void readRow(sqlite3_stmt* s) {
    int col = 1;
    for (const RecordFieldDecl& f : decl.fields) {
      unsigned char* p = record + f.offset;
      if (f.type == FieldType::String) {
        const void* text = sqlite3_column_blob(s, col);
        const size_t len = std::min<size_t>(sqlite3_column_bytes(s, col), f.size);
        std::memset(p, ' ', f.size);
        if (text) std::memcpy(p, text, len);
      } else {
        storeNumber(p, f.size, sqlite3_column_int64(s, col));
      }
      ++col;
    }
    if (readsMemo()) {
      const char* text = static_cast<const char*>(sqlite3_column_blob(s, col));
      memo->assign(text ? text : "", size_t(sqlite3_column_bytes(s, col)));
    }
    current = sqlite3_column_int64(s, 0);
    haveCurrent = true;
  }

  std::vector<KeyComponent> keyValue(int key) const {
    std::vector<KeyComponent> parts;
    for (int c : decl.keys[key - 1].components) {
      const RecordFieldDecl& f = decl.fields[c];
      const unsigned char* p = record + f.offset;
      if (f.type == FieldType::String) {
        std::string s(reinterpret_cast<const char*>(p), f.size);
        s.resize(unpaddedLength(s.data(), s.size()));
        if (!f.exact)
          for (char& ch : s) ch = upperAscii(ch);
        parts.push_back({true, std::move(s), 0});
      } else {
        parts.push_back({false, {}, numberAt(p, f.type)});
      }
    }
    return parts;
  }

  // The position in the order follows the record now in the buffer.
  void positionAtRecord() {
    if (order == 0) return;
    at = keyValue(order);
    atPointer = current;
    spot = Spot::At;
  }

  static void bindComponent(sqlite3_stmt* s, int i, const KeyComponent& part) {
    if (part.text)
      sqlite3_bind_text(s, i, part.chars.data(), int(part.chars.size()), SQLITE_STATIC);
    else
      sqlite3_bind_int64(s, i, part.number);
  }

  // Steps one seek statement bound to the position `value`, `pointer`;
  // reads the row it finds. Returns the engine's code.
  int seekOne(int key, Direction dir, size_t level, const std::vector<KeyComponent>& value,
              RecordPointer pointer) {
    int rc;
    const Statement& statement = seekStatement(key, dir, level, rc);
    if (rc != SQLITE_OK) return rc;
    Run run(statement);
    for (size_t j = 0; j < level && j < value.size(); ++j) bindComponent(*run, int(j) + 1, value[j]);
    if (level > value.size()) sqlite3_bind_int64(*run, int(level), pointer);
    rc = sqlite3_step(*run);
    if (rc == SQLITE_ROW) readRow(*run);
    return rc;
  }

  // The first record past (value, pointer) in the key's order, going `dir`:
  // ties on the whole key first, then on ever shorter leading parts.
  int seekFrom(int key, Direction dir, const std::vector<KeyComponent>& value, RecordPointer pointer) {
    for (size_t level = value.size() + 1; level >= 1; --level) {
      const int rc = seekOne(key, dir, level, value, pointer);
      if (rc != SQLITE_DONE) return rc;
    }
    return SQLITE_DONE;
  }

  void step(Direction dir) {
    if (!ready()) return;
    const Spot end = dir == Forward ? Spot::PastEnd : Spot::BeforeStart;
    if (order == 0 || spot == end) return fail(ErrRecordNotAvailable);
    const int rc = spot == Spot::At ? seekFrom(order, dir, at, atPointer)
                                    : seekOne(order, dir, 0, {}, 0);
    if (rc == SQLITE_ROW) {
      positionAtRecord();
      return succeed();
    }
    if (rc != SQLITE_DONE) return failEngine(rc);
    spot = end;
    fail(ErrRecordNotAvailable);
  }

  bool inBatch() const { return db && !sqlite3_get_autocommit(db); }

  // Runs an insert, update or delete; 40 when a unique key refuses it.
  int write(const Statement& stmt, bool withRecord, bool withMemo, bool withPointer) {
    const bool batch = inBatch();
    if (host::faultNow(host::Fault::Write)) return SQLITE_FULL;
    Run run(stmt);
    const int next = withRecord ? bindRecord(*run, withMemo) : 1;
    if (withPointer) sqlite3_bind_int64(*run, next, current);
    const int rc = sqlite3_step(*run);
    // Some failures make the engine roll the whole batch back; commit()
    // must not then report success.
    if (rc != SQLITE_DONE && batch && !inBatch()) batchFailure = codeFor(rc);
    return rc;
  }

  // Writes over (or deletes) the current record; false once a failure is
  // reported: no current record, a refused key, or a record gone meanwhile.
  bool changeCurrent(const Statement& stmt, bool withRecord) {
    if (!ready()) return false;
    if (!haveCurrent) {
      fail(ErrRecordNotAvailable);
      return false;
    }
    const int rc = write(stmt, withRecord, readsMemo(), true);
    if (rc != SQLITE_DONE) failEngine(rc);
    else if (sqlite3_changes(db) == 0) fail(ErrRecordNotFound);
    return rc == SQLITE_DONE && sqlite3_changes(db) != 0;
  }
};

RecordFile::RecordFile(const FileDecl& decl, void* record, std::string* memo, const char* name)
    : impl_(std::make_unique<Impl>(decl, record, memo, name)) {}

RecordFile::~RecordFile() { impl_->closeDatabase(); }

void RecordFile::open(int mode) {
  Impl& f = *impl_;
  // A file left open by a report of damaged keys is opened again in the
  // new mode, so that it can be had alone for the rebuild.
  const bool reopening = f.db && f.damagedKeys;
  f.heldElsewhere = false;
  if (f.db && !reopening) return f.fail(ErrFileAlreadyOpen);
  f.closeDatabase();
  f.upgradedAtOpen = false;
  f.engineWords.clear();
  const int code = f.openDatabase(mode);
  if (code == ErrNone || code == ErrKeyFileMustBeRebuilt)
    return reopening ? f.succeed() : setFileError(code, f.openName);
  const std::string name = f.nameVar;
  const std::string detail = f.detailFor(code);
  f.closeDatabase();
  setFileError(code, name, detail);
}

void RecordFile::create() {
  Impl& f = *impl_;
  if (f.db) return f.fail(ErrFileAlreadyOpen);
  if (!f.decl.create) return f.fail(ErrNoCreateAttribute);
  const std::string name = f.nameVar;
  if (name.empty()) return f.fail(ErrInvalidFilename);
  const std::string target = pathFor(name);
  std::error_code ec;
  if (fs::exists(target, ec)) return f.fail(ErrAccessDenied);
  const fs::path dir = fs::path(target).parent_path();
  if (!dir.empty() && !fs::is_directory(dir, ec)) return f.fail(ErrPathNotFound);

  // Built under a name of its own and linked into place whole, so that an
  // existing file is never replaced and a crash leaves no half-made file.
  std::random_device random;
  const std::string temp = target + ".new-" + std::to_string(random()) + std::to_string(random());
  // Made anew, never taken over.
  std::FILE* made = std::fopen(temp.c_str(), "wbx");
  if (!made) return setFileError(errno == ENOENT ? ErrPathNotFound : ErrAccessDenied, name);
  std::fclose(made);
  FileImage image;
  const int rc = f.emptyImage(image);
  int code = rc != SQLITE_OK ? codeForEngine(rc) : writeFileImage(temp, image) ? ErrNone : ErrDiskFull;
  if (code == ErrNone) {
    fs::create_hard_link(temp, target, ec);
    if (ec == std::errc::file_exists) {
      code = ErrAccessDenied;
    } else if (ec) {
      // A file system without hard links: the check above has to do.
      ec.clear();
      fs::rename(temp, target, ec);
      if (ec) code = ErrAccessDenied;
    }
  }
  fs::remove(temp, ec);
  code == ErrNone ? f.succeed() : setFileError(code, name);
}

void RecordFile::close() {
  impl_->closeDatabase();
  impl_->succeed();
}

bool RecordFile::isOpen() const { return impl_->db != nullptr; }

void RecordFile::build() {
  Impl& f = *impl_;
  if (!f.db) return f.fail(ErrFileNotOpen);
  if (!f.mode.denyRead || !f.mode.denyWrite) return f.fail(ErrExclusiveAccessRequired);
  std::string sql = "BEGIN IMMEDIATE; ";
  for (const KeyDecl& k : f.decl.keys)
    sql += "DROP INDEX IF EXISTS " + quoted(f.indexName(k)) + "; " + f.indexSql(k) + "; ";
  if (!f.decl.fullText.empty()) sql += f.buildFtsSql();
  int rc = f.exec(sql + "COMMIT");
  if (rc != SQLITE_OK) {
    f.exec("ROLLBACK");
    return f.failEngine(rc);
  }
  // A file opened with a lost full-text table has none prepared yet.
  if ((rc = f.prepareStatements()) != SQLITE_OK) return f.failEngine(rc);
  f.damagedKeys = false;
  f.succeed();
}

void RecordFile::set(int key) {
  Impl& f = *impl_;
  if (!f.ready() || !f.validKey(key)) return;
  f.order = key;
  f.spot = Spot::Start;
  f.succeed();
}

void RecordFile::setAtValue(int key) {
  Impl& f = *impl_;
  if (!f.ready() || !f.validKey(key)) return;
  f.order = key;
  f.at = f.keyValue(key);
  f.atPointer = LLONG_MIN;  // before every record of an equal key
  f.spot = Spot::At;
  f.succeed();
}

void RecordFile::next() { impl_->step(Forward); }
void RecordFile::previous() { impl_->step(Backward); }

void RecordFile::get(int key) {
  Impl& f = *impl_;
  if (!f.ready() || !f.validKey(key)) return;
  const std::vector<KeyComponent> value = f.keyValue(key);
  const int rc = f.seekOne(key, Forward, value.size() + 1, value, LLONG_MIN);
  if (rc == SQLITE_DONE) return f.fail(ErrRecordNotFound);
  if (rc != SQLITE_ROW) return f.failEngine(rc);
  f.positionAtRecord();
  f.succeed();
}

void RecordFile::get(RecordPointer pointer) {
  Impl& f = *impl_;
  if (!f.ready()) return;
  Run run(f.byPointer[f.readsMemo()]);
  sqlite3_bind_int64(*run, 1, pointer);
  const int rc = sqlite3_step(*run);
  if (rc == SQLITE_DONE) return f.fail(ErrRecordNotFound);
  if (rc != SQLITE_ROW) return f.failEngine(rc);
  f.readRow(*run);
  f.positionAtRecord();
  f.succeed();
}

RecordPointer RecordFile::pointer() const { return impl_->current; }

void RecordFile::add() {
  Impl& f = *impl_;
  if (!f.ready()) return;
  const int rc = f.write(f.insert, true, f.hasMemo(), false);
  if (rc != SQLITE_DONE) return f.failEngine(rc);
  f.current = sqlite3_last_insert_rowid(f.db);
  f.haveCurrent = true;
  f.succeed();
}

void RecordFile::put() {
  Impl& f = *impl_;
  if (!f.changeCurrent(f.update[f.readsMemo()], true)) return;
  f.positionAtRecord();
  f.succeed();
}

void RecordFile::del() {
  Impl& f = *impl_;
  if (!f.changeCurrent(f.remove, false)) return;
  f.haveCurrent = false;
  f.succeed();
}

void RecordFile::release() {
  Impl& f = *impl_;
  if (!f.db) return f.fail(ErrFileNotOpen);
  f.haveCurrent = false;
  // Forgetting the current record reports it as not found.
  f.fail(ErrRecordNotFound);
}

void RecordFile::readMemo(bool on) { impl_->memoWanted = on; }

void RecordFile::begin() {
  Impl& f = *impl_;
  if (!f.ready()) return;
  if (f.inBatch()) return f.fail(ErrUnableToLogTransaction);
  const int rc = f.exec("BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return f.failEngine(rc);
  f.batchFailure = ErrNone;
  f.keysDeferred = false;
  f.succeed();
}

void RecordFile::commit() {
  Impl& f = *impl_;
  if (!f.db) return f.fail(ErrFileNotOpen);
  if (!f.inBatch()) {
    const int lost = f.batchFailure;
    f.batchFailure = ErrNone;
    return lost != ErrNone ? f.fail(lost) : f.fail(ErrUnableToLogTransaction);
  }
  int rc = SQLITE_OK;
  if (f.keysDeferred) {
    f.keysDeferred = false;
    rc = f.exec(f.keysLater ? f.keysWantedSql() : f.buildKeysSql());
  }
  if (rc == SQLITE_OK) rc = host::faultNow(host::Fault::Write) ? SQLITE_FULL : f.exec("COMMIT");
  if (rc == SQLITE_OK) return f.succeed();
  if (f.inBatch()) f.exec("ROLLBACK");
  f.failEngine(rc);
}

void RecordFile::rollback() {
  Impl& f = *impl_;
  if (!f.db) return f.fail(ErrFileNotOpen);
  f.batchFailure = ErrNone;
  f.keysDeferred = false;
  const int rc = f.inBatch() ? f.exec("ROLLBACK") : SQLITE_OK;
  f.haveCurrent = false;
  rc == SQLITE_OK ? f.succeed() : f.failEngine(rc);
}

bool RecordFile::beginReading() {
  Impl& f = *impl_;
  if (!f.db || f.inBatch()) return false;
  f.readingHeld = f.exec("BEGIN") == SQLITE_OK;
  return f.readingHeld;
}

void RecordFile::endReading() {
  Impl& f = *impl_;
  if (f.readingHeld && f.inBatch()) f.exec("COMMIT");
  f.readingHeld = false;
}

void RecordFile::deferKeys(KeysBuilt when) {
  Impl& f = *impl_;
  if (!f.ready()) return;
  if (!f.inBatch()) return f.fail(ErrUnableToLogTransaction);
  const bool later = when == KeysBuilt::Later;
  // A unique key built after the commit could find the records breaking it.
  if (later && std::any_of(f.decl.keys.begin(), f.decl.keys.end(), [](const KeyDecl& k) { return !k.duplicates; }))
    return f.fail(ErrInvalidRecordDeclaration);
  if (!f.keysDeferred) {
    const int rc = f.exec(f.dropKeysSql());
    if (rc != SQLITE_OK) return f.failEngine(rc);
  }
  f.keysDeferred = true;
  f.keysLater = later;
  f.succeed();
}

bool RecordFile::upgraded() const { return impl_->upgradedAtOpen; }

uint32_t RecordFile::upgradedFromMemoSize() const { return impl_->upgradedAtOpen ? impl_->upgradedFromMemoSize : 0; }
bool RecordFile::heldElsewhere() const { return impl_->heldElsewhere; }

long RecordFile::records() {
  Impl& f = *impl_;
  if (!f.db) {
    f.fail(ErrFileNotOpen);
    return 0;
  }
  Run run(f.count);
  const int rc = sqlite3_step(*run);
  if (rc != SQLITE_ROW) {
    f.failEngine(rc);
    return 0;
  }
  f.succeed();
  return static_cast<long>(sqlite3_column_int64(*run, 0));
}

long RecordFile::count(int field, const std::string& value) {
  Impl& f = *impl_;
  if (!f.ready()) return 0;
  if (field < 0 || field >= int(f.decl.fields.size())) {
    f.fail(ErrUnknown);
    return 0;
  }
  const RecordFieldDecl& d = f.decl.fields[field];
  const bool text = d.type == FieldType::String;
  int64_t number = 0;
  if (!text) {
    const auto [at, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || at != value.data() + value.size()) {
      f.succeed();
      return 0;
    }
  }
  std::string stored = value.substr(0, d.size);
  stored.resize(unpaddedLength(stored.data(), stored.size()));
  std::string asIndexed = stored;
  if (!d.exact)
    for (char& c : asIndexed) c = upperAscii(c);
  // A key's index holds the value upper-cased (an exact field's as stored):
  // matching it as well lets the engine use the index, the exact match then
  // decides.
  const bool keyed = text && std::any_of(f.decl.keys.begin(), f.decl.keys.end(), [&](const KeyDecl& k) {
                       return k.components.front() == field;
                     });
  const std::string column = text ? "rtrim(" + f.column(field) + ")" : f.column(field);
  Statement s;
  int rc = s.prepare(f.db, "SELECT count(*) FROM " + quoted(f.table()) + " WHERE " + column +
                               " = ?1" + (keyed ? " AND " + f.keyExpression(field) + " = ?2" : ""));
  if (rc == SQLITE_OK) {
    if (text) sqlite3_bind_text(s.get(), 1, stored.data(), int(stored.size()), SQLITE_STATIC);
    else sqlite3_bind_int64(s.get(), 1, number);
    if (keyed) sqlite3_bind_text(s.get(), 2, asIndexed.data(), int(asIndexed.size()), SQLITE_STATIC);
    rc = sqlite3_step(s.get());
  }
  if (rc != SQLITE_ROW) {
    f.failEngine(rc);
    return 0;
  }
  f.succeed();
  return static_cast<long>(sqlite3_column_int64(s.get(), 0));
}

namespace {

// The phrases of `words`: every word one, or with `phrase` all of them in
// a row.
std::vector<std::string> phraseTexts(const std::string& words, bool phrase) {
  std::vector<std::string> texts;
  std::string word;
  for (char c : words + ' ') {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (!word.empty()) texts.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!phrase || texts.empty()) return texts;
  std::string joined;
  for (const std::string& t : texts) joined += (joined.empty() ? "" : " ") + t;
  return {joined};
}

// A phrase as one quoted string of the query, so that no text of the
// user's is query syntax. The engine reads a query only to its first NUL,
// which the tokenizer takes for a blank: a blank stands in for it.
std::string quotedPhrase(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? "\"\"" : std::string(1, c == '\0' ? ' ' : c);
  return quoted + "\"";
}

// The phrases as one query, kept to `column` when not blank.
std::string matchExpression(const std::vector<std::string>& phrases, const std::string& column) {
  std::string expression;
  for (const std::string& p : phrases) expression += (expression.empty() ? "" : " AND ") + quotedPhrase(p);
  return column.empty() ? expression : "{" + column + "} : (" + expression + ")";
}

bool holdsEvery(const int64_t* hits, size_t phrases) {
  return std::all_of(hits, hits + phrases, [](int64_t h) { return h > 0; });
}

}  // namespace

bool RecordFile::Impl::searchColumn(int field, std::string& column) {
  const FullTextDecl& text = decl.fullText;
  column.clear();
  if (field == MemoOnly && text.memo) column = MemoColumn;
  else if (field >= 0 && std::count(text.fields.begin(), text.fields.end(), field)) column = decl.fields[field].name;
  else if (field != AllColumns || text.empty()) return fail(ErrUnknown), false;
  return true;
}

// The index answers for the records up to its mark; those past it, which
// adds leave to be indexed later, are read and matched here, so that a
// search never waits for the index.
std::vector<RecordPointer> RecordFile::search(const std::string& words, int field, bool phrase) {
  Impl& f = *impl_;
  if (!f.ready()) return {};
  std::string column;
  if (!f.searchColumn(field, column)) return {};
  const std::vector<std::string> phrases = phraseTexts(words, phrase);
  if (phrases.empty()) {
    f.succeed();
    return {};
  }
  const Impl::OneSnapshot snapshot(f);
  Impl::Indexed indexed;
  Impl::Unindexed rest;
  int rc = f.readIndexed(indexed);
  if (rc == SQLITE_OK) rc = f.scanUnindexed(indexed.upTo, phrases, column, rest);
  std::vector<RecordPointer> found;
  for (size_t r = rest.holding.size(); r-- > 0;)
    if (holdsEvery(rest.hitsOf(r, phrases.size()), phrases.size())) found.push_back(rest.holding[r]);
  const std::string expression = matchExpression(phrases, column);
  const std::string fts = quoted(f.ftsTable());
  Statement s;
  if (rc == SQLITE_OK)
    rc = s.prepare(f.db, "SELECT rowid FROM " + fts + " WHERE " + fts + " MATCH ? ORDER BY rowid DESC");
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(s.get(), 1, expression.data(), int(expression.size()), SQLITE_STATIC);
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) found.push_back(sqlite3_column_int64(s.get(), 0));
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  if (rc != SQLITE_OK) {
    f.failEngine(rc);
    return {};
  }
  f.succeed();
  return found;
}

// Each phrase alone, so that bm25 splits into the file's rarity of it and
// the record's frequency part; the frequency parts are worked out here,
// from each record's occurrences and length against the average length of
// every record, indexed or not, so that a record weighs the same before
// and after it is indexed. A record holding every phrase is a match.
TextMatches RecordFile::rankedSearch(const std::string& words, int field, bool phrase) {
  Impl& f = *impl_;
  TextMatches matches;
  if (!f.ready()) return matches;
  std::string column;
  if (!f.searchColumn(field, column)) return matches;
  const std::vector<std::string> phrases = phraseTexts(words, phrase);
  const Impl::OneSnapshot snapshot(f);
  Impl::Indexed indexed;
  Impl::Unindexed rest;
  int rc = f.readIndexed(indexed);
  if (rc == SQLITE_OK) rc = f.scanUnindexed(indexed.upTo, phrases, column, rest);
  matches.records = indexed.records + rest.records;
  const double average =
      static_cast<double>(indexed.tokens + rest.tokens) / static_cast<double>(std::max(1L, matches.records));
  // Each phrase's records come in pointer order: the matches so far are
  // narrowed to those it holds too, in one pass.
  std::vector<TextMatches::Found>& found = matches.found;
  for (size_t p = 0; rc == SQLITE_OK && p < phrases.size(); ++p) {
    std::vector<Impl::PhraseHit> rows;
    rc = f.indexedHits(matchExpression({phrases[p]}, column), rows);
    for (size_t r = 0; r < rest.holding.size(); ++r)
      if (const int64_t hits = rest.hitsOf(r, phrases.size())[p]; hits > 0)
        rows.push_back({rest.holding[r], hits, rest.lengths[r]});
    matches.holding.push_back(static_cast<long>(rows.size()));
    const auto weight = [&](const Impl::PhraseHit& row) { return frequencyPart(row.hits, row.length, average); };
    if (p == 0) {
      found.reserve(rows.size());
      for (const Impl::PhraseHit& row : rows) {
        found.push_back({row.pointer, std::vector<double>(phrases.size())});
        found.back().weights[0] = weight(row);
      }
      continue;
    }
    size_t kept = 0, row = 0;
    for (TextMatches::Found& match : found) {
      while (row < rows.size() && rows[row].pointer < match.pointer) ++row;
      if (row == rows.size() || rows[row].pointer != match.pointer) continue;
      match.weights[p] = weight(rows[row]);
      if (&found[kept] != &match) found[kept] = std::move(match);
      ++kept;
    }
    found.resize(kept);
  }
  if (rc != SQLITE_OK) {
    f.failEngine(rc);
    return {};
  }
  f.succeed();
  return matches;
}

bool RecordFile::indexTextApart(const FileDecl& decl, const std::string& name, long limit,
                                const std::atomic<bool>& stop) {
  std::vector<unsigned char> record(decl.recordSize);
  std::string memo;
  RecordFile file(decl, record.data(), &memo, name.c_str());
  Impl& f = *file.impl_;
  f.apart = true;
  if (f.openDatabase(ReadWriteDenyNone) != ErrNone || f.upgradedAtOpen) {
    f.closeDatabase();
    return false;
  }
  // A stop asked for during a slice ends it: the slice is rolled back and
  // left for later.
  sqlite3_progress_handler(
      f.db, 1000, [](void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; },
      const_cast<std::atomic<bool>*>(&stop));
  bool done = false;
  while (!done && !stop.load())
    if (f.indexPending(std::max(1L, limit), done) != SQLITE_OK) break;
  f.closeDatabase();
  return done;
}

bool RecordFile::buildKeysApart(const FileDecl& decl, const std::string& name) {
  std::vector<unsigned char> record(decl.recordSize);
  std::string memo;
  RecordFile file(decl, record.data(), &memo, name.c_str());
  Impl& f = *file.impl_;
  f.apart = true;
  bool whole = false;
  if (f.openDatabase(ReadWriteDenyNone) == ErrNone) {
    int rc = f.buildWantedKeys();
    whole = rc == SQLITE_OK && !f.keysWanted(rc) && rc == SQLITE_OK;
  }
  f.closeDatabase();
  return whole;
}

bool RecordFile::indexText(long limit) {
  Impl& f = *impl_;
  if (!f.ready()) return true;
  if (f.decl.fullText.empty() || !f.mode.write) {
    f.succeed();
    return true;
  }
  bool done = false;
  const int rc = f.indexPending(std::max(0L, limit), done);
  if (rc != SQLITE_OK) {
    f.failEngine(rc);
    return true;
  }
  f.succeed();
  return done;
}

std::string RecordFile::check() {
  Impl& f = *impl_;
  if (!f.db) {
    f.fail(ErrFileNotOpen);
    return {};
  }
  std::string first;
  int rc;
  if (!f.queryText("PRAGMA integrity_check", "", first, rc)) {
    f.failEngine(rc);
    return sqlite3_errstr(rc);
  }
  f.succeed();
  return first;
}

// The log is synced only before its pages are copied into the file, and
// the file after: without copies nothing waits for the disk, and a power
// cut can cost only the log's unsynced tail, never the file.
void RecordFile::stream() {
  Impl& f = *impl_;
  if (!f.db) return f.fail(ErrFileNotOpen);
  f.exec("PRAGMA wal_autocheckpoint = 0");
  f.succeed();
}

void RecordFile::flush() {
  Impl& f = *impl_;
  if (!f.db) return f.fail(ErrFileNotOpen);
  f.exec("PRAGMA wal_autocheckpoint = " + std::to_string(LogPagesBeforeCopy));
  f.succeed();
}

std::string RecordFile::name() const { return impl_->fileName(); }

void RecordFile::setLockWait(int ms) { lockWaitMs() = ms; }

bool RecordFile::exists(const std::string& name) {
  std::error_code ec;
  return fs::exists(host::findCaseInsensitive(name + ".db"), ec);
}

std::string RecordFile::pathFor(const std::string& name) {
  const std::string dbName = name + ".db";
  const std::string found = host::findCaseInsensitive(dbName);
  std::error_code ec;
  return fs::exists(found, ec) ? found : host::newFilePath(dbName);
}

}  // namespace ms
