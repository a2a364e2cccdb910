#pragma once
// The daily rankings the service answers from: each day asked for (and the
// days still open, from the start) read once from the database into a
// DayRanking, then kept up to date with this instance's commits and with
// what other instances store (PostgreSQL's notifications, looked for every
// 5 ms), so that the daily replies never wait for the database. A day being
// read answers nothing yet: its requests wait for it (bounded in number;
// their connections bound the time). Reads and the look for changes run on a
// thread of their own. Thread-safe. Owned by Core.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "server/daily_store.h"
#include "server/day_ranking.h"
#include "server/service.h"

namespace zv::server {

class DailyRankings {
 public:
  // Called once the day is in memory (true) or could not be read (false).
  using Ready = std::function<void(bool)>;

  static constexpr std::size_t kDaysKept = 8;      // days held at most; the least asked for goes
  static constexpr std::size_t kMaxWaiting = 4096; // requests waiting for days being read

  // `open_days`: the dates to read from the start (the days still taking results).
  DailyRankings(DailyStore& store, LogSink log, std::vector<std::string> open_days = {});
  ~DailyRankings();
  DailyRankings(const DailyRankings&) = delete;
  DailyRankings& operator=(const DailyRankings&) = delete;

  // The reply body for the device ("" for none) on the date, when the day is
  // in memory; otherwise nothing, and the day is being read.
  std::optional<std::string> reply(const std::string& date, std::string_view device);

  // Calls `ready` when the date's day is in memory, at once when it is
  // already; false, with no call, when kMaxWaiting wait already.
  bool when_ready(const std::string& date, Ready ready);

  // The reply as reply() gives it, waiting for the day to be read first
  // (for the tests and the synchronous endpoints). Throws StoreError when
  // the day cannot be read.
  std::string reply_now(const std::string& date, std::string_view device);

  // Results this instance committed.
  void apply(const std::vector<DailyChange>& changes);

  // A stored result a moderator deleted (here or on another instance): out
  // of the day at once, when the day is held.
  void remove(const DailyChange& removed);

  // The key of the day's result at `rank` (1 = best), when the day is in
  // memory (`held`; otherwise it is being read).
  struct AtRank {
    bool held = false;
    std::optional<RankKey> key;
  };
  AtRank at_rank(const std::string& date, std::size_t rank);

  // Ends the reads; every waiting request is told the day failed.
  void stop();

 private:
  struct Day {
    std::shared_mutex lock;
    std::unique_ptr<DayRanking> live;  // what is answered; null until first read
    bool reading = false;
    bool read_again = false;  // asked for while a read ran: read once more after it
    struct Pending {
      DailyChange change;
      bool removed = false;
    };
    std::vector<Pending> pending;  // applied while a read runs, for the read's ranking, in order
    std::vector<Ready> waiters;
    std::atomic<std::uint64_t> last_used{0};
  };

  std::shared_ptr<Day> day(const std::string& date);  // finds it, or makes it and queues its read
  void read(const std::string& date, const std::shared_ptr<Day>& day);
  void apply_to(Day& d, const DailyChange& c);
  void queue_read(const std::string& date, Day& d);  // under mutex_ and d.lock
  void evict();
  void loop();

  DailyStore& store_;
  const LogSink log_;
  std::mutex mutex_;  // guards days_, queue_, waiting_, stopping_
  std::condition_variable wake_;
  std::map<std::string, std::shared_ptr<Day>> days_;
  std::deque<std::string> queue_;  // dates to read
  std::size_t waiting_ = 0;
  bool stopping_ = false;
  std::atomic<bool> stop_reading_{false};
  std::atomic<std::uint64_t> clock_{0};  // counts replies, to find the least asked day
  std::thread thread_;
};

}  // namespace zv::server
