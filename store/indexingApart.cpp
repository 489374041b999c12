#include "store/indexingApart.h"

#include <algorithm>

#include "platform/records/recordFile.h"
#include "store/records.h"

namespace ms::store {

IndexingApart::~IndexingApart() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void IndexingApart::start(long conference, const std::string& path, long slice) {
  std::unique_lock lock(mutex_);
  if (holdsLocked(conference)) return;  // its file is indexed to its end anyway
  jobs_.push_back({conference, path, slice});
  if (busy_) return;
  busy_ = true;
  lock.unlock();
  // The thread of an earlier run has ended: it ends when the list is empty.
  if (thread_.joinable()) thread_.join();
  thread_ = std::thread([this] { work(); });
}

void IndexingApart::work() {
  for (;;) {
    Job job;
    {
      std::lock_guard lock(mutex_);
      if (jobs_.empty() || stop_) {
        busy_ = false;
        changed_.notify_all();
        return;
      }
      job = jobs_.front();
    }
    ms::RecordFile::indexTextApart(qwkDecl(), job.path, job.slice, stop_);
    std::lock_guard lock(mutex_);
    jobs_.pop_front();
    changed_.notify_all();
  }
}

bool IndexingApart::holdsLocked(long conference) const {
  return std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.conference == conference; });
}

bool IndexingApart::running(long conference) {
  std::lock_guard lock(mutex_);
  return holdsLocked(conference);
}

bool IndexingApart::anyRunning() {
  std::lock_guard lock(mutex_);
  return !jobs_.empty();
}

void IndexingApart::wait(long conference) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return !holdsLocked(conference); });
}

void IndexingApart::waitAll() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return jobs_.empty(); });
}

}  // namespace ms::store
