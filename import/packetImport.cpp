#include "import/packetImport.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "packet/boardFiles.h"
#include "packet/packetReader.h"
#include "packet/toDoor.h"
#include "platform/host/host.h"
#include "platform/text/text.h"

namespace ms::import {

namespace {

using ms::packet::ListedConference;

// What the scan hands on: a message of a wanted conference, or a header
// that could not be read as one.
struct Scanned {
  long block = 0;            // of the header
  long listed = 0;           // the listed conference it belongs to
  ms::store::Message message;
  std::string problem;       // not empty: a bad header, and why
  bool shortLastBlock = false;  // the message ends in the file's short last block
};

// Scanned messages on their way from the reading thread to the screen's,
// which hands them to the writers: in chunks, so that neither thread wakes
// the other for every message, and a bounded number of them, so that
// memory stays flat.
using ScannedChunk = std::vector<Scanned>;

class ScanQueue {
 public:
  static constexpr size_t ChunkSize = 64;
  static constexpr size_t Capacity = 4;  // chunks

  // False once the screen's thread has gone.
  bool push(ScannedChunk&& chunk) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return chunks_.size() < Capacity || abandoned_; });
    if (abandoned_) return false;
    chunks_.push_back(std::move(chunk));
    if (chunks_.size() == 1) changed_.notify_all();
    return true;
  }
  // The next chunk, or an empty one at the end of the scan.
  ScannedChunk take() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !chunks_.empty() || finished_; });
    if (chunks_.empty()) return {};
    ScannedChunk taken = std::move(chunks_.front());
    chunks_.pop_front();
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

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<ScannedChunk> chunks_;
  bool finished_ = false, abandoned_ = false;
};

bool wanted(const ImportOptions& options, const ListedConference& c) {
  return options.allConferences ||
         ms::text::sameText(ms::text::upper(c.name), ms::text::upper(ms::text::clip(options.conferenceName)));
}

// The store's message of one the packet gave.
ms::store::Message storeMessage(ms::packet::PacketMessage&& p, long board) {
  ms::store::Message m;
  m.board = board;
  m.conference = p.conference;
  m.number = p.number;
  m.replyTo = p.replyTo;
  if (p.dateValid) m.year = p.year, m.month = p.month, m.day = p.day;
  if (p.timeValid) m.time = (p.hour * 3600L + p.minute * 60L) * 100 + 1;  // a standard time
  m.status = p.status;
  m.subject = std::move(p.subject);
  m.from = std::move(p.from);
  m.to = std::move(p.to);
  m.text = std::move(p.text);
  m.messageId = std::move(p.messageId);
  m.inReplyTo = std::move(p.inReplyTo);
  m.columns = p.columns;
  return m;
}

// Reads the packet's messages on a thread of its own, so that reading and
// text building overlap the writes, and hands them on in order.
class MessageScan {
 public:
  MessageScan(ms::packet::PacketReader& reader, ms::packet::PacketMembers& members, long board, ScanQueue& out)
      : reader_(reader), members_(members), board_(board), out_(out) {}

  void run() {
    ms::packet::PacketMessage message;
    std::string problem;
    ScannedChunk chunk;
    chunk.reserve(ScanQueue::ChunkSize);
    bool going = true;
    try {
      while (going) {
        const auto found = reader_.next(message, problem);
        if (found == ms::packet::PacketReader::Found::End) break;
        chunk.push_back(found == ms::packet::PacketReader::Found::Message ? scanned(message)
                                                                          : bad(message.block, problem));
        if (chunk.size() == ScanQueue::ChunkSize) going = handOn(chunk);
      }
    } catch (const std::exception&) {
      chunk.push_back(bad(message.block, "could not be read"));
    }
    if (going && !chunk.empty()) handOn(chunk);
    out_.finish();
  }

 private:
  static Scanned bad(long block, const std::string& why) {
    Scanned s;
    s.block = block;
    s.problem = why;
    return s;
  }

