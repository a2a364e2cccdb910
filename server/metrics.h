#pragma once
// The service's counters for /metrics (Prometheus text format): requests by
// endpoint and status, a latency histogram per endpoint, refused
// connections, group-commit batches and their commit times, database errors.
// Counting is cheap: each thread adds to a shard of its own (relaxed atomics
// on a cache line no other thread writes), and only a scrape adds the shards
// up. Counted by the connections (request_log.h), the service's accept loop
// and the metered store; rendered by the admin listener (admin_server.h).

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zv::server {

// The endpoints the metrics tell apart; kOther is every other path.
enum class Endpoint : std::uint8_t { kSubmit, kList, kDailySubmit, kDailyList, kDailyRun, kHealth, kOther, kCount };
Endpoint endpoint_of(std::string_view path);

// Gauges read at scrape time from the parts that keep them.
struct MetricsGauges {
  std::function<std::int64_t()> open_connections;
  std::function<std::int64_t()> max_connections;
  std::function<std::uint64_t()> list_cache_builds;
};

class Metrics {
 public:
  // The statuses the service answers with; anything else counts as the last.
  static constexpr std::array<int, 13> kStatuses = {200, 400, 403, 404, 405, 411, 413, 422, 429, 431, 503, 0, 500};
  // Upper bounds of the latency buckets in seconds (+Inf follows).
  static constexpr std::array<double, 14> kLatencyBuckets = {0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01,
                                                              0.025,  0.05,    0.1,    0.25,  0.5,   1,     2.5};
  static constexpr std::array<std::uint32_t, 8> kBatchBuckets = {1, 2, 4, 16, 64, 256, 1024, 4096};
  static constexpr std::array<double, 10> kCommitBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01,
                                                             0.025,  0.05,  0.1,    0.25,  1};

  Metrics();
  ~Metrics();
  Metrics(const Metrics&) = delete;
  Metrics& operator=(const Metrics&) = delete;

  // A request answered with `status` after `seconds`.
  void request(Endpoint endpoint, int status, double seconds);
  void connection_refused();
  // A batch of the group commit: its size and the time its commit took.
  void batch(std::size_t size, double seconds, bool stored);
  void database_error();

  // The whole exposition, with the gauges read now.
  std::string render(const MetricsGauges& gauges) const;

 private:
  struct Shard;
  Shard& shard();

  static constexpr std::size_t kShards = 64;
  Shard* shards_;  // kShards of them
  // Tells this Metrics from one made later at the same address, for the
  // shard each thread remembers.
  const std::uint64_t id_;
  std::atomic<std::size_t> next_shard_{0};
};

}  // namespace zv::server
