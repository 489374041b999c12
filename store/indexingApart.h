// The full-text index of what an import added, built on threads of their
// own once the import's writers end, on a connection of its own to each
// file: the program goes on meanwhile, reads of the files too. Two files at
// a time, so that memory stays flat however many conferences took mail.
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ms::store {

class IndexingApart {
 public:
  IndexingApart() = default;
  // Stops what runs (the rest is indexed later) and waits for it.
  ~IndexingApart();
  IndexingApart(const IndexingApart&) = delete;
  IndexingApart& operator=(const IndexingApart&) = delete;

  // Indexes the message file of `conference` at `path`, in slices of
  // `slice` messages.
  void start(long conference, const std::string& path, long slice);
  // True while the conference's file waits or is being indexed.
  bool running(long conference);
  bool anyRunning();
  // Waits until the conference's file, or every file, is done.
  void wait(long conference);
  void waitAll();

 private:
  static constexpr size_t Workers = 2;
  struct Job {
    long conference;
    std::string path;
    long slice;
    bool taken = false;  // a worker indexes it
  };
  bool holdsLocked(long conference) const;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> jobs_;   // waiting or being indexed
  struct Worker {
    std::thread thread;
    bool ended = false;
  };
  std::list<Worker> workers_;  // running, or ended and not yet joined
  void work(Worker& self);
  size_t runningLocked() const;

  std::atomic<bool> stop_{false};
};

}  // namespace ms::store
