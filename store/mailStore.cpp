/*
 * Turns the store's data files into plain values and back. Each file works through one record
 * buffer: a read fills it, a write takes it, and the next read overwrites it, so a change is a
 * get, an edit of the buffer and a put, in that order. MailStore opens its files when they are
 * needed and holds a MessageFile for each conference in use, whose message counts are kept in the
 * conference's record. Failures stay in the file layer's error state, which ok() tests after a
 * call and lastResult() hands on.
 */
#include "store/mailStore.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "platform/records/fileError.h"
#include "platform/text/softWrap.h"
#include "platform/text/text.h"
#include "store/storedText.h"

namespace ms::store {

using ms::text::assign;
using ms::text::clip;
using ms::text::view;

namespace {

bool ok() { return ms::errorCode() == ms::ErrNone; }

// Keeps the last two digits and fills up with a zero: 7 gives "07", 2024 gives "24".
std::string twoDigits(int n) {
  return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

// A yyyymmdd date field into its numbers; a blank one leaves them 0.
void readSortDate(std::string_view sortDate, int& year, int& month, int& day) {
  const std::string date(sortDate);
  if (ms::text::isBlank(date)) return;
  // "20240315" gives 2024, 3 and 15.
  year = static_cast<int>(ms::text::toNumber(date.substr(0, 4)));
  month = static_cast<int>(ms::text::toNumber(date.substr(4, 2)));
  day = static_cast<int>(ms::text::toNumber(date.substr(6, 2)));
}

std::string upperName(std::string_view name) { return ms::text::upper(clip(name)); }

Board toBoard(const BbsRecord& bbs) {
  // Boards not met since the whole identifier was introduced have only the short one.
  const std::string id = clip(view(bbs.FULLID));
  return {bbs.NUM, id.empty() ? clip(view(bbs.ID)) : id, clip(view(bbs.NAME)), clip(view(bbs.USERNAME)),
          bbs.QWKE == 1};
}

void blankRecord(ConRecord& con) {
  std::memset(&con, 0, sizeof con);
  ms::text::blank(con.NAME);
  ms::text::blank(con.FULLNAME);
}

void blankRecord(BbsRecord& bbs) {
  std::memset(&bbs, 0, sizeof bbs);
  ms::text::blank(bbs.ID);
  ms::text::blank(bbs.NAME);
  ms::text::blank(bbs.USERNAME);
  ms::text::blank(bbs.FULLID);
}

// Reads the board of that identifier into the buffer. Files of old kept
// only the first 8 characters: such a board is the first whose packet
// starts with them, and keeps the whole identifier from then on.
bool findBoard(ms::RecordFile& file, BbsRecord& bbs, const std::string& id) {
  blankRecord(bbs);
  assign(bbs.FULLID, id);
  file.get(BBS_BYID);
  // A blank identifier can match a record whose whole identifier was never filled in, so that hit
  // does not count.
  if (ok() && !ms::text::isBlank(id)) return true;
  const std::string cut = upperName(std::string_view(id).substr(0, sizeof bbs.ID));
  file.set(BBS_KEY);
  for (file.next(); ok(); file.next()) {
    // A record that has its whole identifier is passed over: the key above would have found it,
    // and sharing the first characters does not make it the same board.
    if (!ms::text::isBlank(view(bbs.FULLID)) || upperName(view(bbs.ID)) != cut) continue;
    assign(bbs.FULLID, id);
    file.put();
    return ok();
  }
  return false;
}

// The highest number in use by key 1 of `file`, whose record starts with it.
template <typename Record>
long lastNumber(ms::RecordFile& file, Record& record) {
  // Reads backwards from the end of the key, so the first record met has the highest number; an
  // empty file gives 0 and numbering starts at 1. The read overwrites the record buffer, so
  // callers fill it only afterwards.
  file.set(1);
  file.previous();
  return ok() ? record.NUM : 0;
}

// The text without blanks and line ends: a message an earlier version
// stored with its lines cut at 76 columns is still the same message.
std::string withoutBreaks(std::string_view text) {
  // "to be\nor not" and "to be or not" both become "tobeornot". Blank ends, which setCurrent()
  // drops before storing, make no difference either.
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\n') out += c;
  return out;
}

}  // namespace

// --- Records and messages ----------------------------------------------

void messageToRecord(const Message& m, QwkRecord& r) {
  // Blanks everywhere first, so that a field left unassigned is blank. A message without a year
  // keeps blank dates, which recordToMessage() reads back as zeros.
  std::memset(&r, ' ', sizeof r);
  if (m.year > 0) {
    // 5 March 2024 is "240305" here and "20240305" in SORTDATE, whose order as text is the order
    // in time.
    assign(r.DATE, twoDigits(m.year % 100) + twoDigits(m.month) + twoDigits(m.day));
    assign(r.SORTDATE, std::to_string(m.year) + twoDigits(m.month) + twoDigits(m.day));
  }
  r.TIME = static_cast<int32_t>(m.time);
  assign(r.SUBJECT, m.subject);
  assign(r.MSGFROM, m.from);
  assign(r.MSGTO, m.to);
  // The same values again, in the longer fields; recordToMessage() chooses between the two.
  assign(r.FULLSUBJECT, m.subject);
  assign(r.FULLFROM, m.from);
  assign(r.FULLTO, m.to);
  r.NEWFLAG[0] = m.isNew ? '*' : ' ';
  r.BBS = static_cast<int32_t>(m.board);
  r.CONFERENCE = static_cast<int32_t>(m.conference);
  r.MSGNUM = static_cast<int32_t>(m.number);
  r.REPLYTO = static_cast<int32_t>(m.replyTo);
  r.STATUS[0] = m.status;
  assign(r.MSGID, m.messageId);
  assign(r.INREPLYTO, m.inReplyTo);
  r.TAGGED[0] = m.tagged ? '*' : ' ';
  r.COLUMNS = static_cast<int32_t>(m.columns);
}

Message recordToMessage(const QwkRecord& r) {
  Message m;
  readSortDate(view(r.SORTDATE), m.year, m.month, m.day);
  m.time = r.TIME;
  // The full fields hold what the 25-character ones do and more, unless the
  // short one was edited since.
  auto full = [](std::string_view shortField, std::string_view fullField) {
    std::string s = clip(shortField), f = clip(fullField);
    // The full field counts as long as it begins with the short one. If the short one was changed
    // from "Lunch" to "Dinner" while the full one still says "Lunch on Friday", the result is
    // "Dinner". A blank short field leaves the full one in force.
    return f.compare(0, s.size(), s) == 0 ? f : s;
  };
  m.subject = full(view(r.SUBJECT), view(r.FULLSUBJECT));
  m.from = full(view(r.MSGFROM), view(r.FULLFROM));
  m.to = full(view(r.MSGTO), view(r.FULLTO));
  m.isNew = r.NEWFLAG[0] == '*';
  m.board = r.BBS;
  m.conference = r.CONFERENCE;
  m.number = r.MSGNUM;
  m.replyTo = r.REPLYTO;
  m.status = r.STATUS[0];
  m.messageId = clip(view(r.MSGID));
  m.inReplyTo = clip(view(r.INREPLYTO));
  m.tagged = r.TAGGED[0] == '*';
  m.columns = r.COLUMNS;
  return m;
}

// --- A message file ----------------------------------------------------

MessageFile::MessageFile(const std::string& name, const FileOpener& opener)
    : name_(name), opener_(opener), file_(qwkDecl(), &record_, &memo_, name_.c_str()) {}

MessageFile::~MessageFile() { file_.close(); }

bool MessageFile::isOpen() const { return file_.isOpen(); }

bool MessageFile::open() {
  if (file_.isOpen()) return true;
  if (!opener_(file_)) return false;
  // Only the open that upgraded an old file merges its records; a file already open has returned
  // above.
  if (file_.upgradedFromMemoSize() == RowsMemo) mergeContinuedRecords();
  return true;
}

// Takes what the buffers hold now. While readMemo(false) is in force memo_ need not belong to the
// record, which is why header() and tagged() clear the text.
Message MessageFile::current() const {
  Message m = recordToMessage(record_);
  m.pointer = file_.pointer();
  m.text = memo_;
  return m;
}

void MessageFile::setCurrent(const Message& message) {
  messageToRecord(message, record_);
  memo_ = ms::text::withoutBlankEnd(message.text);
}

// Looks through the records that share board, number, date and time with `m`, which lie together
// in the key, and compares the rest of each. The first record outside that group ends the search.
// It overwrites both buffers.
bool MessageFile::isDuplicate(const Message& m) {
  moved();
  QwkRecord wanted;
  messageToRecord(m, wanted);
  // setAtValue() starts from the key values in the buffer; `wanted` stays as a separate copy,
  // because each next() replaces record_.
  record_ = wanted;
  file_.setAtValue(QWK_BYNUMBER);
  const std::string text = withoutBreaks(m.text);
  for (file_.next(); ok(); file_.next()) {
    if (record_.BBS != wanted.BBS || record_.MSGNUM != wanted.MSGNUM ||
        std::memcmp(record_.SORTDATE, wanted.SORTDATE, sizeof wanted.SORTDATE) != 0 ||
        record_.TIME != wanted.TIME)
      return false;
    // Sender and subject are compared as stored fields, so one too long for its field is cut alike
    // on both sides and still matches.
    if (record_.CONFERENCE == wanted.CONFERENCE &&
        std::memcmp(record_.FULLFROM, wanted.FULLFROM, sizeof wanted.FULLFROM) == 0 &&
        std::memcmp(record_.FULLSUBJECT, wanted.FULLSUBJECT, sizeof wanted.FULLSUBJECT) == 0 &&
        withoutBreaks(memo_) == text)
      return true;
  }
  return false;
}

MessageFile::AddResult MessageFile::add(const Message& message, bool skipDuplicates) {
  if (skipDuplicates && isDuplicate(message)) return AddResult::Duplicate;
  moved();
  // Filled only now, as the search for a duplicate leaves another record in the buffers.
  setCurrent(message);
  file_.add();
  return ok() ? AddResult::Added : AddResult::Failed;
}

bool MessageFile::begin() {
  file_.begin();
  return ok();
}

bool MessageFile::commit() {
  file_.commit();
  return ok();
}

void MessageFile::rollback() { file_.rollback(); }

// The keys left out here are built by a later buildKeysApart() or at the file's next open; until
// then messages() waits for a build under way, while messagesByPointer() does not.
bool MessageFile::deferKeys() {
  file_.deferKeys(ms::RecordFile::KeysBuilt::Later);
  return ok();
}

long MessageFile::count() { return file_.records(); }

long MessageFile::unread() { return file_.count(QwkNewFlagField, "*"); }

std::vector<ms::RecordPointer> MessageFile::find(const std::string& words, int field, bool phrase) {
  return file_.search(words, field, phrase);
}

std::optional<Message> MessageFile::read(ms::RecordPointer pointer) {
  moved();
  file_.get(pointer);
  if (!ok()) return std::nullopt;
  return current();
}

// The header is read without its text, and reading of texts is switched on again even when the
// record is not found, as read() depends on it.
std::optional<Message> MessageFile::header(ms::RecordPointer pointer) {
  file_.readMemo(false);
  std::optional<Message> m = read(pointer);
  file_.readMemo(true);
  if (m) m->text.clear();
  return m;
}

Result lastResult() { return {ms::errorCode(), ok() ? std::string() : ms::errorText()}; }

Result MessageFile::update(const Message& message) {
  moved();
  // The record must be read first, since put() writes back the one read last. If it is gone,
  // nothing is written and the result says so.
  file_.get(message.pointer);
  if (ok()) {
    setCurrent(message);
    file_.put();
  }
  return lastResult();
}

Result MessageFile::markNew(ms::RecordPointer pointer, bool isNew) {
  // The reference points into record_, which setFlag() fills from the file before it sets the
  // flag, so the other fields go back as they were stored.
  return setFlag(pointer, record_.NEWFLAG[0], isNew);
}

Result MessageFile::markTagged(ms::RecordPointer pointer, bool tagged) {
  return setFlag(pointer, record_.TAGGED[0], tagged);
}

Result MessageFile::setFlag(ms::RecordPointer pointer, char& flag, bool on) {
  moved();
  // The text stays as stored: neither read nor written.
  file_.readMemo(false);
  file_.get(pointer);
  if (ok()) {
    flag = on ? '*' : ' ';
    file_.put();
  }
  // Kept before the switch back, so that the result is that of the get or the put.
  Result r = lastResult();
  file_.readMemo(true);
  return r;
}

// Tagged records sort after the untagged ones ('*' after ' '): read from
// the end of the order.
std::optional<std::vector<Message>> MessageFile::tagged() {
  moved();
  std::vector<Message> found;
  file_.readMemo(false);
  file_.set(QWK_BYTAG);
  // The first untagged record ends the loop: all before it in the order are untagged too.
  for (file_.previous(); ok() && record_.TAGGED[0] == '*'; file_.previous()) {
    found.push_back(current());
    found.back().text.clear();
  }
  // The loop ends well in two ways: at an untagged record, with no error, or past the file's first
  // record, with ErrRecordNotAvailable. Any other code means the list may be incomplete, and no
  // list is returned.
  const bool whole = ok() || ms::errorCode() == ms::ErrRecordNotAvailable;
  file_.readMemo(true);
  if (!whole) return std::nullopt;
  // Running off the start of the file is no failure, so its code must not reach the caller.
  ms::clearFileError();
  // Found from the end backwards; turned round, they are in the key's order again.
  std::reverse(found.begin(), found.end());
  return found;
}

Result MessageFile::remove(ms::RecordPointer pointer) {
  moved();
  file_.get(pointer);
  if (ok()) file_.del();
  return lastResult();
}

// Files of old split a message of over 200 lines into records of 200 lines
// with the same header, added one after the other. A message is one record
// now: each run of such records becomes its first, holding the whole text.
// It runs after the upgrade made each record's text lines.
void MessageFile::mergeContinuedRecords() {
  moved();
  constexpr size_t FullRecord = 200;  // lines, the last with text
  struct Piece { ms::RecordPointer pointer; QwkRecord header; std::string text; bool full; };
  auto full = [](const std::string& text) {
    // A text has one line more than it has line ends: 199 of them make a full record of 200 lines.
    return !text.empty() && static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1 >= FullRecord;
  };
  file_.set(QWK_KEY);
  // All pointers are gathered before the first change, so that the deletes below can't disturb the
  // walk through the file.
  std::vector<ms::RecordPointer> pointers;
  // Record pointers grow in the order records were added.
  for (file_.next(); ok(); file_.next()) pointers.push_back(file_.pointer());
  std::sort(pointers.begin(), pointers.end());
  auto sameHeader = [](const QwkRecord& a, const QwkRecord& b) {
    QwkRecord x = a, y = b;
    // Parts of one message may differ in their new mark, so it is left out of the comparison.
    x.NEWFLAG[0] = y.NEWFLAG[0] = ' ';
    return std::memcmp(&x, &y, sizeof x) == 0;
  };
  file_.begin();
  std::optional<Piece> run;
  bool merged = false;
  auto finishRun = [&] {
    if (!run || !merged) return;
    // Read again to make it the current record, with its own header in the buffer. The joined text
    // goes into memo_ only after that, as the read replaces memo_.
    file_.get(run->pointer);
    memo_ = run->text;
    file_.put();
  };
  for (ms::RecordPointer p : pointers) {
    file_.get(p);
    if (!ok()) break;
    // Only a full record can be continued. A message of 450 lines lies in records of 200, 200 and
    // 50 lines: the second and third join the first, and the third, not being full, ends the run
    // even if the next header is the same.
    if (run && run->full && sameHeader(run->header, record_)) {
      // Stored texts have no line end at their close, so one is put between the parts.
      run->text += '\n' + memo_;
      // Judged by the part just added, not by the joined text, which would count as full from now
      // on.
      run->full = full(memo_);
      merged = true;
      file_.del();
      continue;
    }
    finishRun();
    run = Piece{p, record_, memo_, full(memo_)};
    merged = false;
  }
  finishRun();
  file_.commit();
}

// --- The store ----------------------------------------------------------

Conference MailStore::toConference(const ConRecord& con) {
  return {con.NUM, clip(view(con.FULLNAME)), con.BBS, con.BOARDCONF, con.TOTAL, con.UNREAD, con.RECOUNT != 0};
}

// Ties each file to its buffer and its name in the folder; openFile() opens it when a method first
// needs it.
MailStore::MailStore(std::string folder, FileOpener opener)
    : folder_(std::move(folder)),
      opener_(std::move(opener)),
      bbsName_(folder_ + "qwk4bbs"),
      conName_(folder_ + "qwk4con"),
      cfgName_(folder_ + "qwk4cfg"),
      repName_(folder_ + "qwk4rep"),
      bbsFile_(bbsDecl(), &bbs_, nullptr, bbsName_.c_str()),
      conFile_(conDecl(), &con_, nullptr, conName_.c_str()),
      cfgFile_(cfgDecl(), &cfg_, nullptr, cfgName_.c_str()),
      repFile_(repDecl(), &rep_, &repText_, repName_.c_str()) {}

MailStore::~MailStore() {
  closeMessages();
  bbsFile_.close();
  conFile_.close();
  cfgFile_.close();
  repFile_.close();
}

// False when the file can't be used. An opener made by policyOpener() throws DataFileRefused
// instead where the session must end.
bool MailStore::openFile(ms::RecordFile& file) { return file.isOpen() || opener_(file); }

std::string MailStore::messageFileName(long conference) {
  std::string digits = std::to_string(conference);
  // At least three digits: 7 gives "qwk4007", 1234 gives "qwk41234".
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return "qwk4" + digits;
}

Settings MailStore::settings() {
  Settings s;
  if (!openFile(cfgFile_)) return s;
  // The settings are a single record, numbered 1. When it can't be read, the defaults are saved
  // and returned.
  cfg_.SYSID = 1;
  cfgFile_.get(CFG_KEY);
  if (!ok()) {
    saveSettings(s);
    return s;
  }
  s.allConferences = cfg_.ALLCONF != 0;
  s.conferenceName = clip(view(cfg_.CONFNAME));
  s.lastConference = cfg_.CONFNUM;
  s.skipDuplicates = cfg_.SKIPDUP != 0;
  s.displaySequence = cfg_.DISPLAYSEQUENCE;
  s.unzipProgram = clip(view(cfg_.UNZIPPGM));
  s.unzipParameters = clip(view(cfg_.UNZIPPARAM));
  s.replyFolder = clip(view(cfg_.REPLYDIR));
  s.packetFolder = clip(view(cfg_.PACKETDIR));
  s.onlyOkMarksRead = cfg_.READMARK != 0;
  s.printFolder = clip(view(cfg_.PRINTDIR));
  s.printCp437 = cfg_.PRINTCP437 != 0;
  // A value beyond the last known mode leaves the default, rather than an enumerator that does not
  // exist.
  if (cfg_.TAGLINES <= static_cast<uint8_t>(Settings::Taglines::Picked))
    s.taglines = static_cast<Settings::Taglines>(cfg_.TAGLINES);
  return s;
}

bool MailStore::saveSettings(const Settings& s) {
  if (!openFile(cfgFile_)) return false;
  cfg_.SYSID = 1;
  cfgFile_.get(CFG_KEY);
  // Decides below between put() and add(), and has to be noted before other calls change the error
  // state. The buffer is then cleared and filled whole from `s`.
  const bool exists = ok();
  std::memset(&cfg_, 0, sizeof cfg_);
  cfg_.SYSID = 1;
  cfg_.ALLCONF = s.allConferences;
  assign(cfg_.CONFNAME, s.conferenceName);
  cfg_.CONFNUM = static_cast<int32_t>(s.lastConference);
  cfg_.DISPLAYSEQUENCE = s.displaySequence;
  cfg_.SKIPDUP = s.skipDuplicates;
  assign(cfg_.UNZIPPGM, s.unzipProgram);
  assign(cfg_.UNZIPPARAM, s.unzipParameters);
  assign(cfg_.REPLYDIR, s.replyFolder);
  assign(cfg_.PACKETDIR, s.packetFolder);
  cfg_.READMARK = s.onlyOkMarksRead;
  assign(cfg_.PRINTDIR, s.printFolder);
  cfg_.PRINTCP437 = s.printCp437;
  cfg_.TAGLINES = static_cast<uint8_t>(s.taglines);
  if (exists) cfgFile_.put();
  else cfgFile_.add();
  return ok();
}

// Finds the packet's board by its identifier, or adds it under the next free number. A known board
// takes over the packet's name for it when that has changed.
std::optional<Board> MailStore::boardFor(const std::string& id, const std::string& name,
                                         const std::string& userName) {
  if (!openFile(bbsFile_)) return std::nullopt;
  if (findBoard(bbsFile_, bbs_, id)) {
    // The caller's name, once kept, is the user's to change: a packet only
    // fills it in when it is blank.
    const bool nameMissing = ms::text::isBlank(view(bbs_.USERNAME)) && !userName.empty();
    // Written only when something differs, so an import from an unchanged board leaves the record
    // alone.
    if (clip(view(bbs_.NAME)) != clip(name) || nameMissing) {
      assign(bbs_.NAME, name);
      if (nameMissing) assign(bbs_.USERNAME, userName);
      bbsFile_.put();
    }
    return toBoard(bbs_);
  }
  const long number = lastNumber(bbsFile_, bbs_) + 1;
  // lastNumber() left the last board in the buffer; none of its fields may pass to the new one.
  blankRecord(bbs_);
  bbs_.NUM = static_cast<int32_t>(number);
  assign(bbs_.ID, id);
  assign(bbs_.FULLID, id);
  assign(bbs_.NAME, name);
  assign(bbs_.USERNAME, userName);
  bbsFile_.add();
  if (!ok()) return std::nullopt;
  return toBoard(bbs_);
}

std::optional<Board> MailStore::board(long number) {
  if (!openFile(bbsFile_)) return std::nullopt;
  bbs_.NUM = static_cast<int32_t>(number);
  bbsFile_.get(BBS_KEY);
  if (!ok()) return std::nullopt;
  return toBoard(bbs_);
}

std::vector<Board> MailStore::boards() {
  std::vector<Board> all;
  if (!openFile(bbsFile_)) return all;
  bbsFile_.set(BBS_KEY);
  for (bbsFile_.next(); ok(); bbsFile_.next()) all.push_back(toBoard(bbs_));
  return all;
}

bool MailStore::updateBoard(const Board& board) {
  if (!openFile(bbsFile_)) return false;
  bbs_.NUM = static_cast<int32_t>(board.number);
  // Read first, so that the identifiers, which are not set here, stay as stored.
  bbsFile_.get(BBS_KEY);
  if (!ok()) return false;
  assign(bbs_.NAME, board.name);
  assign(bbs_.USERNAME, board.userName);
  bbs_.QWKE = board.qwke ? 1 : 0;
  bbsFile_.put();
  return ok();
}

// On success the record stays in con_, where conferenceFor() changes it and writes it back.
std::optional<Conference> MailStore::findConference(const std::string& name) {
  if (!openFile(conFile_)) return std::nullopt;
  blankRecord(con_);
  assign(con_.FULLNAME, name);
  conFile_.get(CON_BYNAME);
  if (!ok()) return std::nullopt;
  return toConference(con_);
}

std::optional<Conference> MailStore::conferenceFor(const std::string& name, long board,
                                                   long boardConference) {
  if (auto found = findConference(name)) {
    // A conference is known by its name. If it now comes from another board, or under another
    // number there, the record is pointed at the new source and keeps its own number.
    if (found->board == board && found->boardConference == boardConference) return found;
    con_.BBS = static_cast<int32_t>(board);
    con_.BOARDCONF = static_cast<int32_t>(boardConference);
    conFile_.put();
    return ok() ? std::optional(toConference(con_)) : std::nullopt;
  }
  // findConference() also finds nothing when the file can't be opened; a new record is made only
  // in an open file.
  if (!conFile_.isOpen()) return std::nullopt;
  const long number = lastNumber(conFile_, con_) + 1;
  blankRecord(con_);
  con_.NUM = static_cast<int32_t>(number);
  assign(con_.NAME, upperName(name).substr(0, sizeof con_.NAME));
  assign(con_.FULLNAME, name);
  con_.BBS = static_cast<int32_t>(board);
  con_.BOARDCONF = static_cast<int32_t>(boardConference);
  conFile_.add();
  if (!ok()) return std::nullopt;
  return toConference(con_);
}

std::optional<Conference> MailStore::conference(long number) {
  if (!openFile(conFile_)) return std::nullopt;
  con_.NUM = static_cast<int32_t>(number);
  conFile_.get(CON_KEY);
  if (!ok()) return std::nullopt;
  return toConference(con_);
}

std::vector<Conference> MailStore::conferences() {
  std::vector<Conference> all;
  if (!openFile(conFile_)) return all;
  conFile_.set(CON_BYNAME);
  for (conFile_.next(); ok(); conFile_.next()) all.push_back(toConference(con_));
  return all;
}

// Counts the conference's message file and stores the totals when they differ. The file is fetched
// by pointer, so this does not wait for keys still being built.
std::optional<Conference> MailStore::recount(long number) {
  MessageFile* file = messagesByPointer(number);
  if (!file) return std::nullopt;
  // Counted after an import: its messages may wait for the index.
  toIndexLater(number);
  const long total = file->count();
  if (!ok()) return std::nullopt;
  const long unread = file->unread();
  if (!ok()) return std::nullopt;
  // Loads the record into con_, which the lines below change and write.
  auto conf = conference(number);
  if (!conf) return std::nullopt;
  // A marked record is written even if its counts were right, since that is what removes the mark.
  if (conf->total != total || conf->unread != unread || con_.RECOUNT != 0) {
    con_.TOTAL = static_cast<int32_t>(total);
    con_.UNREAD = static_cast<int32_t>(unread);
    con_.RECOUNT = 0;
    conFile_.put();
    if (!ok()) return std::nullopt;
    conf->total = total;
    conf->unread = unread;
  }
  return conf;
}

// Adds to the stored counts instead of counting the file: 120 messages with 30 unread and 5 added
// become 125 and 35. This is right only if the stored counts were right before and all the added
// messages are new.
bool MailStore::countAdded(long number, long added) {
  if (!conference(number)) return false;
  // The idle indexer looks at what an import added, as after a recount.
  toIndexLater(number);
  con_.TOTAL = static_cast<int32_t>(con_.TOTAL + added);
  con_.UNREAD = static_cast<int32_t>(con_.UNREAD + added);
  con_.RECOUNT = 0;
  conFile_.put();
  return ok();
}

void MailStore::toIndexLater(long conference) {
  // Without a list there is nothing to add to: indexText() starts one with all conferences, this
  // one included. A conference is listed once.
  if (toIndex_ && std::find(toIndex_->begin(), toIndex_->end(), conference) == toIndex_->end())
    toIndex_->push_back(conference);
}

// The mark is kept in the file, so counts left stale when the program ends are put right by the
// next recountMarked().
bool MailStore::markForRecount(long number) {
  if (!conference(number)) return false;
  if (con_.RECOUNT != 0) return true;
  con_.RECOUNT = 1;
  conFile_.put();
  return ok();
}

Result MailStore::recountMarked() {
  // No conferences file yet: nothing to count (and none made for it).
  if (!conFile_.isOpen() && !ms::RecordFile::exists(conName_)) return {};
  if (!openFile(conFile_)) return lastResult();
  // Gathered first, because recount() reads and writes through the same file and buffer and would
  // lose the loop's place.
  std::vector<long> marked;
  conFile_.set(CON_KEY);
  for (conFile_.next(); ok(); conFile_.next())
    if (con_.RECOUNT != 0) marked.push_back(con_.NUM);
  // Reaching the end of the file gives this code; any other one means the walk broke off.
  if (ms::errorCode() != ms::ErrRecordNotAvailable) return lastResult();
  for (long number : marked)
    if (!recount(number)) return lastResult();
  ms::clearFileError();
  return {};
}

MessageFile* MailStore::messages(long conference) {
  // A walk in key order needs the keys complete. Callers that read only by record pointer use
  // messagesByPointer() and need not wait.
  indexingApart_.waitForKeys(conference);
  return messagesByPointer(conference);
}

MessageFile* MailStore::messagesByPointer(long conference) {
  // Makes an empty slot for a conference not met before. The pointer returned belongs to messages_
  // and is good until closeMessages() or a failed reopening removes the entry.
  auto& slot = messages_[conference];
  if (!slot) slot = std::make_unique<MessageFile>(folder_ + messageFileName(conference), opener_);
  if (!slot->open()) {
    // Removed so that the next call starts afresh; `slot` refers to nothing after this.
    messages_.erase(conference);
    return nullptr;
  }
  return slot.get();
}

void MailStore::closeMessages() { messages_.clear(); }

void MailStore::indexApart(long conference) {
  // Slices keep each pass's memory small: a pass over a large file at once
  // holds megabytes of its words.
  constexpr long Slice = 500;
  indexingApart_.start(conference, folder_ + messageFileName(conference), Slice);
}

void MailStore::buildKeysApart(long conference) {
  indexingApart_.startKeys(conference, folder_ + messageFileName(conference));
}

// Does one slice for the first listed conference that is ready. True means work was done and
// another call may find more; false means there is nothing to do at present.
bool MailStore::indexText() {
  // About a hundredth of a second of work, so that keys stay prompt.
  constexpr long Slice = 200;
  // Idle work opens no file itself: one that fails to open would put up its
  // notice, or end the program, while the user is busy elsewhere. Files
  // wait until an import or a reading has opened them.
  if (!toIndex_ && conFile_.isOpen()) {
    toIndex_.emplace();
    for (const Conference& c : conferences()) toIndex_->push_back(c.number);
  }
  if (!toIndex_ || indexingHolds_ > 0) return false;
  for (auto at = toIndex_->begin(); at != toIndex_->end(); ++at) {
    // A worker thread has this file in hand; it stays on the list and is looked at again later.
    if (indexingApart_.running(*at)) continue;
    const auto open = messages_.find(*at);
    if (open == messages_.end() || !open->second->isOpen()) continue;
    // Dropped from the list once its file reports that it is done. The erase makes `at` unusable,
    // so the loop must not go on after it.
    if (open->second->indexText(Slice)) toIndex_->erase(at);
    return true;
  }
  return false;
}

SearchResult MailStore::tagged() {
  SearchResult result;
  for (const Conference& c : conferences()) {
    // tagged() walks a key, so this has to be the call that waits for the keys. A conference that
    // fails is listed as unreadable and the others still give their hits.
    MessageFile* file = messages(c.number);
    std::optional<std::vector<Message>> found = file ? file->tagged() : std::nullopt;
    if (!found) {
      result.unreadable.push_back(c.number);
      continue;
    }
    for (Message& m : *found) result.hits.push_back({c.number, std::move(m)});
  }
  return result;
}

namespace {

Reply toReply(const RepRecord& r, const std::string& text) {
  Reply m;
  m.number = r.NUM;
  m.board = r.BBS;
  m.conference = r.CONFERENCE;
  m.boardConference = r.BOARDCONF;
  m.replyTo = r.REPLYTO;
  readSortDate(view(r.SORTDATE), m.year, m.month, m.day);
  m.time = r.TIME;
  m.isPrivate = r.PRIVATE[0] == '+';
  m.sent = r.SENT[0] == 'S';
  m.packet = clip(view(r.PACKET));
  m.packetCount = r.PACKETCOUNT;
  m.to = clip(view(r.TO));
  m.from = clip(view(r.FROM));
  m.subject = clip(view(r.SUBJECT));
  m.parentId = clip(view(r.PARENTID));
  m.text = text;
  return m;
}

void toRecord(const Reply& m, RepRecord& r) {
  // Blanks first, so that a reply without a year has a blank date, which toReply() reads back as
  // zeros.
  std::memset(&r, ' ', sizeof r);
  r.NUM = static_cast<int32_t>(m.number);
  r.BBS = static_cast<int32_t>(m.board);
  r.CONFERENCE = static_cast<int32_t>(m.conference);
  r.BOARDCONF = static_cast<int32_t>(m.boardConference);
  r.REPLYTO = static_cast<int32_t>(m.replyTo);
  if (m.year > 0) assign(r.SORTDATE, std::to_string(m.year) + twoDigits(m.month) + twoDigits(m.day));
  r.TIME = static_cast<int32_t>(m.time);
  r.PRIVATE[0] = m.isPrivate ? '+' : ' ';
  r.SENT[0] = m.sent ? 'S' : ' ';
  assign(r.PACKET, m.packet);
  r.PACKETCOUNT = static_cast<int32_t>(m.packetCount);
  assign(r.TO, m.to);
  assign(r.FROM, m.from);
  assign(r.SUBJECT, m.subject);
  assign(r.PARENTID, m.parentId);
}

}  // namespace

std::vector<Reply> MailStore::replies() {
  std::vector<Reply> all;
  if (!openFile(repFile_)) return all;
  repFile_.set(REP_KEY);
  for (repFile_.next(); ok(); repFile_.next()) all.push_back(toReply(rep_, repText_));
  return all;
}

std::optional<Reply> MailStore::reply(long number) {
  if (!openFile(repFile_)) return std::nullopt;
  rep_.NUM = static_cast<int32_t>(number);
  repFile_.get(REP_KEY);
  if (!ok()) return std::nullopt;
  return toReply(rep_, repText_);
}

// Number 0 stands for a reply not stored yet: it is added and its new number handed back in
// `reply`. Any other number must exist, so saving a reply removed meanwhile gives false and does
// not bring it back.
bool MailStore::saveReply(Reply& reply) {
  if (!openFile(repFile_)) return false;
  if (reply.number != 0) {
    rep_.NUM = static_cast<int32_t>(reply.number);
    repFile_.get(REP_KEY);
    if (!ok()) return false;
    toRecord(reply, rep_);
    // Set after the get, which reads the old text into the same buffer.
    repText_ = ms::text::withoutBlankEnd(reply.text);
    repFile_.put();
    return ok();
  }
  // Comes before the buffer is filled, because lastNumber() reads into it.
  reply.number = lastNumber(repFile_, rep_) + 1;
  toRecord(reply, rep_);
  repText_ = ms::text::withoutBlankEnd(reply.text);
  repFile_.add();
  if (ok()) return true;
  // Back to 0, so that another try adds the reply instead of looking for a record that was never
  // written.
  reply.number = 0;
  return false;
}

bool MailStore::removeReply(long number) {
  if (!openFile(repFile_)) return false;
  rep_.NUM = static_cast<int32_t>(number);
  repFile_.get(REP_KEY);
  if (!ok()) return false;
  // Deletes the record just read, hence the get above.
  repFile_.del();
  return ok();
}

bool MailStore::markSent(const std::vector<long>& numbers, const std::string& packet) {
  if (!openFile(repFile_)) return false;
  // One batch for all: a single number that is missing or can't be written undoes the marks
  // already made.
  repFile_.begin();
  for (long number : numbers) {
    rep_.NUM = static_cast<int32_t>(number);
    repFile_.get(REP_KEY);
    if (ok()) {
      rep_.SENT[0] = 'S';
      assign(rep_.PACKET, packet);
      // Each reply carries the size of its packet: three replies sent together all store 3.
      // Without a packet name the count is 0.
      rep_.PACKETCOUNT = static_cast<int32_t>(packet.empty() ? 0 : numbers.size());
      repFile_.put();
    }
    // Catches a failed get as well as a failed put.
    if (!ok()) {
      repFile_.rollback();
      return false;
    }
  }
  repFile_.commit();
  return ok();
}

}  // namespace ms::store
