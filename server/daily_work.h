#pragma once
// The threads that replay daily runs (and make a day's puzzle), one per core
// the service may run on but one (core.h), so that a connection's thread
// never waits on them.
// Jobs wait in a bounded queue: when it is full a job is refused at once,
// and one that waited past the deadline is given up unrun; either way its
// `refused` runs instead, and the request gets 503. The threads block the
// service's signals, as every helper thread of the service does. A thread
// takes a few jobs at a time and hands what they answer back to the
// connections' threads together (post_group.h); a job that comes while a
// thread is at work wakes no other unless more wait, so that a thread goes
// on with the next rather than each job waking one. Owned by Core.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "server/post_group.h"
#include "server/thread_signals.h"

namespace zv::server {

class DailyWork {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kQueued = 4096;
  static constexpr std::chrono::seconds kDeadline{2};
  static constexpr std::size_t kBatch = 8;  // jobs a thread takes at once

  explicit DailyWork(unsigned threads, std::size_t queued = kQueued, Clock::duration deadline = kDeadline)
      : queued_(queued), deadline_(deadline) {
    for (unsigned i = 0; i < threads; ++i)
      threads_.push_back(helper_thread([this] {
        loop();
      }));
  }
  // Runs the jobs already queued, then joins.
  ~DailyWork() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  DailyWork(const DailyWork&) = delete;
  DailyWork& operator=(const DailyWork&) = delete;

  // Queues `run`; false when the queue is full (then nothing of it runs).
  bool post(std::function<void()> run, std::function<void()> refused) {
    {
      std::lock_guard lock(mutex_);
      if (jobs_.size() >= queued_ || stopping_) return false;
      jobs_.push_back({std::move(run), std::move(refused), Clock::now() + deadline_});
      // A thread at work looks again before it sleeps: one job more is
      // left to it; a second one wakes another thread.
      if (running_ > 0 && jobs_.size() < 2) return true;
    }
    wake_.notify_one();
    return true;
  }

 private:
  struct Job {
    std::function<void()> run, refused;
    Clock::time_point deadline;
  };

  void loop() {
    std::vector<Job> batch;
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
      if (jobs_.empty()) return;
      const std::size_t n = std::min(kBatch, jobs_.size());
      for (std::size_t i = 0; i < n; ++i) {
        batch.push_back(std::move(jobs_.front()));
        jobs_.pop_front();
      }
      // More waiting than this thread takes: another one takes them.
      if (jobs_.size() >= 2) wake_.notify_one();
      running_++;
      lock.unlock();
      {
        PostGroup answers;
        for (Job& job : batch) {
          if (Clock::now() > job.deadline) {
            job.refused();
          } else {
            job.run();
          }
        }
      }
      batch.clear();
      lock.lock();
      running_--;
    }
  }

  const std::size_t queued_;
  const Clock::duration deadline_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  unsigned running_ = 0;  // threads running jobs, not waiting for them
  std::vector<std::thread> threads_;
};

}  // namespace zv::server
