/*
 * One thread sleeps until start() leaves a callback, checks the database without holding the lock,
 * then calls it. A check accepted before destruction still runs and answers before the join.
 */
#include "server/health.h"

#include "server/reply.h"
#include "server/thread_signals.h"

namespace zv::server {

HealthCheck::HealthCheck(Store& store, std::atomic<bool>& writes_failing, LogSink log)
    : store_(store), writes_failing_(writes_failing), log_(std::move(log)), thread_(helper_thread([this] { loop(); })) {}

HealthCheck::~HealthCheck() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

bool HealthCheck::start(Answer answer) {
  {
    std::lock_guard lock(mutex_);
    if (busy_ || stopping_) return false;
    busy_ = true;
    pending_ = std::move(answer);
  }
  wake_.notify_all();
  return true;
}

void HealthCheck::loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return pending_ || stopping_; });
    if (!pending_) return;
    Answer answer = std::move(pending_);
    pending_ = nullptr;
    lock.unlock();
    bool healthy = check();
    last_healthy_ = healthy;
    lock.lock();
    // Cleared before the answer, and the lock released, so that the callback can itself call
    // start().
    busy_ = false;
    lock.unlock();
    answer(healthy);
    lock.lock();
  }
}

bool HealthCheck::check() {
  try {
    // While writes fail, a small write of its own tells when they work again.
    if (writes_failing_) {
      store_.probe_write();
      // Reached only when the write did not throw; otherwise the flag stays set and the next check
      // tries again.
      writes_failing_ = false;
    }
    store_.ping();
    return true;
  } catch (const StoreError& e) {
    log_("store error: " + one_line(e.what()));
    return false;
  }
}

}  // namespace zv::server