  // Past damage in the archive nothing read is to be trusted: the chunk
  // that holds what was read after it goes no further, nor does the scan.
  bool handOn(ScannedChunk& chunk) {
    if (!members_.failure().empty()) return false;
    const bool taken = out_.push(std::move(chunk));
    chunk = ScannedChunk();
    chunk.reserve(ScanQueue::ChunkSize);
    return taken;
  }

  Scanned scanned(ms::packet::PacketMessage& message) {
    Scanned s;
    s.block = message.block;
    s.listed = message.conference;
    s.shortLastBlock = message.inShortLastBlock;
    s.message = storeMessage(std::move(message), board_);
    return s;
  }

  ms::packet::PacketReader& reader_;
  ms::packet::PacketMembers& members_;
  const long board_;
  ScanQueue& out_;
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

// Messages of one file handed to its writer at once: one hand-off, one
// wake and one report for many messages.
using Batch = std::vector<ms::store::Message>;
constexpr size_t BatchSize = 64;

// What a writer did, for the screen's thread to count and tell.
struct WriteEvent {
  enum class Kind { Added, Duplicate, Committed, RolledBack, Failed };
  Kind kind = Kind::Added;
  size_t lane = 0;
  long count = 0;    // the messages concerned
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
  // Batches waiting per file: enough to keep its writer busy, few enough
  // that a stop takes effect at once; and in all, so that a packet of many
  // conferences keeps memory flat too.
  static constexpr size_t Capacity = 4;
  static constexpr size_t TotalCapacity = 12;
  using Report = std::function<void(const WriteEvent&)>;

  explicit Writers(bool skipDuplicates) : skipDuplicates_(skipDuplicates) {}
  ~Writers() {
    end(Ending::Drop);
    for (auto& lane : lanes_)
      if (lane->thread.joinable()) lane->thread.join();
  }
  Writers(const Writers&) = delete;
  Writers& operator=(const Writers&) = delete;

