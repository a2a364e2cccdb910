/*
 * Counts events in shards and adds the shards up when a scrape asks for the text. The counting
 * methods find the calling thread's shard through shard() and add to it with relaxed atomics;
 * render() sums the same counter over the shards. Histogram buckets are stored apart and made
 * cumulative only while they are written out. Times are summed as whole nanoseconds, so that
 * integer atomics can hold them, and become seconds again on output. Counters are read one by one
 * while other threads write, so a scrape is not a snapshot of one instant.
 */
#include "server/metrics.h"

#include <cstdio>
#include <new>

#include "protocol/daily_format.h"
#include "protocol/reply_format.h"

#ifndef ZV_VERSION
// Must be a quoted string literal when the build defines it, because render() joins it to the
// literals on either side.
#define ZV_VERSION "unknown"
#endif

namespace zv::server {
namespace {

constexpr std::size_t kEndpoints = static_cast<std::size_t>(Endpoint::kCount);
// Indexed by the value of Endpoint, so the order must follow the enum. A name left out would leave
// a null pointer at the end, which render() would read.
constexpr const char* kEndpointNames[kEndpoints] = {"submit", "list", "daily_submit", "daily_list", "daily_run", "healthz", "other"};

using Counter = std::atomic<std::uint64_t>;

void add(Counter& c, std::uint64_t n = 1) { c.fetch_add(n, std::memory_order_relaxed); }

// Zero and negative times give 0, since casting a negative double to an unsigned integer is
// undefined. 0.25 seconds becomes 250000000.
std::uint64_t to_nanos(double seconds) { return seconds <= 0 ? 0 : static_cast<std::uint64_t>(seconds * 1e9); }

template <std::size_t N, class T>
std::size_t bucket_of(const std::array<T, N>& bounds, T value) {
  // A bound belongs to its own bucket, as Prometheus's `le` requires. With kBatchBuckets a batch
  // of 4 gets index 2 (bound 4), and one of 5 gets index 3 (bound 16).
  std::size_t i = 0;
  while (i < N && value > bounds[i]) ++i;
  return i;  // N: +Inf
}

std::size_t status_index(int status) {
  for (std::size_t i = 0; i < Metrics::kStatuses.size(); ++i)
    if (Metrics::kStatuses[i] == status) return i;
  // An unlisted status shares the last slot with 500, and render() labels that slot "other".
  return Metrics::kStatuses.size() - 1;
}

// Starts at 1 because a thread's fresh ShardCache has owner 0, which must match no Metrics.
std::atomic<std::uint64_t> next_metrics_id{1};

std::string number(double v) {
  char buf[40];
  // Nine significant digits keep small bounds readable: 0.00025 stays 0.00025, where
  // std::to_string would give 0.000250.
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

}  // namespace

// Compares the whole path, so one that still carries a query string counts as kOther.
Endpoint endpoint_of(std::string_view path) {
  if (path == reply_format::kSubmitPath) return Endpoint::kSubmit;
  if (path == reply_format::kListPath) return Endpoint::kList;
  if (path == daily_format::kSubmitPath) return Endpoint::kDailySubmit;
  if (path == daily_format::kListPath) return Endpoint::kDailyList;
  if (path == daily_format::kRunPath) return Endpoint::kDailyRun;
  if (path == "/healthz") return Endpoint::kHealth;
  return Endpoint::kOther;
}

// One thread's counters, on cache lines of their own.
struct alignas(64) Metrics::Shard {
  Counter requests[kEndpoints][kStatuses.size()] = {};
  // The extra slot takes the values above the last bound, the index N that bucket_of returns.
  Counter latency[kEndpoints][kLatencyBuckets.size() + 1] = {};
  Counter latency_nanos[kEndpoints] = {};
  Counter refused_connections{0};
  Counter batch_sizes[kBatchBuckets.size() + 1] = {};
  Counter batch_size_sum{0};
  Counter commit_times[kCommitBuckets.size() + 1] = {};
  Counter commit_nanos{0};
  Counter batches_failed{0};
  Counter database_errors{0};
};

namespace {
// Which shard this thread writes, for the Metrics it last counted on.
struct ShardCache {
  std::uint64_t owner = 0;
  void* shard = nullptr;
};
thread_local ShardCache shard_cache;
}  // namespace

Metrics::Metrics() : shards_(new Shard[kShards]), id_(next_metrics_id++) {}

Metrics::~Metrics() { delete[] shards_; }

// A thread's first call on this Metrics takes the next number modulo kShards, so the 65th thread
// shares a shard with the first; this is why the counters need atomic adds. A thread that goes to
// another Metrics and comes back takes a new number. The totals stay right, since render() reads
// all the shards.
Metrics::Shard& Metrics::shard() {
  if (shard_cache.owner != id_) {
    shard_cache.owner = id_;
    shard_cache.shard = &shards_[next_shard_++ % kShards];
  }
  return *static_cast<Shard*>(shard_cache.shard);
}

void Metrics::request(Endpoint endpoint, int status, double seconds) {
  Shard& s = shard();
  auto e = static_cast<std::size_t>(endpoint);
  add(s.requests[e][status_index(status)]);
  add(s.latency[e][bucket_of(kLatencyBuckets, seconds)]);
  add(s.latency_nanos[e], to_nanos(seconds));
}

void Metrics::connection_refused() { add(shard().refused_connections); }

// A failed batch still enters the size and time histograms; batches_failed counts it in addition.
void Metrics::batch(std::size_t size, double seconds, bool stored) {
  Shard& s = shard();
  add(s.batch_sizes[bucket_of(kBatchBuckets, static_cast<std::uint32_t>(size))]);
  add(s.batch_size_sum, size);
  add(s.commit_times[bucket_of(kCommitBuckets, seconds)]);
  add(s.commit_nanos, to_nanos(seconds));
  if (!stored) add(s.batches_failed);
}

void Metrics::database_error() { add(shard().database_errors); }

std::string Metrics::render(const MetricsGauges& gauges) const {
  // Sums over the shards, by a pointer to the member counter.
  auto sum = [this](auto pick) {
    std::uint64_t total = 0;
    // shards_ is a plain pointer, so the shards are not const even in this const method, and
    // `pick` can return a Counter&.
    for (std::size_t i = 0; i < kShards; ++i) total += pick(shards_[i]).load(std::memory_order_relaxed);
    return total;
  };
  std::string out;
  auto line = [&out](const std::string& text) {
    out += text;
    out += '\n';
  };
  auto help = [&line](const char* name, const char* type, const char* text) {
    line(std::string("# HELP ") + name + " " + text);
    line(std::string("# TYPE ") + name + " " + type);
  };

  help("zv_build_info", "gauge", "The service's version.");
  line("zv_build_info{version=\"" ZV_VERSION "\"} 1");

  help("zv_requests_total", "counter", "Requests answered, by endpoint and status (0: closed unanswered).");
  for (std::size_t e = 0; e < kEndpoints; ++e) {
    for (std::size_t k = 0; k < kStatuses.size(); ++k) {
      std::uint64_t n = sum([e, k](Shard& s) -> Counter& { return s.requests[e][k]; });
      // A pair of endpoint and status has no line until its first request, which keeps the output
      // short.
      if (n == 0) continue;
      line(std::string("zv_requests_total{endpoint=\"") + kEndpointNames[e] + "\",status=\"" +
           (k + 1 == kStatuses.size() ? std::string("other") : std::to_string(kStatuses[k])) + "\"} " +
           std::to_string(n));
    }
  }

  help("zv_request_duration_seconds", "histogram", "Time from a request's head to its reply's last byte.");
  for (std::size_t e = 0; e < kEndpoints; ++e) {
    std::string label = std::string("endpoint=\"") + kEndpointNames[e] + "\"";
    std::uint64_t cumulative = 0;
    for (std::size_t b = 0; b <= kLatencyBuckets.size(); ++b) {
      // Each bucket includes those below it: stored counts of 3, 2 and 0 are written as 3, 5 and
      // 5.
      cumulative += sum([e, b](Shard& s) -> Counter& { return s.latency[e][b]; });
      std::string le = b < kLatencyBuckets.size() ? number(kLatencyBuckets[b]) : "+Inf";
      line("zv_request_duration_seconds_bucket{" + label + ",le=\"" + le + "\"} " + std::to_string(cumulative));
    }
    line("zv_request_duration_seconds_sum{" + label + "} " +
         number(static_cast<double>(sum([e](Shard& s) -> Counter& { return s.latency_nanos[e]; })) / 1e9));
    // The count reuses the running total instead of summing again, so it equals the +Inf bucket
    // even while other threads are counting.
    line("zv_request_duration_seconds_count{" + label + "} " + std::to_string(cumulative));
  }

  help("zv_rate_limited_requests_total", "counter", "Requests refused by a rate limit (429).");
  {
    std::uint64_t n = 0;
    // Has no counter of its own: it adds up the 429 slot of every endpoint, so 429 must stay in
    // kStatuses.
    for (std::size_t e = 0; e < kEndpoints; ++e)
      n += sum([e](Shard& s) -> Counter& { return s.requests[e][status_index(429)]; });
    line("zv_rate_limited_requests_total " + std::to_string(n));
  }

  help("zv_open_connections", "gauge", "Client connections open now.");
  // Calling an empty std::function would throw, so a gauge that was not set reads as 0.
  line("zv_open_connections " + std::to_string(gauges.open_connections ? gauges.open_connections() : 0));
  help("zv_max_connections", "gauge", "Client connections the service accepts at most.");
  line("zv_max_connections " + std::to_string(gauges.max_connections ? gauges.max_connections() : 0));
  help("zv_refused_connections_total", "counter", "Connections refused past max-connections.");
  line("zv_refused_connections_total " + std::to_string(sum([](Shard& s) -> Counter& { return s.refused_connections; })));

  help("zv_submit_batch_size", "histogram", "Submits stored together by one commit of the group commit.");
  {
    std::uint64_t cumulative = 0;
    for (std::size_t b = 0; b <= kBatchBuckets.size(); ++b) {
      cumulative += sum([b](Shard& s) -> Counter& { return s.batch_sizes[b]; });
      std::string le = b < kBatchBuckets.size() ? std::to_string(kBatchBuckets[b]) : "+Inf";
      line("zv_submit_batch_size_bucket{le=\"" + le + "\"} " + std::to_string(cumulative));
    }
    line("zv_submit_batch_size_sum " + std::to_string(sum([](Shard& s) -> Counter& { return s.batch_size_sum; })));
    line("zv_submit_batch_size_count " + std::to_string(cumulative));
  }
  help("zv_submit_commit_seconds", "histogram", "Time one batch's transaction took, to its commit.");
  {
    std::uint64_t cumulative = 0;
    for (std::size_t b = 0; b <= kCommitBuckets.size(); ++b) {
      cumulative += sum([b](Shard& s) -> Counter& { return s.commit_times[b]; });
      std::string le = b < kCommitBuckets.size() ? number(kCommitBuckets[b]) : "+Inf";
      line("zv_submit_commit_seconds_bucket{le=\"" + le + "\"} " + std::to_string(cumulative));
    }
    line("zv_submit_commit_seconds_sum " +
         number(static_cast<double>(sum([](Shard& s) -> Counter& { return s.commit_nanos; })) / 1e9));
    line("zv_submit_commit_seconds_count " + std::to_string(cumulative));
  }
  help("zv_submit_batches_failed_total", "counter", "Batches whose transaction failed (each submit of it got 503).");
  line("zv_submit_batches_failed_total " + std::to_string(sum([](Shard& s) -> Counter& { return s.batches_failed; })));

  help("zv_list_cache_builds_total", "counter", "Times the list reply was built anew after the best entries changed.");
  line("zv_list_cache_builds_total " + std::to_string(gauges.list_cache_builds ? gauges.list_cache_builds() : 0));

  help("zv_daily_replays_total", "counter", "Daily runs replayed: accepted (stored) or refused (422).");
  {
    // Derived from the statuses of the daily submit requests, so a change to what that endpoint
    // answers changes these figures too.
    auto daily = static_cast<std::size_t>(Endpoint::kDailySubmit);
    line("zv_daily_replays_total{result=\"accepted\"} " +
         std::to_string(sum([daily](Shard& s) -> Counter& { return s.requests[daily][status_index(200)]; })));
    line("zv_daily_replays_total{result=\"refused\"} " +
         std::to_string(sum([daily](Shard& s) -> Counter& { return s.requests[daily][status_index(422)]; })));
  }

  help("zv_database_errors_total", "counter", "Database failures the service met (and logged).");
  line("zv_database_errors_total " + std::to_string(sum([](Shard& s) -> Counter& { return s.database_errors; })));
  return out;
}

}  // namespace zv::server
