#pragma once
// The HTTP(S) side of the leaderboard: the submit and list endpoints, /healthz,
// rate limits and the one-line-per-request log. main.cpp runs it for `serve`;
// the tests run it in-process on a loopback port.

#include <functional>
#include <memory>
#include <string>

#include "server/settings.h"
#include "server/store.h"

namespace zv::server {

// Receives each log line without its line feed; the default writes stderr.
using LogSink = std::function<void(const std::string&)>;
void log_to_stderr(const std::string& line);

class Service {
 public:
  Service(const Settings& settings, Store& store, LogSink log = log_to_stderr);
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // Opens the listening socket (port 0 picks a free one); "" on success,
  // else the reason. Connections queue from here on.
  std::string bind();
  int port() const;
  std::string url() const;  // e.g. https://127.0.0.1:8443

  // Serves until stop(); then waits for requests under way to finish.
  void run();
  // Stops accepting. Safe from any thread, also before run() has started:
  // run() then returns at once.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zv::server
