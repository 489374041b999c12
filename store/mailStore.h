// The mail store: boards, conferences, messages and settings as typed
// values, kept in the data files of one folder. It is the only code that
// reads and writes those files: screens get values and hand values back.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/indexingApart.h"
#include "store/keptBoardFiles.h"
#include "store/records.h"

namespace ms::store {

struct Board {
  long number = 0;
  std::string id;        // the identifier the board gives in its packets, whole
  std::string name;
  std::string userName;  // the caller's name there, the sender of replies
  bool qwke = false;     // its last packet declared QWKE (TOREADER.EXT or DOOR.ID)
};

struct Conference {
  long number = 0;       // the store's number: its messages are in qwk4<number>
  std::string name;      // full, as the packet gives it
  long board = 0;        // the board it last came from, and that board's
  long boardConference = 0;  // number for it
  long total = 0;
  long unread = 0;
  bool recountDue = false;  // the counts wait for MailStore::recount()
};

struct Message {
  ms::RecordPointer pointer = 0;  // 0: not stored yet
  long board = 0;
  long conference = 0;   // the board's number for the conference
  long number = 0;       // the board's number for the message
  long replyTo = 0;
  int year = 0, month = 0, day = 0;  // year 0: no date
  long time = 0;         // hundredths of a second past midnight plus one; 0: none
  char status = ' ';
  std::string subject, from, to;  // full values
  bool isNew = true;
  bool tagged = false;   // marked by the user, for the Tagged list
  std::string text;      // its lines joined by '\n', as the board sent them
  std::string messageId, inReplyTo;  // the board's links; blank: not given
  int columns = 0;       // the width the board says the text was written for; 0: not given
};

// A message the user writes, kept until deleted; sent once exported.
struct Reply {
  long number = 0;       // 0: not stored yet
  long board = 0;
  long conference = 0;   // the store's conference number
  long boardConference = 0;
  long replyTo = 0;      // the board's number of the message answered
  int year = 0, month = 0, day = 0;
  long time = 0;         // as a message's
  bool isPrivate = false;
  bool sent = false;
  std::string packet;    // sent: the reply packet it is in, while that may be in the folder still
  long packetCount = 0;  // the messages that packet was written with
  std::string to, from, subject;
  std::string text;      // rows of 76 columns
  std::string parentId;  // the Message-ID of the message answered; blank: none
};

struct Settings {
  bool allConferences = true;
  std::string conferenceName = "MAILSIFT";  // the one conference an import takes
  long lastConference = 0;      // the conference last read
  bool skipDuplicates = false;
  uint8_t displaySequence = 0;
  std::string unzipProgram = "PKUNZIP";
  std::string unzipParameters = "-o";
  std::string replyFolder;      // blank: the start folder
  std::string packetFolder;     // where the last import found its packets
  bool onlyOkMarksRead = false; // else opening a message marks it read
  std::string printFolder;      // where Print writes; blank: not set yet
  bool printCp437 = false;      // printed text in the board's CP437, else UTF-8
  enum class Taglines : uint8_t { Off, Random, Picked };
  Taglines taglines = Taglines::Off;  // under each new reply or message
  friend bool operator==(const Settings&, const Settings&) = default;
};

// A search of the messages' words.
struct SearchQuery {
  enum class Where { Text, Subject, Sender, Receiver, Anywhere };
  std::string words;
  bool phrase = false;     // the words in this order, next to one another
  Where where = Where::Anywhere;
  long conference = 0;     // 0: every conference
  enum class Order { Relevance, Newest };
  Order order = Order::Relevance;
  size_t limit = 500;      // the best (or newest) hits kept
};

struct SearchHit {
  long conference;         // the store's conference number
  Message message;         // its header; the text is left empty
  double score = 0;        // relevance, on one scale for every conference
  std::string line{};      // the first line of the text holding a word; blank when none does
};

// How a write ended: the record layer's code (0: done) and what it says.
struct Result {
  int code = 0;
  std::string text;
  explicit operator bool() const { return code == 0; }
};

// How the store's last call on this thread ended, for the calls that
// answer only with a value or false: a writer thread's add or commit, a
// board or conference not found or made.
Result lastResult();

// What a search found, and the message files it could not read whole
// (damaged, or not to be opened): none of their messages are in the hits.
struct SearchResult {
  std::vector<SearchHit> hits;
  std::vector<long> unreadable;  // the store's conference numbers
};

// FileOpener: store/keptBoardFiles.h.

// One conference's message file.
class MessageFile {
 public:
  MessageFile(const std::string& name, const FileOpener& opener);
  ~MessageFile();
  MessageFile(const MessageFile&) = delete;
  MessageFile& operator=(const MessageFile&) = delete;

