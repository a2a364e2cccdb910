#pragma once
// The admin listener: plain HTTP on its own address (`admin-listen`, off
// unless set, meant for loopback) and its own thread, apart from the game's
// connections. GET /metrics (Prometheus text, no token) and the admin API
// under /admin/, which wants `Authorization: Bearer TOKEN` with a token of
// `admin-token-file`:
//   GET    /admin/entries?order=rank|name&name=PART&offset=N&limit=N
//   GET    /admin/daily/YYYY-MM-DD?order=...&name=...&offset=...&limit=...
//   POST   /admin/entries/ID/hide, /admin/entries/ID/unhide
//   DELETE /admin/entries/ID, /admin/daily-results/ID
//   GET    /admin/bans;  POST /admin/bans (form field pattern);  DELETE /admin/bans/ID
// Lists answer JSON; actions answer a line of text, and each leaves one log
// line (moderation.h). Made and run by service.cpp.

#include <functional>
#include <memory>
#include <string>

#include "server/metrics.h"
#include "server/moderation.h"
#include "server/service.h"

namespace zv::server {

struct AdminHooks {
  Metrics* metrics = nullptr;
  MetricsGauges gauges;
  Moderation* moderation = nullptr;
  std::function<void()> entries_changed;  // hidden or removed: the list reply is built again
  std::function<void()> bans_changed;
};

class AdminServer {
 public:
  AdminServer(std::string listen, std::string token_file, AdminHooks hooks, LogSink log);
  ~AdminServer();  // stop()

  // Reads the tokens and opens the listening socket; "" or the reason.
  std::string bind();
  void start();  // serves on a thread of its own
  void stop();
  int port() const;
  // Reads the token file again; a file that fails keeps the tokens in use.
  // Returns the line to log.
  std::string reload_tokens();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zv::server
