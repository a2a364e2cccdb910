#pragma once
// Gives memory back after a flood: once the open connections have fallen
// to half of their peak since the last time (and by some hundreds), the
// allocator is asked to return its free pages to the system (glibc's
// malloc_trim), on a thread of its own once a second, so that thousands of
// connections closing leave no hundreds of megabytes behind. Owned by the
// service (service.cpp).

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace zv::server {

class MemoryTrim {
 public:
  explicit MemoryTrim(std::function<int()> open_connections);
  ~MemoryTrim();
  MemoryTrim(const MemoryTrim&) = delete;
  MemoryTrim& operator=(const MemoryTrim&) = delete;

 private:
  void loop();

  const std::function<int()> open_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace zv::server