  bool open();
  bool isOpen() const;
  // The last open upgraded the file from an older layout.
  bool upgraded() const { return file_.upgraded(); }
  const std::string& name() const { return name_; }

  enum class AddResult { Added, Duplicate, Failed };
  // A duplicate is a message of the same board, conference, number, date,
  // time, sender, subject and text.
  AddResult add(const Message& message, bool skipDuplicates);
  // For an import's many batches: the file's log is copied into it only
  // after keepInLog(false) (see RecordFile::stream).
  void keepInLog(bool on) { on ? file_.stream() : file_.flush(); }
  // Adds between begin() and commit() become durable together.
  bool begin();
  bool commit();
  void rollback();
  // For a bulk load into the batch begun: its commit leaves the keys to be
  // built after it (MailStore::buildKeysApart, or the next open; see
  // RecordFile::deferKeys). The duplicate check needs them: not with it.
  bool deferKeys();

  long count();
  long unread();
  // Adds the text of at most `limit` messages to the full-text index,
  // which adds leave behind; true when none is left (or it failed).
  bool indexText(long limit) { return file_.indexText(limit); }
  // Pointers of the messages holding the words in the field (-1 every
  // indexed field, -2 the text), those not yet indexed among them.
  std::vector<ms::RecordPointer> find(const std::string& words, int field, bool phrase);
  // The same, with the weights that rank them (see RecordFile::rankedSearch).
  ms::TextMatches rank(const std::string& words, int field, bool phrase) {
    return file_.rankedSearch(words, field, phrase);
  }
  // The message with its text; nullopt when it is gone or can't be read.
  std::optional<Message> read(ms::RecordPointer pointer);
  // The same without the text.
  std::optional<Message> header(ms::RecordPointer pointer);
  // Many reads in one snapshot of the file (RecordFile::beginReading).
  bool beginReading() { return file_.beginReading(); }
  void endReading() { file_.endReading(); }
  // Writes the message (its header and text) over the stored one.
  Result update(const Message& message);
  // Marks the message new or read, leaving the rest as stored.
  Result markNew(ms::RecordPointer pointer, bool isNew);
  Result remove(ms::RecordPointer pointer);
  // Tags or untags the message, leaving the rest as stored.
  Result markTagged(ms::RecordPointer pointer, bool tagged);
  // The tagged messages' headers, by date; nullopt when a read fails.
  std::optional<std::vector<Message>> tagged();

 private:
  friend class MessageCursor;
  Message current() const;
  void setCurrent(const Message& message);
  bool isDuplicate(const Message& message);
  void mergeContinuedRecords();
  void moved() { positionedBy_ = 0; }
  Result setFlag(ms::RecordPointer pointer, char& flag, bool on);

  std::string name_;
  const FileOpener& opener_;
  QwkRecord record_{};
  std::string memo_;
  ms::RecordFile file_;
  // The cursor the file's position in its order belongs to (0: none), by
  // the number each cursor on the file gets.
  uint64_t positionedBy_ = 0;
  uint64_t cursors_ = 0;
};

class MailStore {
 public:
  MailStore(std::string folder, FileOpener opener);
  ~MailStore();
  MailStore(const MailStore&) = delete;
  MailStore& operator=(const MailStore&) = delete;

  // The folder, ending in '/'.
  const std::string& folder() const { return folder_; }

  // The settings record, created with the defaults when missing.
  Settings settings();
  bool saveSettings(const Settings& settings);

  // The board of that identifier, added when new; its name is kept up to
  // date, the caller's name only filled in while blank (the user may have
  // changed it). nullopt when the file fails.
  std::optional<Board> boardFor(const std::string& id, const std::string& name,
                                const std::string& userName);
  std::optional<Board> board(long number);
  std::vector<Board> boards();
  bool updateBoard(const Board& board);

