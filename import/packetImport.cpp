#include "import/packetImport.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "import/messageText.h"
#include "import/packetContents.h"
#include "packet/headersDat.h"
#include "packet/qwkHeader.h"
#include "platform/host/host.h"
#include "platform/records/fileError.h"
#include "platform/text/text.h"

namespace import {

namespace {

constexpr size_t BlockSize = 128;

std::string memberPath(const std::string& folder, const std::string& name) {
  return ms::host::findCaseInsensitive(folder + "/" + name);
}

// The packet's files read whole are small; MESSAGES.DAT is read a block at
// a time.
std::optional<std::string> readWhole(const std::string& path) {
  std::FILE* f = ms::host::openFile(path, "rb");
  if (!f) return std::nullopt;
  std::string data;
  char buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) data.append(buffer, n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return std::nullopt;
  return data;
}

// CONTROL.DAT's lines; CR, LF or CRLF end a line.
std::vector<std::string> controlLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

struct ListedConference {
  long number;
  std::string name;
};

struct ControlInfo {
  qwk::FormatError error = qwk::FormatOk;
  std::string boardName, boardId, userName;
  std::vector<ListedConference> conferences;
};

bool isNumber(std::string_view s) {
  const std::string t = ms::text::trim(s);
  if (t.empty()) return false;
  return std::all_of(t.begin() + (t[0] == '-' ? 1 : 0), t.end(),
                     [](char c) { return c >= '0' && c <= '9'; }) &&
         t != "-";
}

ControlInfo readControl(const std::vector<std::string>& lines) {
  ControlInfo info;
  auto line = [&](size_t n) -> const std::string* { return n <= lines.size() ? &lines[n - 1] : nullptr; };
  if (!line(1)) return info.error = qwk::BoardNameMissing, info;
  info.boardName = ms::text::clip(qwk::boardName(*line(1)));
  if (!line(5)) return info.error = qwk::BoardIdLineMissing, info;
  if (auto e = qwk::boardIdentifier(*line(5), info.boardId); e != qwk::FormatOk)
    return info.error = e, info;
  info.boardId = ms::text::clip(info.boardId);
  if (line(7)) info.userName = ms::text::trim(*line(7));
  if (!line(11)) return info.error = qwk::ConferenceCountMissing, info;
  const long last = qwk::conferenceCountMinusOne(*line(11));
  if (last < 0) return info.error = qwk::ConferenceCountNegative, info;
  for (long pair = 0; pair <= last; ++pair) {
    const std::string* number = line(12 + 2 * size_t(pair));
    if (!number || !isNumber(*number)) return info.error = qwk::ConferenceNumberMissing, info;
    const std::string* name = line(13 + 2 * size_t(pair));
    if (!name) return info.error = qwk::ConferenceNameMissing, info;
    info.conferences.push_back({ms::text::toNumber(*number), ms::text::trim(*name)});
  }
  return info;
}

// The conference of every indexed header, sorted by block: a vector
// takes a quarter of what a map would for a large packet.
class HeaderIndex {
 public:
  void reserve(size_t n) { entries_.reserve(n); }
  void add(long block, long conference) { entries_.push_back({block, conference}); }
  // Sorts by block; where two entries name one block, the first added wins.
  void seal() {
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.block < b.block; });
    entries_.erase(std::unique(entries_.begin(), entries_.end(),
                               [](const Entry& a, const Entry& b) { return a.block == b.block; }),
                   entries_.end());
    entries_.shrink_to_fit();
  }
  std::optional<long> conferenceAt(long block) const {
    auto at = after(block - 1);
    if (at == entries_.end() || at->block != block) return std::nullopt;
    return at->conference;
  }
  // The first indexed header past `block`.
  std::optional<long> nextAfter(long block) const {
    auto at = after(block);
    if (at == entries_.end()) return std::nullopt;
    return at->block;
  }

 private:
  struct Entry {
    long block, conference;
  };
  std::vector<Entry>::const_iterator after(long block) const {
    return std::upper_bound(entries_.begin(), entries_.end(), block,
                            [](long b, const Entry& e) { return b < e.block; });
  }
  std::vector<Entry> entries_;
};

