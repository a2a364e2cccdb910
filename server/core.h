#pragma once
// What every connection of the service shares: the settings, the store and
// its submit queue, the list reply, the rate limits, the daily endpoints, the
// TLS context and the counts the service keeps. Made by service.cpp, used by connection.h.

#include <atomic>
#include <boost/asio/ssl/context.hpp>
#include <memory>
#include <string>

#include "server/daily_endpoints.h"
#include "server/daily_runs.h"
#include "server/daily_store.h"
#include "server/daily_work.h"
#include "server/list_cache.h"
#include "server/metered_store.h"
#include "server/metrics.h"
#include "server/moderation.h"
#include "server/request_log.h"
#include "server/rate_limiter.h"
#include "server/reply.h"
#include "server/request_check.h"
#include "server/service.h"
#include "server/settings.h"
#include "server/store.h"
#include "server/submit_queue.h"

namespace zv::server {

struct Core {
  Core(const Settings& s, Store& st, LogSink l)
      : settings(s),
        store(st),
        log(count_store_errors(l)),
        rules{s.client_value, s.name_length},
        submit_limit(s.submit_limit),
        list_limit(s.list_limit),
        common_headers(zv::server::common_headers(s.allow_origin)),
        list_cache(common_headers),
        daily_store(open_daily_store(s.db)),
        daily(rules, *daily_store),
        daily_submit_limit(s.submit_limit),
        daily_list_limit(s.list_limit),
        daily_runs(open_daily_runs(s.db)),
        daily_run_limit(s.list_limit),
        metrics(s.admin_listen.empty() ? nullptr : std::make_unique<Metrics>()),
        request_log(s.log_format == "json" ? LogFormat::kJson : LogFormat::kText, l, metrics.get()),
        moderation_store(open_moderation_store(s.db)),
        gate(s.least_total, *moderation_store),
        moderation(*moderation_store, log),
        metered_store(st, metrics.get()),
        submit_queue(metered_store, {[this](const std::vector<Submission>& batch, const std::string* error) {
                            after_batch(batch, error);
                          },
                          [this] {
                            if (store.changed_elsewhere()) refresh_list();
                          }}) {
    daily.set_name_check([this](const std::string& name) { return gate.refuse_name(name); });
  }

  // Database errors are the lines that say so; /metrics counts them.
  LogSink count_store_errors(LogSink sink) {
    return [this, sink = std::move(sink)](const std::string& line) {
      if (metrics && line.rfind("store error", 0) == 0) metrics->database_error();
      sink(line);
    };
  }

  // Health follows the writes: failing from a failed commit until one succeeds.
  void after_batch(const std::vector<Submission>& batch, const std::string* error) {
    if (error) {
      log("store error: " + one_line(error->c_str()));
      writes_failing = true;
      return;
    }
    writes_failing = false;
    if (list_cache.could_change(batch)) refresh_list();
  }

  void refresh_list() {
    try {
      list_cache.refresh(store);
    } catch (const StoreError&) {
      // The cache stays empty; the next list request asks the database again.
    }
  }

  const Settings settings;
  Store& store;
  const LogSink log;
  const CheckRules rules;
  RateLimiter submit_limit;
  RateLimiter list_limit;
  const std::string common_headers;
  ListCache list_cache;
  // The puzzle of the day: its own tables and endpoints, the same limits.
  // Its requests wait for the database (and a day's first submit for the
  // puzzle to be made) on threads of their own, never on a connection's.
  std::unique_ptr<DailyStore> daily_store;
  DailyEndpoints daily;
  RateLimiter daily_submit_limit;
  RateLimiter daily_list_limit;
  // A ranked result's run, to watch: its own connection, the list's limit.
  std::unique_ptr<DailyRuns> daily_runs;
  RateLimiter daily_run_limit;
  DailyWork daily_work{2};
  std::atomic<std::shared_ptr<boost::asio::ssl::context>> tls;  // for new connections
  std::atomic<bool> writes_failing{false};
  std::atomic<bool> stopping{false};
  std::atomic<int> open_connections{0};
  // The operator's side: metrics (kept while the admin listener is on), the
  // request log, the moderation and the gate in front of the submit queue.
  std::unique_ptr<Metrics> metrics;
  const RequestLog request_log;
  std::unique_ptr<ModerationStore> moderation_store;
  SubmitGate gate;
  Moderation moderation;
  MeteredStore metered_store;
  // Last: its thread runs the hooks above, so it stops before they go.
  SubmitQueue submit_queue;
};

}  // namespace zv::server
