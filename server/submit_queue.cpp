/*
 * Collects submissions and daily results in per-writer queues and stores each queue's backlog in
 * shared transactions. A push picks the writer by device hash and wakes its thread, whose loop
 * takes a batch under the lock, commits it unlocked, runs the after_batch hook and then answers
 * each submitter. The first writer also polls for changes made elsewhere. Stopping drains the
 * queues before the threads end.
 */
#include "server/submit_queue.h"

#include <algorithm>
#include <string_view>

#include "server/post_group.h"
#include "server/thread_signals.h"

namespace zv::server {

SubmitQueue::SubmitQueue(Store& store, Hooks hooks, std::size_t writers) : store_(store), hooks_(std::move(hooks)) {
  for (std::size_t i = 0; i < std::max<std::size_t>(1, writers); ++i) writers_.push_back(std::make_unique<Writer>());
  for (std::size_t i = 0; i < writers_.size(); ++i) {
    // The thread keeps a raw pointer to its Writer, which stays valid because the vector owns each
    // Writer through a unique_ptr.
    writers_[i]->thread = helper_thread([this, w = writers_[i].get(), first = i == 0] { loop(*w, first); });
  }
}

SubmitQueue::~SubmitQueue() { stop(); }

// (The writer is chosen before the item moves into its Waiting.)
void SubmitQueue::push(Submission s, Done done) {
  Writer& writer = writer_of(s.device);
  push(writer, Waiting{std::move(s), std::move(done)});
}
void SubmitQueue::push(DailyResult r, Done done) {
  Writer& writer = writer_of(r.device);
  push(writer, Waiting{std::move(r), std::move(done)});
}

// By device, so that one device's rows are only ever in one writer's commits.
SubmitQueue::Writer& SubmitQueue::writer_of(std::string_view device) {
  return *writers_[std::hash<std::string_view>{}(device) % writers_.size()];
}

void SubmitQueue::push(Writer& writer, Waiting w) {
  {
    std::lock_guard lock(writer.mutex);
    if (!writer.stopping) {
      bool was_empty = writer.waiting.empty();
      writer.waiting.push_back(std::move(w));
      // One wake-up is enough: a writer that finds items left in its queue goes on without
      // sleeping.
      if (was_empty) writer.wake.notify_one();
      return;
    }
  }
  // Reached only after stop(): the callback runs on the pusher's own thread, with the lock
  // released.
  w.done(false);
}

void SubmitQueue::stop() {
  // All writers are told to stop before the first join, so they drain at the same time. The
  // joinable check lets the destructor call this again after an explicit stop().
  for (auto& w : writers_) {
    std::lock_guard lock(w->mutex);
    w->stopping = true;
    w->wake.notify_one();
  }
  for (auto& w : writers_) {
    if (w->thread.joinable()) w->thread.join();
  }
}

void SubmitQueue::loop(Writer& writer, bool looks_elsewhere) {
  using Clock = std::chrono::steady_clock;
  auto last_look = Clock::now();
  std::vector<Waiting> batch;
  std::vector<Submission> submissions;
  std::vector<DailyResult> daily;
  std::unique_lock lock(writer.mutex);
  for (;;) {
    // A timeout with nothing waiting falls through with an empty batch, which gives the look below
    // its turn.
    writer.wake.wait_for(lock, kLookInterval, [&] { return !writer.waiting.empty() || writer.stopping; });
    // Stopping alone does not end the loop: 2500 waiting items still go out as batches of 1024,
    // 1024 and 452.
    if (writer.waiting.empty() && writer.stopping) return;
    std::vector<Waiting>& waiting = writer.waiting;
    if (waiting.size() <= kMaxBatch) {
      // The swap hands the queue the emptied batch vector, so its storage is reused.
      batch.swap(waiting);
    } else {
      batch.assign(std::make_move_iterator(waiting.begin()), std::make_move_iterator(waiting.begin() + kMaxBatch));
      waiting.erase(waiting.begin(), waiting.begin() + kMaxBatch);
    }
    lock.unlock();

    if (!batch.empty()) {
      submissions.clear();
      daily.clear();
      for (Waiting& w : batch) {
        if (auto* s = std::get_if<Submission>(&w.item)) {
          // Only the item is moved out; its callback stays in the batch for the answer.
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
    // Checked after batches as well as after timeouts, so steady traffic does not hold the look
    // back.
    if (looks_elsewhere && Clock::now() - last_look >= kLookInterval) {
      last_look = Clock::now();
      hooks_.look_elsewhere();
    }
    lock.lock();
  }
}

}  // namespace zv::server