  // A bulk lane's file takes the run in one batch, its keys built after
  // the run (MessageFile::deferKeys).
  size_t addLane(ms::store::MessageFile& file, bool bulk) {
    auto lane = std::make_unique<Lane>();
    lane->file = &file;
    lane->bulk = bulk;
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
  bool hand(size_t lane, Batch&& batch, const Report& report) {
    Lane& l = *lanes_[lane];
    std::unique_lock lock(mutex_);
    for (;;) {
      tellLocked(lock, report);
      if (l.failed || ending_ != Ending::No) return false;
      if (l.waiting.size() < Capacity && waitingInAll_ < TotalCapacity) break;
      room_.wait(lock);
    }
    l.waiting.push_back(std::move(batch));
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
  // The writers drop what waits, roll back what they added since their
  // last commit and end.
  void abandon(const Report& report) { endAndJoin(Ending::Abandon, report); }

 private:
  enum class Ending { No, Drain, Drop, Abandon };

  struct Lane {
    ms::store::MessageFile* file = nullptr;
    std::deque<Batch> waiting;
    std::condition_variable work;
    long pending = 0;  // added since the last commit
    bool bulk = false;
    bool failed = false;
    std::thread thread;
  };

  void end(Ending how) {
    std::lock_guard lock(mutex_);
    if (ending_ == Ending::No || how != Ending::Drain) ending_ = how;
    if (how != Ending::Drain)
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
    const ms::store::Result failure = ms::store::lastResult();
    e.code = failure.code;
    e.text = failure.text;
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

  // Adds the batch's messages in order and tells what they came to.
  bool add(Lane& lane, size_t at, const Batch& batch) {
    long added = 0, duplicates = 0;
    bool ok = true;
    for (const ms::store::Message& message : batch) {
      const auto result = lane.file->add(message, skipDuplicates_);
      if (result == ms::store::MessageFile::AddResult::Failed) {
        postFailure(at);
        ok = false;
        break;
      }
      if (result == ms::store::MessageFile::AddResult::Duplicate) {
        ++duplicates;
        continue;
      }
      ++added;
      if (++lane.pending >= CommitEvery && !lane.bulk) {
        post(WriteEvent::of(WriteEvent::Kind::Added, at, added));
        added = 0;
        if (!(ok = commit(lane, at, true))) break;
      }
    }
    if (added > 0) post(WriteEvent::of(WriteEvent::Kind::Added, at, added));
    if (duplicates > 0) post(WriteEvent::of(WriteEvent::Kind::Duplicate, at, duplicates));
    return ok;
  }

  // The lane's thread: its messages in order until the run ends, then the
  // last commit, which ends the batch even when it is empty.
  void work(Lane& lane, size_t at) {
    // The scan sets the pace: a writer that waits costs nothing, a scan
    // that waits for the processor delays every writer's end.
    ms::host::giveWayToOtherThreads();
    bool ok = true;
    Ending how = Ending::No;
    for (;;) {
      std::unique_lock lock(mutex_);
      lane.work.wait(lock, [&] { return !lane.waiting.empty() || ending_ != Ending::No; });
      how = ending_;
      if (lane.waiting.empty()) break;
      Batch batch = std::move(lane.waiting.front());
      lane.waiting.pop_front();
      --waitingInAll_;
      room_.notify_one();
      lock.unlock();
      if (!(ok = add(lane, at, batch))) break;
    }
    if (how == Ending::Abandon) {
      lane.file->rollback();
      if (lane.pending > 0) post(WriteEvent::of(WriteEvent::Kind::RolledBack, at, lane.pending));
    } else if (ok || lane.pending > 0) {
      ok = commit(lane, at, false) && ok;
    }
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
  PacketReader(ms::store::MailStore& store, ms::packet::PacketMembers& members, const ImportOptions& options,
               ImportProgress& progress)
      : store_(store), options_(options), progress_(progress), members_(members),
        writers_(options.skipDuplicates), report_([this](const WriteEvent& e) { tell(e); }) {}

  PacketResult run();

 private:
  struct Target {
    ms::store::Conference conference;
    size_t lane = 0;
    long storedHere = 0;
    long committedHere = 0;
    bool bulk = false;  // its keys are built after the run
    bool countsRight = false;  // before the run marked them for recount
  };

  bool readControlFile();
  bool keepQwke();
  Target* targetFor(long listedNumber);
  void storeMessages(ScanQueue& scanned);
  bool storeScanned(Scanned& item);
  bool handOn(size_t lane);
  bool handAllOn();
  void tell(const WriteEvent& e);
  void storeFailed(const ms::store::Result& failure);
  void noticeStoreFailure(int code, const std::string& text);
  void reportBadMessage(long block, const std::string& why);

  ms::store::MailStore& store_;
  const ImportOptions& options_;
  ImportProgress& progress_;
  PacketResult result_;
  ms::packet::PacketMembers& members_;
  ms::packet::PacketReader packet_{members_};
  const ms::packet::ControlFile& control_ = packet_.control();
  ms::store::Board board_;
  std::map<long, Target> targets_;  // by the store's conference number
  std::map<long, Target*> byListed_;
  std::vector<Target*> byLane_;
  std::vector<Batch> forLane_;  // messages gathered for each writer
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
  const std::string path = members_.where("CONTROL.DAT");
  if (!packet_.readControl()) {
    progress_.notice("Failed to open file", path, "QWK file will not be processed");
    return false;
  }
  for (const ListedConference& c : control_.conferences) result_.conferencesHeld.push_back(c.name);
  if (control_.error != ms::packet::FormatOk) {
    progress_.notice(path, "has invalid record format " + std::to_string(int(control_.error)),
                     "QWK file will not be processed");
    return false;
  }
  auto board = store_.boardFor(control_.boardId, control_.boardName, control_.userName);
  if (!board) {
    storeFailed(ms::store::lastResult());
    return false;
  }
  board_ = *board;
  return true;
}

// Whether the board's door reads TODOOR.EXT, as its latest packet says.
bool PacketReader::keepQwke() {
  const bool qwke = ms::packet::declaresQwke(members_);
  if (qwke == board_.qwke) return true;
  board_.qwke = qwke;
  return store_.updateBoard(board_);
}

PacketReader::Target* PacketReader::targetFor(long listedNumber) {
  auto found = byListed_.find(listedNumber);
  if (found != byListed_.end()) return found->second;
  const auto listed = std::find_if(control_.conferences.begin(), control_.conferences.end(),
                                   [&](const ListedConference& c) { return c.number == listedNumber; });
  if (listed == control_.conferences.end()) return nullptr;
  auto conference = store_.conferenceFor(listed->name, board_.number, listed->number);
  const bool countsRight = conference && !conference->recountDue;
  if (conference && !store_.markForRecount(conference->number)) conference.reset();
  if (conference) {
    // Names that differ only in case are one conference: one file, one writer.
    auto same = targets_.find(conference->number);
    if (same != targets_.end()) return byListed_[listedNumber] = &same->second;
  }
  // The file's index may still be built from an earlier packet.
  if (conference) store_.waitForIndexing(conference->number);
  ms::store::MessageFile* file = conference ? store_.messages(conference->number) : nullptr;
  if (file) file->keepInLog(true);
  // Keys built after the adds pay when the file starts empty; the
  // duplicate check needs them during the adds.
  const bool bulk = file && !options_.skipDuplicates && file->count() == 0;
  if (!file || !file->begin() || (bulk && !file->deferKeys())) {
    storeFailed(ms::store::lastResult());
    return nullptr;
  }
  Target& t = targets_[conference->number];
  t.conference = *conference;
  t.lane = writers_.addLane(*file, bulk);
  t.bulk = bulk;
  t.countsRight = countsRight;
  byLane_.push_back(&t);
  forLane_.emplace_back().reserve(BatchSize);
  return byListed_[listedNumber] = &t;
}

void PacketReader::storeFailed(const ms::store::Result& failure) {
  if (result_.outcome == PacketOutcome::StoreFailed) return;
  result_.outcome = PacketOutcome::StoreFailed;
  noticeStoreFailure(failure.code, failure.text);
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
      added_ += e.count;
      t.storedHere += e.count;
      if (current_ != &t) {
        current_ = &t;
        progress_.conferenceStarted(t.conference.name);
      }
      progress_.messageStored(t.storedHere, added_);
      break;
    case WriteEvent::Kind::Duplicate: result_.duplicates += e.count; break;
    case WriteEvent::Kind::Committed:
      result_.stored += e.count;
      t.committedHere += e.count;
      break;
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
  Batch& batch = forLane_[target->lane];
  batch.push_back(std::move(item.message));
  return batch.size() < BatchSize || handOn(target->lane);
}

bool PacketReader::handOn(size_t lane) {
  Batch batch;
  batch.swap(forLane_[lane]);
  batch.reserve(BatchSize);
  forLane_[lane].reserve(BatchSize);
  return writers_.hand(lane, std::move(batch), report_) && result_.outcome != PacketOutcome::StoreFailed;
}

bool PacketReader::handAllOn() {
  for (size_t lane = 0; lane < forLane_.size(); ++lane)
    if (!forLane_[lane].empty() && !handOn(lane)) return false;
  return true;
}

// Hands what the scan finds to the writers, in its order, until the scan
// ends, the user stops the run or the store fails. A stop hands on what
// was gathered first, so that what is kept is the packet's messages up to
// a point, none left out.
void PacketReader::storeMessages(ScanQueue& scanned) {
  for (ScannedChunk items; !(items = scanned.take()).empty();) {
    writers_.tell(report_);
    for (Scanned& item : items) {
      if (result_.outcome == PacketOutcome::StoreFailed) return;
      if (progress_.stopRequested()) {
        if (handAllOn()) result_.outcome = PacketOutcome::Stopped;
        return;
      }
      if (!storeScanned(item)) return;
    }
    if (!handAllOn()) return;
  }
}

PacketResult PacketReader::run() {
  if (!readControlFile()) {
    if (result_.outcome != PacketOutcome::StoreFailed) result_.outcome = PacketOutcome::NotProcessed;
    return result_;
  }
  // What the board sent besides mail is kept before its mail.
  std::vector<ms::store::BoardFile> extras;
  for (ms::packet::BoardFile& f : ms::packet::readBoardFiles(members_, control_))
    extras.push_back({static_cast<ms::store::BoardFile::Kind>(f.kind), f.name, std::move(f.text)});
  std::string offered;
  for (const ListedConference& c : control_.conferences) offered += std::to_string(c.number) + " " + c.name + "\n";
  extras.push_back({ms::store::BoardFile::Kind::Offered, "CONTROL.DAT", offered});
  if (auto door = ms::packet::readMember(members_, "DOOR.ID"))
    extras.push_back({ms::store::BoardFile::Kind::DoorId, "DOOR.ID", *door});
  if (!store_.boardFiles().keep(board_.number, extras) || !keepQwke()) {
    storeFailed(ms::store::lastResult());
    return result_;
  }
  std::vector<bool> wantedHere;
  for (const ListedConference& c : control_.conferences) {
    wantedHere.push_back(wanted(options_, c));
    if (!options_.allConferences && wantedHere.back()) result_.conferenceFound = true;
  }
  if (!packet_.openMessages(wantedHere)) {
    progress_.notice("Failed to open file", members_.where("MESSAGES.DAT"), "QWK file will not be processed");
    result_.outcome = PacketOutcome::NotProcessed;
    return result_;
  }
  // The scan runs ahead of the store by at most the queue's capacity.
  ScanQueue scanned;
  MessageScan scan(packet_, members_, board_.number, scanned);
  {
    ScanThread reading(scan, scanned);
    storeMessages(scanned);
  }
  // A stop keeps what was handed on; a failure ends the writes at once;
  // damage in the archive takes back what was not yet committed.
  const std::string damage = members_.failure();
  if (!damage.empty() && result_.outcome != PacketOutcome::StoreFailed) {
    writers_.abandon(report_);
    result_.outcome = PacketOutcome::NotProcessed;
    progress_.notice("Failed to decompress the QWK file", damage,
                     result_.stored > 0 ? std::to_string(result_.stored) + " of its messages were kept"
                                        : "QWK file will not be processed");
    return result_;
  }
  if (result_.outcome == PacketOutcome::StoreFailed) {
    writers_.stop(report_);
  } else {
    if (!targets_.empty()) progress_.messagesSaving();
    writers_.finish(report_);
  }
  if (writeFailure_) noticeStoreFailure(writeFailure_->first, writeFailure_->second);
  // What each writer committed is known exactly: counts that were right
  // need no recount. What the run added is searchable moments later: the
  // index is built while the summary shows. After a failure the recount
  // takes every count and the index is left for idle time. The keys of
  // files filled in bulk follow every index, whatever the outcome: a
  // reading waits for them.
  if (result_.outcome != PacketOutcome::StoreFailed)
    for (const auto& [number, target] : targets_) {
      if (target.countsRight) store_.countAdded(number, target.committedHere);
      store_.indexApart(number);
    }
  for (const auto& [number, target] : targets_)
    if (target.bulk) store_.buildKeysApart(number);
  return result_;
}

}  // namespace

PacketResult importPacket(ms::store::MailStore& store, ms::packet::PacketMembers& members,
                          const ImportOptions& options, ImportProgress& progress) {
  const ms::store::MailStore::IndexingHold hold(store);
  return PacketReader(store, members, options, progress).run();
}

PacketResult importUnpackedPacket(ms::store::MailStore& store, const std::string& folder,
                                  const ImportOptions& options, ImportProgress& progress) {
  ms::packet::FolderMembers members(folder);
  return importPacket(store, members, options, progress);
}

}  // namespace ms::import
