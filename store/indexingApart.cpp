#include "store/indexingApart.h"

#include <algorithm>

#include "platform/host/host.h"
#include "platform/records/recordFile.h"
#include "store/records.h"

namespace ms::store {

IndexingApart::~IndexingApart() {
  stop_ = true;
  for (Worker& w : workers_) w.thread.join();
}

void IndexingApart::start(long conference, const std::string& path, long slice) {
  add({conference, Kind::Index, path, slice});
}

void IndexingApart::startKeys(long conference, const std::string& path) {
  add({conference, Kind::Keys, path});
}

void IndexingApart::add(Job job) {
  std::list<Worker> ended;
  {
    std::lock_guard lock(mutex_);
    // Its file is built to its end anyway.
    if (holdsLocked(job.conference, job.kind)) return;
    jobs_.push_back(std::move(job));
    // Workers of earlier runs that found nothing left have ended.
    for (auto w = workers_.begin(); w != workers_.end();)
      if (w->ended) ended.splice(ended.end(), workers_, w++);
      else ++w;
    if (runningLocked() < Workers) {
      Worker& w = workers_.emplace_back();
      w.thread = std::thread([this, &w] { work(w); });
    }
  }
  for (Worker& w : ended) w.thread.join();
}

size_t IndexingApart::runningLocked() const {
  return static_cast<size_t>(std::count_if(workers_.begin(), workers_.end(), [](const Worker& w) { return !w.ended; }));
}

// The next job: keys first, which a reading waits for (a search reads what
// is not indexed yet itself), and none for a file another worker has, whose
// writes would only wait for each other.
std::deque<IndexingApart::Job>::iterator IndexingApart::nextLocked() {
  const auto busy = [&](long conference) {
    return std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.taken && j.conference == conference; });
  };
  for (const Kind kind : {Kind::Keys, Kind::Index}) {
    const auto job = std::find_if(jobs_.begin(), jobs_.end(),
                                  [&](const Job& j) { return !j.taken && j.kind == kind && !busy(j.conference); });
    if (job != jobs_.end()) return job;
  }
  return jobs_.end();
}

void IndexingApart::work(Worker& self) {
  // The screen stays quick to answer while the files are built.
  ms::host::giveWayToOtherThreads();
  std::unique_lock lock(mutex_);
  for (;;) {
    const auto job = nextLocked();
    if (job == jobs_.end() || stop_) break;
    job->taken = true;
    const Job taken = *job;
    lock.unlock();
    if (taken.kind == Kind::Index) ms::RecordFile::indexTextApart(qwkDecl(), taken.path, taken.slice, stop_);
    else ms::RecordFile::buildKeysApart(qwkDecl(), taken.path);
    lock.lock();
    jobs_.erase(std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) {
      return j.conference == taken.conference && j.kind == taken.kind;
    }));
    changed_.notify_all();
  }
  // A stop leaves jobs that no worker will take: they count as done (the
  // rest is built later, the keys at the file's next open).
  if (stop_) jobs_.erase(std::remove_if(jobs_.begin(), jobs_.end(), [](const Job& j) { return !j.taken; }), jobs_.end());
  self.ended = true;
  changed_.notify_all();
}

bool IndexingApart::holdsLocked(long conference) const {
  return std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.conference == conference; });
}

bool IndexingApart::holdsLocked(long conference, Kind kind) const {
  return std::any_of(jobs_.begin(), jobs_.end(),
                     [&](const Job& j) { return j.conference == conference && j.kind == kind; });
}

bool IndexingApart::running(long conference) {
  std::lock_guard lock(mutex_);
  return holdsLocked(conference);
}

void IndexingApart::wait(long conference) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !holdsLocked(conference); });
}

void IndexingApart::waitForKeys(long conference) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !holdsLocked(conference, Kind::Keys); });
}

void IndexingApart::waitAll() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return jobs_.empty(); });
}

}  // namespace ms::store