struct Indexes {
  HeaderIndex conferenceAt;  // block number of a header: its conference
  std::set<long> indexed;    // conferences that have an index file
};

Indexes readIndexes(const std::string& folder, const ControlInfo& info) {
  Indexes result;
  std::vector<std::pair<long, std::string>> files;
  size_t entries = 0;
  for (const ListedConference& c : info.conferences) {
    if (c.number < 0 || c.number > 65535) continue;
    auto data = readWhole(memberPath(folder, qwk::indexFileName(uint16_t(c.number))));
    if (!data) continue;
    result.indexed.insert(c.number);
    entries += data->size() / 5;
    files.emplace_back(c.number, std::move(*data));
  }
  result.conferenceAt.reserve(entries);
  for (const auto& [number, data] : files)
    for (size_t at = 0; at + 5 <= data.size(); at += 5) {
      const long block = qwk::blockFromMbf(reinterpret_cast<const unsigned char*>(data.data() + at));
      if (block > 1) result.conferenceAt.add(block, number);
    }
  result.conferenceAt.seal();
  return result;
}

// What the scan of MESSAGES.DAT hands on: a message of a wanted
// conference, or a header that could not be read as one.
struct Scanned {
  long block = 0;            // of the header
  long listed = 0;           // the listed conference it belongs to
  store::Message message;
  std::string problem;       // not empty: a bad header, and why
  bool shortLastBlock = false;  // the message ends in the file's short last block
};

// Scanned messages on their way from the reading thread to the screen's,
// which hands them to the writers, a bounded number at a time so that
// memory stays flat.
class ScanQueue {
 public:
  static constexpr size_t Capacity = 256;

  // False once the screen's thread has gone.
  bool push(Scanned&& item) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return items_.size() < Capacity || abandoned_; });
    if (abandoned_) return false;
    items_.push_back(std::move(item));
    if (items_.size() == 1) changed_.notify_all();
    return true;
  }
  // Everything waiting, or nothing at the end of the scan.
  std::deque<Scanned> take() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !items_.empty() || finished_; });
    std::deque<Scanned> taken;
    taken.swap(items_);
    changed_.notify_all();
    return taken;
  }
  void finish() {
    std::lock_guard lock(mutex_);
    finished_ = true;
    changed_.notify_all();
  }
  void abandon() {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
    changed_.notify_all();
  }
  bool abandoned() {
    std::lock_guard lock(mutex_);
    return abandoned_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Scanned> items_;
  bool finished_ = false, abandoned_ = false;
};

// What the scan needs to know of the packet; read before it starts and
// not changed while it runs.
struct ScanPlan {
  const ControlInfo& control;
  const Indexes& indexes;
  const std::map<uint64_t, ms::packet::ExtendedHeader>& extended;
  const ImportOptions& options;
  long board = 0;
};

bool wanted(const ImportOptions& options, const ListedConference& c) {
  return options.allConferences ||
         ms::text::sameText(ms::text::upper(c.name), ms::text::upper(ms::text::clip(options.conferenceName)));
}

// Reads MESSAGES.DAT from start to end on a thread of its own: headers
// parsed, texts built, messages of wanted conferences handed on in order.
class MessageScan {
 public:
  MessageScan(std::FILE* messages, long blocksInFile, bool shortLastBlock, const ScanPlan& plan,
              ScanQueue& out)
      : messages_(messages), blocksInFile_(blocksInFile), shortLastBlock_(shortLastBlock),
        plan_(plan), out_(out) {}

  void run() {
    try {
      scan();
    } catch (const std::exception&) {
      out_.push(bad(header_, "could not be read"));
    }
    out_.finish();
  }

 private:
  static Scanned bad(long block, const std::string& why) {
    Scanned s;
    s.block = block;
    s.problem = why;
    return s;
  }

