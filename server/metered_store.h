#pragma once
// The store as the group commit sees it, timed: each batch's size and the
// time its transaction took go to the metrics, and every failure counts as
// a database error. Everything else passes straight through. Made by Core
// (core.h) in front of the service's store when metrics are kept.

#include <chrono>

#include "server/metrics.h"
#include "server/store.h"

namespace zv::server {

class MeteredStore final : public Store {
 public:
  MeteredStore(Store& inner, Metrics* metrics) : inner_(inner), metrics_(metrics) {}

  // Daily results count in the batch's size: they share its transaction.
  std::vector<DailyChange> commit(const std::vector<Submission>& batch,
                                  const std::vector<DailyResult>& daily) override {
    if (!metrics_) return inner_.commit(batch, daily);
    auto started = std::chrono::steady_clock::now();
    std::vector<DailyChange> changed;
    try {
      changed = inner_.commit(batch, daily);
    } catch (const StoreError&) {
      metrics_->batch(batch.size() + daily.size(), seconds_since(started), false);
      throw;
    }
    metrics_->batch(batch.size() + daily.size(), seconds_since(started), true);
    return changed;
  }
  std::size_t concurrent_commits() const override { return inner_.concurrent_commits(); }
  std::vector<Entry> best(std::size_t limit) override { return inner_.best(limit); }
  std::vector<Entry> all() override { return inner_.all(); }
  bool remove(std::int64_t id) override { return inner_.remove(id); }
  void ping() override { inner_.ping(); }
  void probe_write() override { inner_.probe_write(); }
  bool changed_elsewhere() override { return inner_.changed_elsewhere(); }

 private:
  static double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
  }

  Store& inner_;
  Metrics* metrics_;
};

}  // namespace zv::server
