#pragma once
// The check behind /healthz, off the event loops: the database's ping and,
// while writes fail, a small write of its own run on a thread of their own,
// so that a locked or unreachable database holds up no connection. One check
// at a time; while it is under way the last check's outcome stands. Owned by
// Core; started by the connections (connection.h).

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "server/service.h"
#include "server/store.h"

namespace zv::server {

class HealthCheck {
 public:
  // Called on the check's thread once the check has ended.
  using Answer = std::function<void(bool healthy)>;

  // `writes_failing` is set by the submit queue when a commit fails; the
  // check clears it when its own write commits.
  HealthCheck(Store& store, std::atomic<bool>& writes_failing, LogSink log);
  ~HealthCheck();
  HealthCheck(const HealthCheck&) = delete;
  HealthCheck& operator=(const HealthCheck&) = delete;

  // Starts a check that ends with `answer`; false, and no call, while
  // another check is under way.
  bool start(Answer answer);

  // The outcome of the last check that ended (healthy before the first),
  // and unhealthy while writes are known to fail.
  bool last_healthy() const { return last_healthy_ && !writes_failing_; }

 private:
  void loop();
  bool check();

  Store& store_;
  std::atomic<bool>& writes_failing_;
  const LogSink log_;
  std::atomic<bool> last_healthy_{true};
  std::mutex mutex_;
  std::condition_variable wake_;
  Answer pending_;   // the check asked for, under mutex_
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace zv::server
