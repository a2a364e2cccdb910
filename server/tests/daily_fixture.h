#pragma once
// The daily endpoints on a fresh database of each backend, with a clock the
// test sets (noon of kDay to start), for daily_test.cpp and daily_run_test.cpp.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "server/daily_endpoints.h"
#include "server/daily_rankings.h"
#include "server/daily_store.h"
#include "server/store.h"
#include "server/tests/backends.h"
#include "server/tests/daily_runs.h"

namespace zv::server::testing {

inline constexpr const char* kDay = "2026-12-24";
inline constexpr std::int64_t kNoon = 1798070400 + 12 * 3600;  // 2026-12-24 12:00 UTC

// A daily submit's form body for a run the service accepts.
inline std::string submit_body(const std::string& id, const std::string& name, const std::string& date,
                               const PlayedRun& r, const std::string& hash = "4817") {
  return "id=" + id + "&name=" + name + "&hash=" + hash + "&date=" + date + "&run=" + r.run +
         "&frames=" + std::to_string(r.frames);
}

class DailyBackendTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    writes_ = open_store(db_url);
    store_ = open_daily_store(db_url);
    rankings_ = std::make_unique<DailyRankings>(*store_, [](const std::string&) {});
    endpoints_ = std::make_unique<DailyEndpoints>(rules_, *writes_, *rankings_, [this] { return now_.load(); });
  }
  void TearDown() override {
    endpoints_.reset();
    rankings_.reset();
    store_.reset();
    writes_.reset();
    BackendTest::TearDown();
  }
  DailyEndpoints& endpoints() { return *endpoints_; }
  DailyStore& store() { return *store_; }
  Store& writes() { return *writes_; }
  DailyRankings& rankings() { return *rankings_; }

  const CheckRules rules_{"4817", 24};
  std::atomic<std::int64_t> now_{kNoon};

 private:
  std::unique_ptr<Store> writes_;
  std::unique_ptr<DailyStore> store_;
  std::unique_ptr<DailyRankings> rankings_;
  std::unique_ptr<DailyEndpoints> endpoints_;
};

}  // namespace zv::server::testing
