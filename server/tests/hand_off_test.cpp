// The hand-offs between the service's threads, batched: the daily threads
// take jobs a few at a time and the writer answers a whole commit at once,
// each event loop getting its share in one handler (post_group.h). Every
// request must still be answered exactly once, on its own loop, and a
// submit only after the commit that stored it; with two writers, a device's
// items never in two commits at once and committed in their order.
#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/daily_work.h"
#include "server/post_group.h"
#include "server/submit_queue.h"

namespace zv::server {
namespace {

namespace asio = boost::asio;

// Two event loops, as the service runs one per core.
struct Loops {
  asio::io_context contexts[2];
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> guards[2];
  std::thread threads[2];
  std::thread::id ids[2];

  Loops() {
    for (int i = 0; i < 2; ++i) {
      guards[i].emplace(contexts[i].get_executor());
      threads[i] = std::thread([this, i] {
        ids[i] = std::this_thread::get_id();
        contexts[i].run();
      });
    }
  }
  ~Loops() {
    for (int i = 0; i < 2; ++i) guards[i].reset();
    for (std::thread& t : threads) t.join();
  }
  PostGroup::Executor executor(int i) { return contexts[i].get_executor(); }
};

template <class Done>
bool wait_until(Done done) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(HandOff, DailyJobsFromManyThreadsAreEachAnsweredOnceOnTheirLoop) {
  constexpr int kPosters = 4, kPerPoster = 2000;
  Loops loops;
  std::mutex mutex;
  std::map<int, std::vector<int>> answered;  // by poster, in the order answered
  std::atomic<int> wrong_thread{0}, refused{0};
  {
    DailyWork work(3, kPosters * kPerPoster);
    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p) {
      posters.emplace_back([&, p] {
        const int loop = p % 2;
        for (int i = 0; i < kPerPoster; ++i) {
          bool queued = work.post(
              [&, p, i, loop] {
                PostGroup::post_to(loops.executor(loop), [&, p, i, loop] {
                  if (std::this_thread::get_id() != loops.ids[loop]) wrong_thread++;
                  std::lock_guard lock(mutex);
                  answered[p].push_back(i);
                });
              },
              [&] { refused++; });
          ASSERT_TRUE(queued);
        }
      });
    }
    for (std::thread& t : posters) t.join();
  }  // runs what is queued, then joins
  ASSERT_TRUE(wait_until([&] {
    std::lock_guard lock(mutex);
    std::size_t n = 0;
    for (auto& [p, got] : answered) n += got.size();
    return n == kPosters * kPerPoster;
  }));
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(wrong_thread, 0);
  std::lock_guard lock(mutex);
  for (int p = 0; p < kPosters; ++p) {
    std::vector<int>& got = answered[p];
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kPerPoster));
    EXPECT_EQ(std::set<int>(got.begin(), got.end()).size(), got.size()) << "answered twice";
  }
}

// A store of which the queue's tests only use commit().
class CommitOnlyStore : public Store {
 public:
  std::vector<Entry> best(std::size_t) override { return {}; }
  std::vector<Entry> all() override { return {}; }
  bool remove(std::int64_t) override { return false; }
  void ping() override {}
  void probe_write() override {}
  bool changed_elsewhere() override { return false; }
};

// What a commit stored, as the writer thread saw it.
class CountingStore final : public CommitOnlyStore {
 public:
  std::vector<DailyChange> commit(const std::vector<Submission>& batch, const std::vector<DailyResult>& daily) override {
    std::lock_guard lock(mutex_);
    for (const Submission& s : batch) committed_.insert(s.device);
    std::vector<DailyChange> changes;
    for (const DailyResult& r : daily) {
      committed_.insert(r.device);
      changes.push_back({r.date, r.device, r.standalone, r.name, r.moves, r.frames, ++seq_});
    }
    return changes;
  }
  bool committed(const std::string& device) {
    std::lock_guard lock(mutex_);
    return committed_.count(device) > 0;
  }

 private:
  std::mutex mutex_;
  std::set<std::string> committed_;
  std::int64_t seq_ = 0;
};

TEST(HandOff, EverySubmitIsAnsweredOnceOnItsLoopAfterItsCommit) {
  constexpr int kPushers = 4, kPerPusher = 1500;
  Loops loops;
  CountingStore store;
  std::atomic<int> answers{0}, early{0}, failed{0}, wrong_thread{0};
  std::mutex mutex;
  std::set<std::string> answered;
  std::atomic<int> twice{0};
  {
    SubmitQueue queue(store, {[](const std::vector<Submission>&, const std::vector<DailyChange>&, const std::string*) {},
                              [] {}});
    std::vector<std::thread> pushers;
    for (int p = 0; p < kPushers; ++p) {
      pushers.emplace_back([&, p] {
        const int loop = p % 2;
        for (int i = 0; i < kPerPusher; ++i) {
          const std::string device = "d" + std::to_string(p) + "-" + std::to_string(i);
          auto done = [&, device, loop](bool stored) {
            PostGroup::post_to(loops.executor(loop), [&, device, loop, stored] {
              if (!stored) failed++;
              if (!store.committed(device)) early++;
              if (std::this_thread::get_id() != loops.ids[loop]) wrong_thread++;
              std::lock_guard lock(mutex);
              if (!answered.insert(device).second) twice++;
              answers++;
            });
          };
          if (i % 2) {
            queue.push(DailyResult{"2026-01-01", device, false, "N", 9, 100 + i, "1L"}, done);
          } else {
            queue.push(Submission{device, false, "N", 10 + i}, done);
          }
        }
      });
    }
    for (std::thread& t : pushers) t.join();
    ASSERT_TRUE(wait_until([&] { return answers == kPushers * kPerPusher; }));
  }
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(early, 0) << "answered before its commit";
  EXPECT_EQ(wrong_thread, 0);
  EXPECT_EQ(twice, 0);
}

