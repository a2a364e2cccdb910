#pragma once
// Runs the service in-process on a free loopback port (plain HTTP) for the
// HTTP tests, and speaks to it with httplib's client or a raw socket.

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/service.h"
#include "server/settings.h"
#include "server/store.h"
#include "server/tests/backends.h"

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
  explicit RunningService(const Settings& settings) : RunningService(settings, open_store(settings.db)) {}
  // With a store of the test's own (e.g. one that fails on purpose).
  RunningService(const Settings& settings, std::unique_ptr<Store> store) : store_(std::move(store)) {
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
  // The lines so far. A request's line is logged before its reply goes out,
  // so every request answered by now has its line here.
  std::vector<std::string> log() {
    std::lock_guard lock(mutex_);
    return log_;
  }
  std::unique_ptr<httplib::Client> client() const {
    auto c = std::make_unique<httplib::Client>("127.0.0.1", port());
    c->set_read_timeout(kPatience.count(), 0);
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

// A client on a raw socket, for requests that httplib's client cannot send.
class RawClient {
 public:
  explicit RawClient(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~RawClient() { close(fd_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool connected() const { return connected_; }
  int fd() const { return fd_; }

  // False once the service closed the connection.
  bool send_all(const std::string& s) {
    for (std::size_t done = 0; done < s.size();) {
      ssize_t n = send(fd_, s.data() + done, s.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  // Everything the service sends until it closes the connection, or until
  // `limit` passes without it closing (then closed() stays false).
  std::string read_all(std::chrono::milliseconds limit = kPatience) {
    std::string reply;
    auto until = std::chrono::steady_clock::now() + limit;
    char buf[512];
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(std::max<long>(0, left.count()))) <= 0) return reply;
      ssize_t n = recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) {
        closed_ = true;
        return reply;
      }
      reply.append(buf, static_cast<std::size_t>(n));
    }
  }

  // Reads until `text` has arrived `count` times in all, or `limit` passes.
  std::string read_until(const std::string& text, int count, std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (occurrences(text) < count && std::chrono::steady_clock::now() < until && !closed_) {
      received_ += read_all(std::chrono::milliseconds(20));
    }
    return received_;
  }

  bool closed() const { return closed_; }

 private:
  int occurrences(const std::string& text) const {
    int n = 0;
    for (std::size_t at = received_.find(text); at != std::string::npos; at = received_.find(text, at + 1)) n++;
    return n;
  }

  int fd_ = -1;
  bool connected_ = false;
  bool closed_ = false;
  std::string received_;
};

}  // namespace zv::server::testing
