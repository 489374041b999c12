// What an import leaves to be built once its writers end, built on threads
// of their own, on a connection of its own to each file: the full-text
// index of the messages it added, and the keys of the files it filled in
// bulk. The program goes on meanwhile, reads of the files too. Two files at
// a time, so that memory stays flat however many conferences took mail;
// every file's keys before any file's index, as a reading of a conference
// waits for its file's keys and a search reads the messages not yet
// indexed itself.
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
  // Builds the keys the file's bulk load left wanted.
  void startKeys(long conference, const std::string& path);
  // True while work on the conference's file waits or runs.
  bool running(long conference);
  // Waits until all work on the conference's file is done.
  void wait(long conference);
  // Waits until the conference's keys are done.
  void waitForKeys(long conference);
  // Waits until all work on every file is done.
  void waitAll();

 private:
  static constexpr size_t Workers = 2;
  enum class Kind { Index, Keys };
  struct Job {
    long conference;
    Kind kind;
    std::string path;
    long slice = 0;
    bool taken = false;  // a worker builds it
  };
  void add(Job job);
  bool holdsLocked(long conference) const;
  bool holdsLocked(long conference, Kind kind) const;
  std::deque<Job>::iterator nextLocked();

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
