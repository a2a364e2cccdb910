#pragma once
// Group commit of submits: the connections hand in checked submissions and
// proven daily results, a writer thread stores everything that waits in one
// transaction, and only after its commit each submitter learns the outcome
// (then, and only then, the service answers 200). A database that takes
// several commits at once (Store::concurrent_commits) gets as many writers,
// each with a queue of its own; a device's submissions and results always go
// to the same one, so two commits in flight never touch the same row and any
// order in which they land leaves what one writer would have stored. While
// no submits wait, the first writer looks every few milliseconds whether
// another process changed the entries. Used by service.cpp.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "server/store.h"

namespace zv::server {

class SubmitQueue {
 public:
  // Runs on a writer's thread once the submission is stored (true) or
  // failed with the rest of its batch (false).
  using Done = std::function<void(bool stored)>;

  struct Hooks {
    // After each batch, before any Done of it runs; `error` is null on
    // success, `changes` the daily results that changed a row. With several
    // writers it runs on each writer's thread, at the same time.
    std::function<void(const std::vector<Submission>& batch, const std::vector<DailyChange>& changes,
                       const std::string* error)>
        after_batch;
    // About every kLookInterval while the queue runs.
    std::function<void()> look_elsewhere;
  };

  static constexpr std::size_t kMaxBatch = 1024;
  static constexpr std::chrono::milliseconds kLookInterval{5};

  // `writers`: how many commits may be in flight at once (at least one).
  SubmitQueue(Store& store, Hooks hooks, std::size_t writers = 1);
  ~SubmitQueue();  // stop()
  SubmitQueue(const SubmitQueue&) = delete;
  SubmitQueue& operator=(const SubmitQueue&) = delete;

  void push(Submission s, Done done);
  void push(DailyResult r, Done done);

  // Stores what waits, then ends the threads. Pushes after it fail at once.
  void stop();

 private:
  struct Waiting {
    std::variant<Submission, DailyResult> item;
    Done done;
  };
  struct Writer {
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<Waiting> waiting;
    bool stopping = false;
    std::thread thread;
  };

  Writer& writer_of(std::string_view device);
  void push(Writer& writer, Waiting w);
  void loop(Writer& writer, bool looks_elsewhere);

  Store& store_;
  Hooks hooks_;
  std::vector<std::unique_ptr<Writer>> writers_;
};

}  // namespace zv::server
