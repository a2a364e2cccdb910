#pragma once
// Runs the service in-process on a free loopback port (plain HTTP) for the
// HTTP tests, and speaks to it with httplib's client or a raw socket.

#include <httplib.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/service.h"
#include "server/settings.h"
#include "server/store.h"

namespace zv::server::testing {

inline Settings test_settings(const std::string& db_url) {
  Settings s;
  s.command = "serve";
  s.listen = "127.0.0.1:0";
  s.db = db_url;
  s.plain_http = true;
  s.submit_limit = 0;
  s.list_limit = 0;
  s.threads = 8;
  return s;
}

class RunningService {
 public:
  explicit RunningService(const Settings& settings) : store_(open_store(settings.db)) {
    service_ = std::make_unique<Service>(settings, *store_, [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      log_.push_back(line);
    });
    std::string error = service_->bind();
    if (!error.empty()) throw std::runtime_error(error);
    thread_ = std::thread([this] { service_->run(); });
  }
  ~RunningService() {
    service_->stop();
    if (thread_.joinable()) thread_.join();
  }

  int port() const { return service_->port(); }
  Store& store() { return *store_; }
  Service& service() { return *service_; }
  void join() { thread_.join(); }  // after service().stop()
  // httplib logs a request after its reply is sent: wait up to 5 s for
  // at least `lines` lines.
  std::vector<std::string> log(std::size_t lines = 0) {
    for (int i = 0; i < 500; ++i) {
      {
        std::lock_guard lock(mutex_);
        if (log_.size() >= lines) return log_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::lock_guard lock(mutex_);
    return log_;
  }
  std::unique_ptr<httplib::Client> client() const {
    auto c = std::make_unique<httplib::Client>("127.0.0.1", port());
    c->set_read_timeout(10, 0);
    c->set_tcp_nodelay(true);
    return c;
  }

 private:
  std::unique_ptr<Store> store_;
  std::unique_ptr<Service> service_;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> log_;
};

// Status and body of a POST as the game sends it.
struct Reply {
  int status = -1;  // -1: no answer at all
  std::string body;
};

inline Reply post_form(httplib::Client& c, const std::string& path, const std::string& body) {
  auto r = c.Post(path.c_str(), body, "application/x-www-form-urlencoded");
  if (!r) return {};
  return {r->status, r->body};
}

}  // namespace zv::server::testing
