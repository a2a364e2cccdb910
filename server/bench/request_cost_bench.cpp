// What counting a request for /metrics adds to each request, beside the
// line the log takes anyway: the request log with metrics off (the default)
// and on, on one thread and on two at once (the benchmark's two cores).
// Run by server/bench/run.sh (PARTS=metrics), which sets it against the
// service's CPU time per list request.
#include <benchmark/benchmark.h>

#include "server/metrics.h"
#include "server/request_log.h"

namespace {

using namespace zv::server;

const RequestRecord kList{"POST", "/quelmira/ShowHiscore.php", "127.0.0.1", 200, 180, 0.00021};

void LogOnly(benchmark::State& state) {
  static const RequestLog log(LogFormat::kText, [](const std::string& line) { benchmark::DoNotOptimize(line.data()); },
                              nullptr);
  for (auto _ : state) log(kList);
}

void LogAndMetrics(benchmark::State& state) {
  static Metrics metrics;
  static const RequestLog log(LogFormat::kText, [](const std::string& line) { benchmark::DoNotOptimize(line.data()); },
                              &metrics);
  for (auto _ : state) log(kList);
}

void MetricsAlone(benchmark::State& state) {
  static Metrics metrics;
  for (auto _ : state) metrics.request(Endpoint::kList, 200, 0.00021);
}

void Scrape(benchmark::State& state) {
  static Metrics metrics;
  for (auto _ : state) benchmark::DoNotOptimize(metrics.render({}));
}

BENCHMARK(LogOnly)->Threads(1)->Threads(2);
BENCHMARK(LogAndMetrics)->Threads(1)->Threads(2);
BENCHMARK(MetricsAlone)->Threads(1)->Threads(2);
BENCHMARK(Scrape);

}  // namespace

BENCHMARK_MAIN();