  // Block `at` (from 1), blanks past the end of the file; sequential
  // reads keep to the stream's buffer.
  size_t readBlock(long at, char (&block)[BlockSize]) {
    if (at != position_ && std::fseek(messages_, long((at - 1) * long(BlockSize)), SEEK_SET) != 0)
      return 0;
    std::memset(block, ' ', sizeof block);
    const size_t n = std::fread(block, 1, sizeof block, messages_);
    position_ = n == sizeof block ? at + 1 : 0;
    return n;
  }

  // The index says where a header belongs. A header no index points to
  // belongs to the listed conference its own number names when that
  // conference has no index file: packets leave some out. Where the index
  // exists, such headers are not messages (polls, for one).
  const ListedConference* conferenceOf(long block, const ms::packet::PacketHeader& h) const {
    const std::optional<long> indexed = plan_.indexes.conferenceAt.conferenceAt(block);
    if (!indexed && plan_.indexes.indexed.count(h.conference)) return nullptr;
    const long number = indexed ? *indexed : long(h.conference);
    for (const ListedConference& c : plan_.control.conferences)
      if (c.number == number) return &c;
    return nullptr;
  }

  void scan() {
    char block[BlockSize];
    for (long at = 2; at <= blocksInFile_;) {
      header_ = at;
      if (readBlock(at, block) == 0) {
        out_.push(bad(at, "could not be read"));
        return;
      }
      const ms::packet::PacketHeader h = ms::packet::parseHeader({block, sizeof block});
      if (h.blocks < 1 || at + h.blocks - 1 > blocksInFile_) {
        if (!out_.push(bad(at, h.blocks < 1 ? "has no block count" : "runs past the end of the file")))
          return;
        // Go on at the next header an index points to.
        const std::optional<long> next = plan_.indexes.conferenceAt.nextAfter(at);
        if (!next) return;
        at = *next;
        continue;
      }
      const ListedConference* listed = conferenceOf(at, h);
      if (listed && wanted(plan_.options, *listed) && !out_.push(message(at, h, *listed))) return;
      at += h.blocks;
    }
  }

  Scanned message(long headerBlock, const ms::packet::PacketHeader& h, const ListedConference& listed) {
    char block[BlockSize];
    text_.start();
    for (long i = 1; i < h.blocks; ++i) {
      const size_t n = readBlock(headerBlock + i, block);
      text_.addBlock({block, n});
    }
    text_.finish();
    Scanned s;
    s.block = headerBlock;
    s.listed = listed.number;
    s.shortLastBlock = shortLastBlock_ && headerBlock + h.blocks - 1 == blocksInFile_;
    store::Message& m = s.message;
    m.board = plan_.board;
    m.conference = listed.number;
    m.number = h.number;
    m.replyTo = h.replyTo;
    if (h.dateValid) m.year = h.year, m.month = h.month, m.day = h.day;
    if (h.timeValid) m.time = (h.hour * 3600L + h.minute * 60L) * 100 + 1;  // a standard time
    m.status = h.status;
    m.subject = h.subject;
    m.from = h.from;
    m.to = h.to;
    auto ext = plan_.extended.find(uint64_t(headerBlock - 1) * BlockSize);
    if (ext != plan_.extended.end()) {
      if (!ext->second.subject.empty()) m.subject = ext->second.subject;
      if (!ext->second.from.empty()) m.from = ext->second.from;
      if (!ext->second.to.empty()) m.to = ext->second.to;
    }
    if (!text_.subject().empty()) m.subject = text_.subject();
    if (!text_.from().empty()) m.from = text_.from();
    if (!text_.to().empty()) m.to = text_.to();
    m.text = text_.text();
    return s;
  }

  std::FILE* messages_;
  const long blocksInFile_;
  const bool shortLastBlock_;
  const ScanPlan& plan_;
  ScanQueue& out_;
  qwk::MessageText text_;
  long position_ = 0;  // the block the stream is at; 0 unknown
  long header_ = 0;    // the header being read
};

// The scan's thread, told to stop and joined however the writer leaves.
class ScanThread {
 public:
  ScanThread(MessageScan& scan, ScanQueue& queue)
      : queue_(queue), thread_([&scan] { scan.run(); }) {}
  ~ScanThread() {
    queue_.abandon();
    thread_.join();
  }
  ScanThread(const ScanThread&) = delete;
  ScanThread& operator=(const ScanThread&) = delete;

