#pragma once
// The threads that serve the daily requests (database, replay, the day's
// puzzle), so that a connection's thread never waits on them. They block the
// service's signals, as every helper thread of the service does. Owned by
// Core; work is posted with boost::asio::post(work.executor(), ...).

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <optional>
#include <thread>
#include <vector>

#include "server/thread_signals.h"

namespace zv::server {

class DailyWork {
 public:
  explicit DailyWork(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i)
      threads_.emplace_back([this] {
        block_service_signals();
        context_.run();
      });
  }
  // Finishes the work already posted, then joins.
  ~DailyWork() {
    keep_running_.reset();
    for (std::thread& t : threads_) t.join();
  }
  DailyWork(const DailyWork&) = delete;
  DailyWork& operator=(const DailyWork&) = delete;

  boost::asio::io_context::executor_type executor() { return context_.get_executor(); }

 private:
  boost::asio::io_context context_;
  std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> keep_running_{
      context_.get_executor()};
  std::vector<std::thread> threads_;
};

}  // namespace zv::server
