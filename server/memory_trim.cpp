/*
 * Samples the open connection count once a second and trims on a fall from the highest sample
 * since the last trim.
 */
#include "server/memory_trim.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>

#include "server/thread_signals.h"

namespace zv::server {

namespace {
constexpr int kFallBy = 256;  // connections closed since the peak before it is worth a trim
}  // namespace

MemoryTrim::MemoryTrim(std::function<int()> open_connections)
    : open_(std::move(open_connections)), thread_(helper_thread([this] { loop(); })) {}

MemoryTrim::~MemoryTrim() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void MemoryTrim::loop() {
  int peak = 0;
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stopping_; })) {
    const int open = open_();
    peak = std::max(peak, open);
    // From a peak of 1000 the trim comes at 500 open; from a peak of 300 it waits for 44, as the
    // fall must reach 256 too.
    if (peak - open >= kFallBy && open <= peak / 2) {
      malloc_trim(0);
      peak = open;
    }
  }
}

}  // namespace zv::server