 private:
  ScanQueue& queue_;
  std::thread thread_;
};

// What a writer did, for the screen's thread to count and tell.
struct WriteEvent {
  enum class Kind { Added, Duplicate, Committed, RolledBack, Failed };
  Kind kind = Kind::Added;
  size_t lane = 0;
  long count = 0;    // Committed, RolledBack: the messages concerned
  int code = 0;      // Failed: the error and its wording
  std::string text;

  static WriteEvent of(Kind kind, size_t lane, long count = 0) {
    WriteEvent e;
    e.kind = kind;
    e.lane = lane;
    e.count = count;
    return e;
  }
};

// One thread per message file adds and commits that conference's messages,
// so the engine's work on different files overlaps. The screen's thread
// hands messages on and hears back through events; each file has a batch
// begun before it is given a lane.
class Writers {
 public:
  // Messages waiting per file: enough to keep its writer busy, few enough
  // that a stop takes effect at once; and in all, so that a packet of many
  // conferences keeps memory flat too.
  static constexpr size_t Capacity = 32;
  static constexpr size_t TotalCapacity = 256;
  using Report = std::function<void(const WriteEvent&)>;

  explicit Writers(bool skipDuplicates) : skipDuplicates_(skipDuplicates) {}
  ~Writers() {
    end(Ending::Drop);
    for (auto& lane : lanes_)
      if (lane->thread.joinable()) lane->thread.join();
  }
  Writers(const Writers&) = delete;
  Writers& operator=(const Writers&) = delete;

  size_t addLane(store::MessageFile& file) {
    auto lane = std::make_unique<Lane>();
    lane->file = &file;
    Lane& l = *lane;
    {
      std::lock_guard lock(mutex_);
      lanes_.push_back(std::move(lane));
    }
    l.thread = std::thread([this, &l, at = lanes_.size() - 1] { work(l, at); });
    return lanes_.size() - 1;
  }

  // Waits, telling what happens meanwhile, while the lane is full; false
  // when it takes no more (it failed or the run ends).
  bool hand(size_t lane, store::Message&& message, const Report& report) {
    Lane& l = *lanes_[lane];
    std::unique_lock lock(mutex_);
    for (;;) {
      tellLocked(lock, report);
      if (l.failed || ending_ != Ending::No) return false;
      if (l.waiting.size() < Capacity && waitingInAll_ < TotalCapacity) break;
      room_.wait(lock);
    }
    l.waiting.push_back(std::move(message));
    ++waitingInAll_;
    if (l.waiting.size() == 1) l.work.notify_one();  // a writer waits only when it has none
    return true;
  }

  void tell(const Report& report) {
    std::unique_lock lock(mutex_);
    tellLocked(lock, report);
  }

  // The writers store what they were handed, commit and end: what was
  // handed on is stored in the packet's order, as one run would.
  void finish(const Report& report) { endAndJoin(Ending::Drain, report); }
  // The writers drop what waits, commit what they added and end.
  void stop(const Report& report) { endAndJoin(Ending::Drop, report); }

 private:
  enum class Ending { No, Drain, Drop };

  struct Lane {
    store::MessageFile* file = nullptr;
    std::deque<store::Message> waiting;
    std::condition_variable work;
    long pending = 0;  // added since the last commit
    bool failed = false;
    std::thread thread;
  };

  void end(Ending how) {
    std::lock_guard lock(mutex_);
    if (ending_ == Ending::No || how == Ending::Drop) ending_ = how;
    if (how == Ending::Drop)
      for (auto& lane : lanes_) drop(*lane);
    for (auto& lane : lanes_) lane->work.notify_one();
  }

  void endAndJoin(Ending how, const Report& report) {
    end(how);
    for (auto& lane : lanes_)
      if (lane->thread.joinable()) lane->thread.join();
    tell(report);
  }

