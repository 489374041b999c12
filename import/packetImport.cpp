#include "import/packetImport.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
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

struct Indexes {
  std::map<long, long> conferenceAt;  // block number of a header: its conference
  std::set<long> indexed;             // conferences that have an index file
};

Indexes readIndexes(const std::string& folder, const ControlInfo& info) {
  Indexes result;
  auto& conferenceAt = result.conferenceAt;
  for (const ListedConference& c : info.conferences) {
    if (c.number < 0 || c.number > 65535) continue;
    auto data = readWhole(memberPath(folder, qwk::indexFileName(uint16_t(c.number))));
    if (!data) continue;
    result.indexed.insert(c.number);
    for (size_t at = 0; at + 5 <= data->size(); at += 5) {
      const auto* entry = reinterpret_cast<const unsigned char*>(data->data() + at);
      const long block = qwk::blockFromMbf(entry);
      if (block > 1) conferenceAt.emplace(block, c.number);
    }
  }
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

// Scanned messages on their way from the reading thread to the writing
// one, a bounded number at a time so that memory stays flat.
class ScanQueue {
 public:
  static constexpr size_t Capacity = 256;

  // False once the writer has gone.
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
    auto at = plan_.indexes.conferenceAt.find(block);
    if (at == plan_.indexes.conferenceAt.end() && plan_.indexes.indexed.count(h.conference))
      return nullptr;
    const long number = at != plan_.indexes.conferenceAt.end() ? at->second : long(h.conference);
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
        auto next = plan_.indexes.conferenceAt.upper_bound(at);
        if (next == plan_.indexes.conferenceAt.end()) return;
        at = next->first;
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

class PacketReader {
 public:
  PacketReader(store::MailStore& store, const std::string& folder, const ImportOptions& options,
               ImportProgress& progress)
      : store_(store), folder_(folder), options_(options), progress_(progress) {}

  PacketResult run();

 private:
  struct Target {
    store::Conference conference;
    store::MessageFile* file = nullptr;
    long pending = 0;  // added since the last commit
    long storedHere = 0;
  };

  bool readControlFile();
  Target* targetFor(long listedNumber);
  void storeMessages(ScanQueue& scanned);
  bool storeScanned(const Scanned& item);
  bool storeMessage(Target& target, const store::Message& message);
  bool commit(Target& target);
  bool commitAll();
  void storeFailed();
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
  std::map<long, Target> targets_;
  Target* current_ = nullptr;
  bool reportedBad_ = false;
  bool reportedShort_ = false;
  long added_ = 0;  // added in the packet, committed or not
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
    storeFailed();
    return false;
  }
  board_ = *board;
  return true;
}

PacketReader::Target* PacketReader::targetFor(long listedNumber) {
  auto found = targets_.find(listedNumber);
  if (found != targets_.end()) return &found->second;
  const auto listed = std::find_if(control_.conferences.begin(), control_.conferences.end(),
                                   [&](const ListedConference& c) { return c.number == listedNumber; });
  if (listed == control_.conferences.end()) return nullptr;
  auto conference = store_.conferenceFor(listed->name, board_.number, listed->number);
  store::MessageFile* file = conference ? store_.messages(conference->number) : nullptr;
  if (!file || !file->begin()) {
    storeFailed();
    return nullptr;
  }
  Target& t = targets_[listedNumber];
  t.conference = *conference;
  t.file = file;
  return &t;
}

void PacketReader::storeFailed() {
  if (result_.outcome == PacketOutcome::StoreFailed) return;
  result_.outcome = PacketOutcome::StoreFailed;
  progress_.notice("Failed to add record to database", "Error " + std::to_string(ms::errorCode()) + ": " +
                   ms::errorText(), "The import stops here");
}

void PacketReader::reportBadMessage(long block, const std::string& why) {
  ++result_.badMessages;
  if (reportedBad_) return;
  reportedBad_ = true;
  progress_.notice("Message at block " + std::to_string(block), why, "Other such messages are skipped");
}

bool PacketReader::commit(Target& t) {
  if (t.pending == 0) return true;
  if (!t.file->commit()) {
    t.file->rollback();
    added_ -= t.pending;
    t.storedHere -= t.pending;
    t.pending = 0;
    storeFailed();
    return false;
  }
  result_.stored += t.pending;
  t.pending = 0;
  return t.file->begin();
}

bool PacketReader::commitAll() {
  bool ok = true;
  for (auto& [number, t] : targets_) {
    if (!ok) {
      t.file->rollback();
      added_ -= t.pending;
      t.pending = 0;
      continue;
    }
    ok = commit(t);
    t.file->commit();  // ends the transaction begun after the batch
    if (auto counted = store_.recount(t.conference.number)) t.conference = *counted;
  }
  return ok;
}

bool PacketReader::storeMessage(Target& t, const store::Message& m) {
  switch (t.file->add(m, options_.skipDuplicates)) {
    case store::MessageFile::AddResult::Duplicate:
      ++result_.duplicates;
      return true;
    case store::MessageFile::AddResult::Failed:
      storeFailed();
      return false;
    case store::MessageFile::AddResult::Added:
      break;
  }
  ++added_;
  ++t.pending;
  ++t.storedHere;
  if (current_ != &t) {
    current_ = &t;
    progress_.conferenceStarted(t.conference.name);
  }
  progress_.messageStored(t.storedHere, added_);
  return t.pending < CommitEvery || commit(t);
}

bool PacketReader::storeScanned(const Scanned& item) {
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
  return storeMessage(*target, item.message);
}

// Stores what the scan hands on, in its order, until the scan ends, the
// user stops the run or the store fails.
void PacketReader::storeMessages(ScanQueue& scanned) {
  for (std::deque<Scanned> items; !(items = scanned.take()).empty();) {
    for (const Scanned& item : items) {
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
  commitAll();
  return result_;
}

}  // namespace

PacketResult importUnpackedPacket(store::MailStore& store, const std::string& folder,
                                  const ImportOptions& options, ImportProgress& progress) {
  return PacketReader(store, folder, options, progress).run();
}

}  // namespace import
