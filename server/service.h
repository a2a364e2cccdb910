#pragma once
// The HTTP(S) side of the leaderboard: the submit and list endpoints, /healthz,
// rate limits and the one-line-per-request log, served event-driven by a few
// threads (Boost.Asio and Beast), each holding many connections. main.cpp
// runs it for `serve`; the tests run it in-process on a loopback port.

#include <functional>
#include <memory>
#include <string>

#include "server/settings.h"
#include "server/store.h"

namespace zv::server {

// Receives each log line without its line feed, from any thread; the default
// writes standard error from a thread of its own, so that a slow terminal or
// disk never holds up a reply. flush_log() waits until it has written all.
using LogSink = std::function<void(const std::string&)>;
void log_to_stderr(const std::string& line);
void flush_log();

class Service {
 public:
  Service(const Settings& settings, Store& store, LogSink log = log_to_stderr);
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // Loads the certificate and key, opens the listening socket (port 0 picks
  // a free one); "" on success, else the reason. Connections queue from here on.
  std::string bind();
  int port() const;
  std::string url() const;  // e.g. https://127.0.0.1:8443

  // Serves until stop(); then waits for requests under way to finish.
  void run();
  // Stops accepting and closes the connections that wait for a request;
  // requests under way are answered (a body still arriving gets 2 s). Safe
  // from any thread, also before run() has started: run() then returns at once.
  void stop();

  // Reads the certificate and key again for new connections; open ones keep
  // theirs. Returns the line to log. Safe from any thread.
  std::string reload_tls();

  // One line on the connections open, for the log.
  std::string status_line() const;

  // The admin listener's port (0 when admin-listen is not set), and its
  // tokens read again (on SIGHUP); the line to log, "" when there is none.
  int admin_port() const;
  std::string reload_admin();

 private:
  struct Impl;
  static std::string bind_admin(Impl& m);
  std::unique_ptr<Impl> impl_;
};

}  // namespace zv::server