  // Tells the events without the lock held: the report may draw and stop.
  void tellLocked(std::unique_lock<std::mutex>& lock, const Report& report) {
    while (!events_.empty()) {
      std::vector<WriteEvent> taken;
      taken.swap(events_);
      lock.unlock();
      for (const WriteEvent& e : taken) report(e);
      lock.lock();
    }
  }

  void drop(Lane& lane) {
    waitingInAll_ -= lane.waiting.size();
    lane.waiting.clear();
  }

  void post(WriteEvent e) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(e));
  }

  void postFailure(size_t at) {
    WriteEvent e = WriteEvent::of(WriteEvent::Kind::Failed, at);
    e.code = ms::errorCode();
    e.text = ms::errorText();
    std::lock_guard lock(mutex_);
    lanes_[at]->failed = true;
    drop(*lanes_[at]);
    events_.push_back(std::move(e));
    room_.notify_one();
  }

  // Commits the batch, or rolls it back when the commit fails; a new batch
  // begins when `more` may follow.
  bool commit(Lane& lane, size_t at, bool more) {
    const long batch = lane.pending;
    lane.pending = 0;
    if (!lane.file->commit()) {
      postFailure(at);
      lane.file->rollback();
      post(WriteEvent::of(WriteEvent::Kind::RolledBack, at, batch));
      return false;
    }
    if (batch > 0) post(WriteEvent::of(WriteEvent::Kind::Committed, at, batch));
    if (more && !lane.file->begin()) {
      postFailure(at);
      return false;
    }
    return true;
  }

  bool add(Lane& lane, size_t at, const store::Message& message) {
    switch (lane.file->add(message, skipDuplicates_)) {
      case store::MessageFile::AddResult::Duplicate:
        post(WriteEvent::of(WriteEvent::Kind::Duplicate, at));
        return true;
      case store::MessageFile::AddResult::Failed:
        postFailure(at);
        return false;
      case store::MessageFile::AddResult::Added:
        break;
    }
    post(WriteEvent::of(WriteEvent::Kind::Added, at));
    return ++lane.pending < CommitEvery || commit(lane, at, true);
  }

  // The lane's thread: its messages in order until the run ends, then the
  // last commit, which ends the batch even when it is empty.
  void work(Lane& lane, size_t at) {
    bool ok = true;
    for (;;) {
      std::unique_lock lock(mutex_);
      lane.work.wait(lock, [&] { return !lane.waiting.empty() || ending_ != Ending::No; });
      if (lane.waiting.empty()) break;
      store::Message message = std::move(lane.waiting.front());
      lane.waiting.pop_front();
      --waitingInAll_;
      // The screen's thread waits only while a lane or all are full: woken
      // once that is half empty, it hands on several messages a wake.
      if (lane.waiting.size() == Capacity / 2 || waitingInAll_ == TotalCapacity / 2)
        room_.notify_one();
      lock.unlock();
      if (!(ok = add(lane, at, message))) break;
    }
    if (ok || lane.pending > 0) commit(lane, at, false);
    lane.file->keepInLog(false);
  }

  const bool skipDuplicates_;
  std::mutex mutex_;
  std::condition_variable room_;  // the screen's thread waits here
  std::vector<std::unique_ptr<Lane>> lanes_;
  std::vector<WriteEvent> events_;
  size_t waitingInAll_ = 0;
  Ending ending_ = Ending::No;
};

class PacketReader {
 public:
  PacketReader(store::MailStore& store, const std::string& folder, const ImportOptions& options,
               ImportProgress& progress)
      : store_(store), folder_(folder), options_(options), progress_(progress),
        writers_(options.skipDuplicates), report_([this](const WriteEvent& e) { tell(e); }) {}

  PacketResult run();

 private:
  struct Target {
    store::Conference conference;
    size_t lane = 0;
    long storedHere = 0;
  };

  bool readControlFile();
  Target* targetFor(long listedNumber);
  void storeMessages(ScanQueue& scanned);
  bool storeScanned(Scanned& item);
  void tell(const WriteEvent& e);
  void storeFailed(int code, const std::string& text);
  void noticeStoreFailure(int code, const std::string& text);
  void reportBadMessage(long block, const std::string& why);

