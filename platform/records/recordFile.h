// Keyed record files: fixed-layout records in a caller-owned buffer, kept in
// one embedded database file per data file, read in the order of any of the
// file's keys. Every operation sets the file error state (fileError.h).
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ms {

// Share modes of an open, as the high nibble of the access mode: 0x12 is
// read/write deny all, 0x22 read/write deny write, 0x42 read/write deny none.
enum AccessMode : int {
  ReadWriteDenyAll = 0x12,
  ReadWriteDenyWrite = 0x22,
  ReadWriteDenyNone = 0x42,
  ReadOnlyDenyNone = 0x40,
};

enum class FieldType : uint8_t { String, Byte, Short, Long };

// One field of the record layout, at a byte offset in the buffer (named apart
// from the window system's FieldDecl, which shares the namespace).
struct RecordFieldDecl {
  const char* name;  // column name in the database, e.g. "subject"
  FieldType type;
  uint16_t offset;
  uint16_t size;  // bytes; 1, 2, 4 for the numbers
  // A string the program alone writes in one form (digits, a flag): keys
  // compare it as stored, which spares the engine folding it for every
  // record of every key it is part of.
  bool exact = false;
};

// A key: its components are fields of the layout, compared ascending, strings
// as upper case (so '_' sorts after 'Z') or, when exact, as stored, numbers
// by value.
struct KeyDecl {
  const char* name;  // e.g. "bydate"
  std::vector<int> components;  // indexes into FileDecl::fields
  bool duplicates;
  // Records whose first component is blank (or 0) are left out of the key,
  // so that walking it visits only the others: for a mark most records lack,
  // whose key would otherwise cost as much to build as any other.
  bool sparse = false;
};

// What the full-text index covers: string fields (indexes into
// FileDecl::fields) and the memo.
struct FullTextDecl {
  std::vector<int> fields;
  bool memo = false;
  bool empty() const { return fields.empty() && !memo; }
};

// Called for every record of a file whose layout an open upgrades, with the
// record in the file's buffers; what it leaves there is written back.
using UpgradeHook = std::function<void(void* record, std::string* memo)>;
// Called for every record's memo when an upgrade changes the memo's size,
// which names the form of its text: what it leaves is written back.
using MemoUpgradeHook = std::function<void(std::string& memo, uint32_t storedMemoSize)>;

struct FileDecl {
  const char* label;  // the table's name, lower-cased
  uint16_t recordSize;
  std::vector<RecordFieldDecl> fields;  // cover the record byte for byte
  std::vector<KeyDecl> keys;      // key 1 is keys[0]
  uint32_t memoSize;              // nonzero: the file has a memo (any length)
  bool create;                    // the program may create the file
  bool reclaim;                   // space of deleted records is reused
  UpgradeHook upgrade = {};       // may be empty
  FullTextDecl fullText = {};     // none when empty
  MemoUpgradeHook memoUpgrade = {};  // may be empty
};

// search() in every indexed column, or in the memo alone.
constexpr int AllColumns = -1;
constexpr int MemoOnly = -2;

// Opaque record identity, valid while the record exists.
using RecordPointer = int64_t;

// What a ranked search found in one file: the records holding every
// phrase, each with its weight for each phrase (the frequency part of the
// engine's bm25: how often the phrase occurs against the record's length
// among the file's), and the counts that weigh a phrase's rarity, so that
// matches of several files can be scored on one scale.
struct TextMatches {
  struct Found {
    RecordPointer pointer;
    std::vector<double> weights;  // by phrase
  };
  long records = 0;                // records in the file
  std::vector<long> holding;       // records holding each phrase
  std::vector<Found> found;
};

class RecordFile {
 public:
  // `record` is the file's one record buffer (decl.recordSize bytes) and
  // `memo` its memo text (or null); `name` is the file's name variable,
  // read at each open and create. The memo is stored without its trailing
  // spaces and read back as stored.
  RecordFile(const FileDecl& decl, void* record, std::string* memo, const char* name);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens the file under the name its variable holds now. A file made for
  // an older declaration whose fields all remain (numbers may widen, strings
  // change size) is first upgraded in place, in one transaction, by an
  // opener that may write. Errors: 2 missing, 3 no such directory, 5
  // refused by another opener's share mode, 40 an upgraded unique key the
  // records break (the file is left as it was), 46 keys missing or damaged,
  // 47 layout not this program's, not upgradable, or not made by it,
  // 36 not a database (the file is left untouched), 52 already open (by
  // this object or another one in this process). After 46 the file stays
  // open for the rebuild only: opening it again, in any mode, switches to
  // that mode and reports 0 (or 5), and build() then repairs it. Keys a
  // bulk load left wanted (deferKeys) are built by an opener that may
  // write; one that may not, or a build that fails (a full disk), reads
  // the records without them, slowly but rightly.
  void open(int mode = ReadWriteDenyWrite);
  // Creates an empty file and leaves it closed. Errors: 5 the file exists
  // (it is never replaced), 3 no such directory, 52 this file is open,
  // 54 the declaration lacks the create attribute.
  void create();
  void close();  // harmless when not open
  bool isOpen() const;
  // Rebuilds every key from the records; needs the file open deny-all
  // (else 63). A unique key that the records break fails it with 40.
  void build();

  // Positions at the start of a key order (1-based key number): next() then
  // reads the first record, previous() the last.
  void set(int key);
  // Positions at the key value now in the record buffer: next() reads the
  // first record whose key is at or after it, previous() the last before it.
  void setAtValue(int key);
  // Reads the next / previous record in the order last set. At the end:
  // error 33 and the buffer unchanged; previous() after next() ran off the
  // end reads the last record, and the other way round. Without an order
  // set: 33.
  void next();
  void previous();
  // Reads the first record whose key equals the key value in the buffer
  // (none: 35, buffer unchanged). The position in the order last set moves
  // to the record read, as it does for every read and for put().
  void get(int key);
  // Reads the record with that pointer (none: 35). The order last set then
  // goes on from it: next() and previous() read its neighbours.
  void get(RecordPointer pointer);
  // Pointer of the record last read, added or written.
  RecordPointer pointer() const;

  // A refused unique key (40) changes nothing.
  void add();  // a new record from the buffer (and memo)
  void put();  // writes the buffer over the record last read
  void del();  // deletes the record last read
  // Forgets the current record: put() and del() then fail with error 33.
  // Reports 35, as forgetting a record always does.
  void release();

  // Reads fill the memo (true, the default) or leave it alone; with it
  // off, put() leaves the stored memo as it is. A list that reads many
  // records turns it off.
  void readMemo(bool on);

  // A batch: between begin() and commit() adds, changes and deletes are
  // not made durable one by one; commit() makes them durable together. A
  // killed process, rollback() or close() before commit() loses the batch
  // and nothing before it. begin() inside a batch fails with 48.
  void begin();
  void commit();
  void rollback();
  // For a bulk load into the batch: the keys are left out of every add and
  // built from all the records at once, which is faster once a batch holds
  // many records; reads in key order are slow until then. AtCommit: commit()
  // builds them; a unique key the batch's records break fails the commit
  // with 40, dropping the batch. Later: commit() makes the records durable
  // without them and leaves them wanted, for buildKeysApart() or the next
  // open for writing, which build them in a transaction of their own (so a
  // file with a unique key refuses Later with 47). A kill or rollback()
  // before the commit ends leaves the file as it was, keys and all; one
  // after it, a file whose next open builds the keys. Outside a batch: 48.
  enum class KeysBuilt { AtCommit, Later };
  // Many reads as one: between beginReading() and endReading() the reads
  // see the file as it was at the first of them and take its locks once,
  // not once each. For reads only; outside a batch (inside one, or when it
  // can't begin, it answers false and reads go on as before).
  bool beginReading();
  void endReading();
  void deferKeys(KeysBuilt when = KeysBuilt::AtCommit);

  long records();     // number of records
  // Records whose field (an index into FileDecl::fields) equals `value`: a
  // string as the field holds it (padded with spaces, or cut, to its size),
  // a number by its decimal text (other text matches none). Uses the index
  // of a key that starts with the field.
  long count(int field, const std::string& value);
  // "ok", or the first problem the engine's integrity check finds.
  std::string check();
  // The records whose full-text columns hold every word of `words` (split
  // at blanks) as whole tokens, or, with `phrase`, the words in a row; in
  // `field` (AllColumns, MemoOnly or a field index of FileDecl::fullText).
  // Tokens are runs of ASCII letters and digits and bytes 80h and above;
  // ASCII letters match regardless of case. Newest added first. A column
  // not indexed, or a file without the index: 81. Records not yet indexed
  // are read and matched as the index will match them.
  std::vector<RecordPointer> search(const std::string& words, int field, bool phrase);
  // The same search, as the weights ranking needs; phrases are the words
  // one by one, or with `phrase` all of them.
  TextMatches rankedSearch(const std::string& words, int field, bool phrase);
  // Added records reach the full-text index later, so that an add costs
  // only its keys: this indexes at most `limit` of those not yet indexed
  // (0: none), and answers whether none is left (also when the file has no index or
  // is open read-only, or on a failure, which it reports).
  bool indexText(long limit);
  // The same, for the file named `name` that this process has open
  // elsewhere, on a connection of its own, in slices of `limit` until every
  // record is indexed or `stop` is set: reads of the file go on meanwhile,
  // its writes wait for the slice. True when the index holds every record.
  static bool indexTextApart(const FileDecl& decl, const std::string& name, long limit,
                             const std::atomic<bool>& stop);
  // The keys a Later bulk load left wanted in the file named `name`, built
  // the same way, in one transaction; reads go on meanwhile, without them.
  // True when the file's keys are whole.
  static bool buildKeysApart(const FileDecl& decl, const std::string& name);
  // The last open upgraded the file from an older layout; that layout's
  // memo size (0 when it had no memo or nothing was upgraded).
  bool upgraded() const;
  uint32_t upgradedFromMemoSize() const;
  // The last open failed with 5 because another opener's share mode (in
  // this process or another) excludes its own, not for want of permission.
  bool heldElsewhere() const;
  // Writes are kept in the file's log, not copied into the file, until
  // flush(): a long run of batches then writes each page once and never
  // waits for the disk. In either mode every write that has returned
  // survives the process being killed, and a power cut leaves the file
  // whole, losing at most the latest writes.
  void stream();
  // Ends stream mode: a later commit, or the close, copies the log into
  // the file.
  void flush();
  std::string name() const;  // the name the file was opened under

  // The database path for a name variable: an existing file whose name
  // matches without regard to case, else the name in lower case plus ".db".
  static std::string pathFor(const std::string& name);
  // Whether the name variable names an existing file.
  static bool exists(const std::string& name);
  // How long an operation waits for another process's lock on the file
  // before it fails with 5; for files opened after the call. The default
  // is 5 seconds, or MAILSIFT_LOCK_WAIT_MS from the environment.
  static void setLockWait(int ms);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ms
