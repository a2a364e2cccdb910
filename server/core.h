#pragma once
// What every connection of the service shares: the settings, the store and
// its submit queue, the list reply, the rate limits, the daily endpoints, the
// health check, the TLS context and the counts the service keeps. Made by service.cpp, used by connection.h.

#include <algorithm>
#include <atomic>
#include <boost/asio/ssl/context.hpp>
#include <memory>
#include <string>

#include "server/client_address.h"
#include "server/daily_endpoints.h"
#include "server/daily_runs.h"
#include "server/daily_store.h"
#include "server/cores.h"
#include "server/daily_rankings.h"
#include "server/daily_work.h"
#include "server/health.h"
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
        metrics(s.admin_listen.empty() ? nullptr : std::make_unique<Metrics>()),
        request_log(s.log_format == "json" ? LogFormat::kJson : LogFormat::kText, l, metrics.get()),
        daily_store(open_daily_store(s.db)),
        moderation_store(open_moderation_store(s.db)),
        gate(s.least_total, *moderation_store),
        moderation(*moderation_store, log),
        metered_store(st, metrics.get()),
        rankings(*daily_store, log, DailyEndpoints::open_days(DailyEndpoints::system_clock())),
        daily(rules, metered_store, rankings),
        daily_submit_limit(s.submit_limit),
        daily_list_limit(s.list_limit),
        daily_runs(open_daily_runs(s.db, &rankings)),
        daily_run_limit(s.list_limit),
        submit_queue(metered_store,
                     {[this](const std::vector<Submission>& batch, const std::vector<DailyChange>& changes,
                             const std::string* error) { after_batch(batch, changes, error); },
                      [this] {
                        if (store.changed_elsewhere()) refresh_list();
                      }},
                     metered_store.concurrent_commits()) {
    daily.set_name_check([this](const std::string& name) { return gate.refuse_name(name); });
    moderation.on_daily_removed([this](const DailyChange& removed) { rankings.remove(removed); });
  }

  // Database errors are the lines that say so; /metrics counts them.
  LogSink count_store_errors(LogSink sink) {
    return [this, sink = std::move(sink)](const std::string& line) {
      if (metrics && line.rfind("store error", 0) == 0) metrics->database_error();
      sink(line);
    };
  }

  // Health follows the writes: failing from a failed commit until one
  // succeeds (with two writers, on PostgreSQL, either one's). The daily
  // rankings take in what was stored before anyone is answered, so the reply
  // to a submit holds it.
  void after_batch(const std::vector<Submission>& batch, const std::vector<DailyChange>& changes,
                   const std::string* error) {
    if (error) {
      log("store error: " + one_line(error->c_str()));
      writes_failing = true;
      return;
    }
    writes_failing = false;
    rankings.apply(changes);
    if (!batch.empty() && list_cache.could_change(batch)) refresh_list();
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
  // The operator's side: metrics (kept while the admin listener is on), the
  // request log, the moderation and the gate in front of the submit queue
  // (and the daily submits), and the store as the group commit sees it.
  std::unique_ptr<Metrics> metrics;
  const RequestLog request_log;
  // The puzzle of the day: its own tables and endpoints, the same limits.
  // Its runs are replayed (and a day's puzzle made) on threads of their own,
  // its results stored through the submit queue, its replies made from the
  // rankings in memory: a connection's thread never waits on any of them.
  std::unique_ptr<DailyStore> daily_store;  // before the moderation store: it makes the daily table
  std::unique_ptr<ModerationStore> moderation_store;
  SubmitGate gate;
  Moderation moderation;
  MeteredStore metered_store;
  DailyRankings rankings;
  DailyEndpoints daily;
  RateLimiter daily_submit_limit;
  RateLimiter daily_list_limit;
  // A ranked result's run, to watch: found at its rank in the ranking in
  // memory, read by its key on a connection of its own; the list's limit.
  std::unique_ptr<DailyRuns> daily_runs;
  RateLimiter daily_run_limit;
  // One replay thread per core but one, which the group commit's writer
  // keeps busy: on two cores a second replay thread only takes the core the
  // writer and the connections' threads need (a replay is a few µs).
  DailyWork daily_work{std::max(1u, usable_cores() - 1)};
  std::atomic<std::shared_ptr<boost::asio::ssl::context>> tls;  // for new connections
  std::atomic<bool> writes_failing{false};
  std::atomic<bool> stopping{false};
  std::atomic<int> open_connections{0};
  AddressCounts connections_per_address;
  HealthCheck health{store, writes_failing, log};
  // Last: its thread runs the hooks above, so it stops before they go.
  SubmitQueue submit_queue;
};

}  // namespace zv::server