  store::MailStore& store_;
  const std::string& folder_;
  const ImportOptions& options_;
  ImportProgress& progress_;
  PacketResult result_;
  ControlInfo control_;
  store::Board board_;
  Indexes indexes_;
  std::map<uint64_t, ms::packet::ExtendedHeader> extended_;
  std::map<long, Target> targets_;  // by the store's conference number
  std::map<long, Target*> byListed_;
  std::vector<Target*> byLane_;
  Writers writers_;
  const Writers::Report report_;
  Target* current_ = nullptr;
  bool reportedBad_ = false;
  bool reportedShort_ = false;
  long added_ = 0;  // added in the packet, committed or not
  // A writer's failure, told once every writer has ended and the counters
  // have come down to what was kept.
  std::optional<std::pair<int, std::string>> writeFailure_;
};

bool PacketReader::readControlFile() {
  const std::string path = memberPath(folder_, "CONTROL.DAT");
  auto text = readWhole(path);
  if (!text) {
    progress_.notice("Failed to open file", path, "QWK file will not be processed");
    return false;
  }
  control_ = readControl(controlLines(*text));
  for (const ListedConference& c : control_.conferences) result_.conferencesHeld.push_back(c.name);
  if (control_.error != qwk::FormatOk) {
    progress_.notice(path, "has invalid record format " + std::to_string(int(control_.error)),
                     "QWK file will not be processed");
    return false;
  }
  auto board = store_.boardFor(control_.boardId, control_.boardName, control_.userName);
  if (!board) {
    storeFailed(ms::errorCode(), ms::errorText());
    return false;
  }
  board_ = *board;
  return true;
}

PacketReader::Target* PacketReader::targetFor(long listedNumber) {
  auto found = byListed_.find(listedNumber);
  if (found != byListed_.end()) return found->second;
  const auto listed = std::find_if(control_.conferences.begin(), control_.conferences.end(),
                                   [&](const ListedConference& c) { return c.number == listedNumber; });
  if (listed == control_.conferences.end()) return nullptr;
  auto conference = store_.conferenceFor(listed->name, board_.number, listed->number);
  if (conference && !store_.markForRecount(conference->number)) conference.reset();
  if (conference) {
    // Names that differ only in case are one conference: one file, one writer.
    auto same = targets_.find(conference->number);
    if (same != targets_.end()) return byListed_[listedNumber] = &same->second;
  }
  store::MessageFile* file = conference ? store_.messages(conference->number) : nullptr;
  if (file) file->keepInLog(true);
  if (!file || !file->begin()) {
    storeFailed(ms::errorCode(), ms::errorText());
    return nullptr;
  }
  Target& t = targets_[conference->number];
  t.conference = *conference;
  t.lane = writers_.addLane(*file);
  byLane_.push_back(&t);
  return byListed_[listedNumber] = &t;
}

void PacketReader::storeFailed(int code, const std::string& text) {
  if (result_.outcome == PacketOutcome::StoreFailed) return;
  result_.outcome = PacketOutcome::StoreFailed;
  noticeStoreFailure(code, text);
}

void PacketReader::noticeStoreFailure(int code, const std::string& text) {
  progress_.notice("Failed to add record to database", "Error " + std::to_string(code) + ": " + text,
                   "The import stops here");
}

void PacketReader::reportBadMessage(long block, const std::string& why) {
  ++result_.badMessages;
  if (reportedBad_) return;
  reportedBad_ = true;
  progress_.notice("Message at block " + std::to_string(block), why, "Other such messages are skipped");
}

