#pragma once
// Group commit of submits: the connections hand in checked submissions and
// proven daily results, one thread stores everything that waits in one
// transaction, and only after its commit each submitter learns the outcome
// (then, and only then, the service answers 200). While no submits wait, the thread looks every few
// milliseconds whether another process changed the entries. Used by
// service.cpp.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "server/store.h"

namespace zv::server {

class SubmitQueue {
 public:
  // Runs on the queue's thread once the submission is stored (true) or
  // failed with the rest of its batch (false).
  using Done = std::function<void(bool stored)>;

  struct Hooks {
    // After each batch, before any Done of it runs; `error` is null on
    // success, `changes` the daily results that changed a row.
    std::function<void(const std::vector<Submission>& batch, const std::vector<DailyChange>& changes,
                       const std::string* error)>
        after_batch;
    // About every kLookInterval while the queue runs.
    std::function<void()> look_elsewhere;
  };

  static constexpr std::size_t kMaxBatch = 1024;
  static constexpr std::chrono::milliseconds kLookInterval{5};

  SubmitQueue(Store& store, Hooks hooks);
  ~SubmitQueue();  // stop()
  SubmitQueue(const SubmitQueue&) = delete;
  SubmitQueue& operator=(const SubmitQueue&) = delete;

  void push(Submission s, Done done);
  void push(DailyResult r, Done done);

  // Stores what waits, then ends the thread. Pushes after it fail at once.
  void stop();

 private:
  struct Waiting {
    std::variant<Submission, DailyResult> item;
    Done done;
  };

  void push(Waiting w);

  void loop();

  Store& store_;
  Hooks hooks_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Waiting> waiting_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace zv::server
