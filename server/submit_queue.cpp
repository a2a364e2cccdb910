#include "server/submit_queue.h"

#include "server/post_group.h"
#include "server/thread_signals.h"

namespace zv::server {

SubmitQueue::SubmitQueue(Store& store, Hooks hooks) : store_(store), hooks_(std::move(hooks)) {
  thread_ = helper_thread([this] { loop(); });
}

SubmitQueue::~SubmitQueue() { stop(); }

void SubmitQueue::push(Submission s, Done done) { push(Waiting{std::move(s), std::move(done)}); }
void SubmitQueue::push(DailyResult r, Done done) { push(Waiting{std::move(r), std::move(done)}); }

void SubmitQueue::push(Waiting w) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      bool was_empty = waiting_.empty();
      waiting_.push_back(std::move(w));
      if (was_empty) wake_.notify_one();
      return;
    }
  }
  w.done(false);
}

void SubmitQueue::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void SubmitQueue::loop() {
  using Clock = std::chrono::steady_clock;
  auto last_look = Clock::now();
  std::vector<Waiting> batch;
  std::vector<Submission> submissions;
  std::vector<DailyResult> daily;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait_for(lock, kLookInterval, [this] { return !waiting_.empty() || stopping_; });
    if (waiting_.empty() && stopping_) return;
    if (waiting_.size() <= kMaxBatch) {
      batch.swap(waiting_);
    } else {
      batch.assign(std::make_move_iterator(waiting_.begin()), std::make_move_iterator(waiting_.begin() + kMaxBatch));
      waiting_.erase(waiting_.begin(), waiting_.begin() + kMaxBatch);
    }
    lock.unlock();

    if (!batch.empty()) {
      submissions.clear();
      daily.clear();
      for (Waiting& w : batch) {
        if (auto* s = std::get_if<Submission>(&w.item)) {
          submissions.push_back(std::move(*s));
        } else {
          daily.push_back(std::move(std::get<DailyResult>(w.item)));
        }
      }
      bool stored = true;
      try {
        std::vector<DailyChange> changes = store_.commit(submissions, daily);
        hooks_.after_batch(submissions, changes, nullptr);
      } catch (const StoreError& e) {
        stored = false;
        std::string why = e.what();
        hooks_.after_batch(submissions, {}, &why);
      }
      {
        // The answers go back to each connection's thread in one hand-off.
        PostGroup answers;
        for (Waiting& w : batch) w.done(stored);
      }
      batch.clear();
    }
    if (Clock::now() - last_look >= kLookInterval) {
      last_look = Clock::now();
      hooks_.look_elsewhere();
    }
    lock.lock();
  }
}

}  // namespace zv::server