// Counts what a writer did and tells the screen, on the screen's thread.
void PacketReader::tell(const WriteEvent& e) {
  Target& t = *byLane_[e.lane];
  switch (e.kind) {
    case WriteEvent::Kind::Added:
      ++added_;
      ++t.storedHere;
      if (current_ != &t) {
        current_ = &t;
        progress_.conferenceStarted(t.conference.name);
      }
      progress_.messageStored(t.storedHere, added_);
      break;
    case WriteEvent::Kind::Duplicate: ++result_.duplicates; break;
    case WriteEvent::Kind::Committed: result_.stored += e.count; break;
    case WriteEvent::Kind::RolledBack:
      added_ -= e.count;
      t.storedHere -= e.count;
      result_.lost += e.count;
      progress_.messageStored(current_ ? current_->storedHere : 0, added_);
      break;
    case WriteEvent::Kind::Failed:
      if (result_.outcome == PacketOutcome::StoreFailed) break;
      result_.outcome = PacketOutcome::StoreFailed;
      writeFailure_.emplace(e.code, e.text);
      break;
  }
}

bool PacketReader::storeScanned(Scanned& item) {
  if (!item.problem.empty()) {
    reportBadMessage(item.block, item.problem);
    return true;
  }
  Target* target = targetFor(item.listed);
  if (!target) return result_.outcome != PacketOutcome::StoreFailed;
  if (item.shortLastBlock && !reportedShort_) {
    reportedShort_ = true;
    progress_.notice("The last block of MESSAGES.DAT is short:", "its message was stored as far",
                     "as it goes");
  }
  return writers_.hand(target->lane, std::move(item.message), report_) &&
         result_.outcome != PacketOutcome::StoreFailed;
}

// Hands what the scan finds to the writers, in its order, until the scan
// ends, the user stops the run or the store fails.
void PacketReader::storeMessages(ScanQueue& scanned) {
  for (std::deque<Scanned> items; !(items = scanned.take()).empty();) {
    for (Scanned& item : items) {
      writers_.tell(report_);
      if (result_.outcome == PacketOutcome::StoreFailed) return;
      if (progress_.stopRequested()) {
        result_.outcome = PacketOutcome::Stopped;
        return;
      }
      if (!storeScanned(item)) return;
    }
  }
}

PacketResult PacketReader::run() {
  if (!readControlFile()) {
    if (result_.outcome != PacketOutcome::StoreFailed) result_.outcome = PacketOutcome::NotProcessed;
    return result_;
  }
  for (const ListedConference& c : control_.conferences)
    if (!options_.allConferences && wanted(options_, c)) result_.conferenceFound = true;
  const std::string messagesPath = memberPath(folder_, "MESSAGES.DAT");
  std::FILE* messages = ms::host::openFile(messagesPath, "rb");
  if (!messages) {
    progress_.notice("Failed to open file", messagesPath, "QWK file will not be processed");
    result_.outcome = PacketOutcome::NotProcessed;
    return result_;
  }
  std::setvbuf(messages, nullptr, _IOFBF, 1 << 16);
  std::fseek(messages, 0, SEEK_END);
  const long size = std::ftell(messages);
  const long blocksInFile = long((size + long(BlockSize) - 1) / long(BlockSize));
  indexes_ = readIndexes(folder_, control_);
  if (auto headers = readWhole(memberPath(folder_, "HEADERS.DAT"))) extended_ = ms::packet::parseHeadersDat(*headers);
  // Reading and text building overlap the writes: the scan runs ahead of
  // the store by at most the queue's capacity.
  const ScanPlan plan{control_, indexes_, extended_, options_, board_.number};
  ScanQueue scanned;
  MessageScan scan(messages, blocksInFile, size % long(BlockSize) != 0, plan, scanned);
  {
    ScanThread reading(scan, scanned);
    storeMessages(scanned);
  }
  std::fclose(messages);
  // A stop keeps what was handed on; a failure ends the writes at once.
  if (result_.outcome == PacketOutcome::StoreFailed)
    writers_.stop(report_);
  else
    writers_.finish(report_);
  if (writeFailure_) noticeStoreFailure(writeFailure_->first, writeFailure_->second);
  return result_;
}

}  // namespace

PacketResult importUnpackedPacket(store::MailStore& store, const std::string& folder,
                                  const ImportOptions& options, ImportProgress& progress) {
  const store::MailStore::IndexingHold hold(store);
  return PacketReader(store, folder, options, progress).run();
}

}  // namespace import