  // The conference of that full name (without regard to case), added with
  // the next free number when new; it remembers the board it came from.
  std::optional<Conference> conferenceFor(const std::string& name, long board, long boardConference);
  std::optional<Conference> conference(long number);
  std::optional<Conference> findConference(const std::string& name);
  // Every conference, by name.
  std::vector<Conference> conferences();
  // Counts the conference's messages again and keeps the counts, clearing
  // its recount mark; nullopt when the count or its write fails.
  std::optional<Conference> recount(long number);
  // Marks the conference's counts as waiting for recount(). An import marks
  // each conference before it adds to it, so that the counts of a run that
  // a full disk or a kill stopped are taken again later.
  bool markForRecount(long number);
  // For a conference whose counts were right when an import marked it: the
  // `added` messages it then stored, all new, are added to its counts and
  // the mark goes, sparing the recount a pass over the file. False when the
  // write fails, the mark then kept.
  bool countAdded(long number, long added);
  // Counts every marked conference again; false at the first that fails
  // (the error state says why), which stays marked with those after it.
  Result recountMarked();

  static Conference toConference(const ConRecord& record);

  // The conference's message file, opened on first use and kept open;
  // nullptr when it can't be opened. Keys still built apart are waited
  // for: reads in an order need them.
  MessageFile* messages(long conference);
  // The same without that wait, for what reads by pointer or counts: a
  // search, a recount.
  MessageFile* messagesByPointer(long conference);
  void closeMessages();

  // What the boards sent besides mail.
  KeptBoardFiles& boardFiles() { return boardFiles_; }

  // Messages holding the words, the best match or the newest first; a
  // file that fails is passed over and named in the result.
  SearchResult search(const SearchQuery& query);
  // Every tagged message of every conference, by conference name and
  // date; the conferences whose file can't be read are in `unreadable`.
  SearchResult tagged();
  // One step of bringing the full-text index up to the messages, for idle
  // time: a slice of one open message file's messages not yet indexed (an
  // import leaves its messages so; once the conferences file is open, every
  // conference is looked at). It opens no file. True while it did work.
  bool indexText();
  // The full-text index of what an import added to the conference's file,
  // built in slices on threads of their own while the program goes on;
  // indexText() leaves the file alone meanwhile, and a search of it waits
  // for the slice being built. A store closed first stops it: the rest is
  // indexed later.
  void indexApart(long conference);
  // The keys an import's bulk load left wanted in the conference's file
  // (MessageFile::deferKeys), built the same way, before any file's
  // index; messages() waits for them. A store closed first leaves them to
  // the file's next open.
  void buildKeysApart(long conference);
  // Waits for all that is built apart of the conference's file, or of all.
  void waitForIndexing(long conference) { indexingApart_.wait(conference); }
  void waitForIndexing() { indexingApart_.waitAll(); }
  // While an import's writer threads own the message files, indexText()
  // leaves them alone.
  class IndexingHold {
   public:
    explicit IndexingHold(MailStore& store) : store_(store) { ++store_.indexingHolds_; }
    ~IndexingHold() { --store_.indexingHolds_; }
    IndexingHold(const IndexingHold&) = delete;
    IndexingHold& operator=(const IndexingHold&) = delete;

   private:
    MailStore& store_;
  };

  // Outgoing messages, by number (the order they were written in).
  std::vector<Reply> replies();
  std::optional<Reply> reply(long number);
  // Adds a new reply (number 0 gets the next number) or writes one over.
  bool saveReply(Reply& reply);
  bool removeReply(long number);
  // Marks the replies sent, all together or none: as the messages of
  // `packet`, or as in no packet now (blank).
  bool markSent(const std::vector<long>& numbers, const std::string& packet = {});

  // "qwk4" and the number in three digits at least.
  static std::string messageFileName(long conference);

 private:
  bool openFile(ms::RecordFile& file);
  // The idle indexer is to look at the conference's file (once it has
  // listed the conferences at all).
  void toIndexLater(long conference);

  std::string folder_;
  FileOpener opener_;
  BbsRecord bbs_{};
  ConRecord con_{};
  CfgRecord cfg_{};
  RepRecord rep_{};
  std::string repText_;
  std::string bbsName_, conName_, cfgName_, repName_;
  ms::RecordFile bbsFile_, conFile_, cfgFile_, repFile_;
  std::map<long, std::unique_ptr<MessageFile>> messages_;
  // Conferences whose text may wait for the index; unset until listed.
  std::optional<std::vector<long>> toIndex_;
  int indexingHolds_ = 0;
  KeptBoardFiles boardFiles_{folder_, opener_};
  IndexingApart indexingApart_;  // last: stopped before the files close
};

// The message's header fields in a record, and back.
void messageToRecord(const Message& message, QwkRecord& record);
Message recordToMessage(const QwkRecord& record);

}  // namespace ms::store