// Two writers, as on PostgreSQL: their commits run at the same time (the
// store holds the first commit until a second one runs beside it), yet no
// device is in two commits at once, each device's items are committed in the
// order they were pushed, and each is answered once, after its commit.
class OverlapStore final : public CommitOnlyStore {
 public:
  std::vector<DailyChange> commit(const std::vector<Submission>& batch, const std::vector<DailyResult>& daily) override {
    std::unique_lock lock(mutex_);
    std::vector<std::string> mine;
    for (const Submission& s : batch) mine.push_back(s.device + "#" + std::to_string(s.seconds));
    for (const DailyResult& r : daily) mine.push_back(r.device + "#" + std::to_string(r.frames));
    std::set<std::string> devices;  // one commit may hold a device more than once
    for (const std::string& item : mine) devices.insert(item.substr(0, item.find('#')));
    for (const std::string& device : devices) {
      if (!in_flight_.insert(device).second) shared_device_ = true;
    }
    for (const std::string& item : mine) {
      const std::string device = item.substr(0, item.find('#'));
      const int order = std::stoi(item.substr(item.find('#') + 1));
      int& last = last_order_[device];
      if (order <= last) out_of_order_ = true;
      last = order;
    }
    ++running_;
    if (running_ > 1) overlapped_ = true;
    changed_.notify_all();
    // The first commit waits for a second one beside it; a failing run gives up.
    if (!overlapped_) changed_.wait_for(lock, std::chrono::seconds(30), [&] { return overlapped_; });
    --running_;
    for (const std::string& device : devices) in_flight_.erase(device);
    committed_.insert(mine.begin(), mine.end());
    std::vector<DailyChange> changes;
    for (const DailyResult& r : daily) changes.push_back({r.date, r.device, r.standalone, r.name, r.moves, r.frames, ++seq_});
    return changes;
  }
  std::size_t concurrent_commits() const override { return 2; }
  bool committed(const std::string& item) {
    std::lock_guard lock(mutex_);
    return committed_.count(item) > 0;
  }
  bool overlapped() {
    std::lock_guard lock(mutex_);
    return overlapped_;
  }
  bool shared_device() {
    std::lock_guard lock(mutex_);
    return shared_device_;
  }
  bool out_of_order() {
    std::lock_guard lock(mutex_);
    return out_of_order_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::set<std::string> in_flight_, committed_;
  std::map<std::string, int> last_order_;
  int running_ = 0;
  bool overlapped_ = false, shared_device_ = false, out_of_order_ = false;
  std::int64_t seq_ = 0;
};

TEST(HandOff, TwoWritersNeverShareADeviceAndKeepEachDevicesOrder) {
  constexpr int kPushers = 4, kPerPusher = 1500, kDevicesEach = 40;
  Loops loops;
  OverlapStore store;
  std::atomic<int> answers{0}, early{0}, failed{0}, wrong_thread{0};
  {
    SubmitQueue queue(store, {[](const std::vector<Submission>&, const std::vector<DailyChange>&, const std::string*) {},
                              [] {}},
                      store.concurrent_commits());
    std::vector<std::thread> pushers;
    for (int p = 0; p < kPushers; ++p) {
      pushers.emplace_back([&, p] {
        const int loop = p % 2;
        for (int i = 1; i <= kPerPusher; ++i) {
          // A device's items come from one pusher, in rising order.
          const std::string device = "d" + std::to_string(p) + "-" + std::to_string(i % kDevicesEach);
          const std::string item = device + "#" + std::to_string(i);
          auto done = [&, item, loop](bool stored) {
            PostGroup::post_to(loops.executor(loop), [&, item, loop, stored] {
              if (!stored) failed++;
              if (!store.committed(item)) early++;
              if (std::this_thread::get_id() != loops.ids[loop]) wrong_thread++;
              answers++;
            });
          };
          if (i % 2) {
            queue.push(DailyResult{"2026-01-01", device, false, "N", 9, i, "1L"}, done);
          } else {
            queue.push(Submission{device, false, "N", i}, done);
          }
        }
      });
    }
    for (std::thread& t : pushers) t.join();
    ASSERT_TRUE(wait_until([&] { return answers == kPushers * kPerPusher; }));
  }
  EXPECT_TRUE(store.overlapped()) << "the two writers never committed at once";
  EXPECT_FALSE(store.shared_device()) << "a device in two commits at once";
  EXPECT_FALSE(store.out_of_order()) << "a device's items committed out of their order";
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(early, 0) << "answered before its commit";
  EXPECT_EQ(wrong_thread, 0);
}

}  // namespace
}  // namespace zv::server
