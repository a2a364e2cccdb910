// The daily rankings in memory against the database's own ranking: the
// order-statistic tree against a plain ordered set; a table of results full
// of ties in moves and frames, stored in batches, ranked both ways (the
// tree's walk and the database's ORDER BY and COUNT) to the same rows in the
// same order, also when read anew, and so when two commits are in flight
// at once; a moderator's deletions leave it at
// once; what another instance stores reaches this one; a file from before AUTOINCREMENT numbered the results ranks new ones
// after its own.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/daily_rankings.h"
#include "server/daily_runs.h"
#include "server/daily_store.h"
#include "server/moderation.h"
#include "server/moderation_store.h"
#include "server/sql_connection.h"
#include "server/rank_tree.h"
#include "server/store.h"
#include "server/submit_queue.h"
#include "server/tests/backends.h"

namespace zv::server::testing {
namespace {

constexpr const char* kDay = "2026-12-24";

TEST(RankTree, CountsAndOrdersAsAnOrderedSetDoes) {
  RankTree tree;
  std::set<RankKey> model;
  std::mt19937_64 random(7);
  auto some_key = [&] {
    // Few distinct moves and frames: ties everywhere, told apart by seq.
    return rank_key(9 + static_cast<int>(random() % 3), 100 + static_cast<std::int64_t>(random() % 20),
                    static_cast<std::int64_t>(random() % 5000));
  };
  for (int i = 0; i < 60000; ++i) {
    RankKey k = some_key();
    if (random() % 3 == 0) {
      ASSERT_EQ(tree.erase(k), model.erase(k) > 0);
    } else {
      ASSERT_EQ(tree.insert(k), model.insert(k).second);
    }
    if (i % 997 == 0) {
      ASSERT_EQ(tree.size(), model.size());
      for (int q = 0; q < 50; ++q) {
        RankKey probe = some_key();
        ASSERT_EQ(tree.rank(probe), static_cast<std::size_t>(std::distance(model.begin(), model.lower_bound(probe))));
      }
      std::vector<RankKey> first(model.begin(), std::next(model.begin(), std::min<std::size_t>(10, model.size())));
      ASSERT_EQ(tree.first(10), first);
    }
  }
  // In order, as a day is read, then everything out again.
  RankTree ordered;
  for (int i = 0; i < 100000; ++i) ASSERT_TRUE(ordered.insert(rank_key(5, i / 7, i)));
  EXPECT_EQ(ordered.size(), 100000u);
  EXPECT_EQ(ordered.rank(rank_key(5, 1000, 0)), 7000u);
  for (int i = 0; i < 100000; i += 2) ASSERT_TRUE(ordered.erase(rank_key(5, i / 7, i)));
  EXPECT_EQ(ordered.rank(rank_key(5, 1000, 0)), 3500u);
  for (int i = 1; i < 100000; i += 2) ASSERT_TRUE(ordered.erase(rank_key(5, i / 7, i)));
  EXPECT_EQ(ordered.size(), 0u);
  EXPECT_TRUE(ordered.first(10).empty());
}

// The reply as the database ranks the day (the way the service ranked it
// before the rankings were kept in memory).
std::string database_reply(DailyStore& store, const std::string& device) {
  std::string out;
  for (const DailyEntry& e : store.best(kDay, 10))
    out += std::to_string(e.rank) + "___" + e.name + "___" + std::to_string(e.moves) + "___" +
           std::to_string(e.frames) + ",,,";
  if (!device.empty() && device[0] != '_') {
    if (auto own = store.own(kDay, device))
      out += "you___" + std::to_string(own->rank) + "___" + std::to_string(own->moves) + "___" +
             std::to_string(own->frames) + ",,,";
  }
  return out;
}

DailyResult result(const std::string& device, int moves, std::int64_t frames, const std::string& name) {
  return {kDay, device, device[0] == '_', name, moves, frames, "1L"};
}

class DailyRankingTest : public BackendTest {};

TEST_P(DailyRankingTest, TiesRankTheSameInMemoryAsInTheDatabase) {
  auto writes = open_store(db_url);
  auto reads = open_daily_store(db_url);
  DailyRankings live(*reads, [](const std::string&) {});
  // Batches as the group commit makes them: equal results, improvements and
  // worse ones in the same batch, standalone entries with the same id.
  const std::vector<std::vector<DailyResult>> batches = {
      {result("a", 9, 100, "A")},
      {result("b", 9, 100, "B"), result("_1", 9, 100, "S1"), result("c", 9, 90, "C")},
      {result("d", 11, 50, "D"), result("a", 9, 100, "A again"), result("e", 9, 100, "E")},
      {result("b", 9, 95, "B better"), result("_1", 9, 100, "S2"), result("f", 7, 200, "F"),
       result("f", 7, 200, "F same"), result("f", 7, 150, "F better")},
      {result("g", 9, 100, "G"), result("h", 11, 50, "H"), result("i", 9, 90, "I"), result("c", 11, 10, "C worse")},
      {result("j", 9, 100, "J"), result("k", 9, 100, "K"), result("l", 8, 100, "L"), result("m", 9, 100, "M")},
      {result("a", 8, 100, "A best"), result("n", 9, 100, "N"), result("_2", 7, 150, "S3")},
  };
  const std::vector<std::string> askers = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l",
                                           "m", "n", "_1", "nobody", ""};
  live.reply_now(kDay, "");  // the day is in memory before the first result
  for (const auto& batch : batches) {
    live.apply(writes->commit({}, batch));
    for (const std::string& asker : askers)
      ASSERT_EQ(live.reply_now(kDay, asker), database_reply(*reads, asker)) << "asker " << asker;
  }
  // Read anew from the database: the same.
  DailyRankings fresh(*reads, [](const std::string&) {});
  for (const std::string& asker : askers)
    EXPECT_EQ(fresh.reply_now(kDay, asker), database_reply(*reads, asker)) << "asker " << asker;
  EXPECT_NE(fresh.reply_now(kDay, "k").find("you___13___9___100,,,"), std::string::npos) << fresh.reply_now(kDay, "k");
}

// The group commit with as many writers as the database takes at once
// (two on PostgreSQL, one on SQLite), fed from several threads: a handful of
// devices sending equal, better and worse results, standalone ones and
// all-time submits between them. Each answer comes after its own commit (the
// database already holds a result as good); at the end each device keeps its
// best result, the earliest sent of equals, as one writer would have kept,
// and the ranking in memory is the database's, asker by asker, also when
// read anew.
TEST_P(DailyRankingTest, CommitsInFlightTogetherRankAsOneWriterWould) {
  auto writes = open_store(db_url);
  auto reads = open_daily_store(db_url);
  auto checks = open_daily_store(db_url);
  std::mutex checks_mutex;
  DailyRankings live(*reads, [](const std::string&) {});
  live.reply_now(kDay, "");
  constexpr int kPushers = 4, kDevices = 12, kRounds = 40;
  auto moves_of = [](int p, int d, int r) { return 9 + (p * 7 + d * 3 + r * 5) % 3; };
  auto frames_of = [](int p, int d, int r) { return 100 + (p + d + r * 11) % 4; };
  std::atomic<int> answered{0}, failed{0}, early{0};
  {
    SubmitQueue queue(*writes,
                      {[&](const std::vector<Submission>&, const std::vector<DailyChange>& changes,
                           const std::string* error) {
                         if (!error) live.apply(changes);
                       },
                       [] {}},
                      writes->concurrent_commits());
    std::vector<std::thread> pushers;
    for (int p = 0; p < kPushers; ++p) {
      pushers.emplace_back([&, p] {
        for (int r = 0; r < kRounds; ++r) {
          for (int d = p; d < kDevices; d += kPushers) {
            const std::string device = "dev" + std::to_string(d);
            const int moves = moves_of(p, d, r);
            const std::int64_t frames = frames_of(p, d, r);
            queue.push(result(device, moves, frames, device + "/" + std::to_string(r)), [&, device, moves, frames](bool stored) {
              if (!stored) failed++;
              std::lock_guard lock(checks_mutex);
              auto own = checks->own(kDay, device);
              if (!own || std::pair(own->moves, own->frames) > std::pair(moves, frames)) early++;
              answered++;
            });
          }
          queue.push(result("_" + std::to_string(p), 9 + r % 3, 100 + r % 4, "S" + std::to_string(p)),
                     [&](bool stored) {
                       if (!stored) failed++;
                       answered++;
                     });
          queue.push(Submission{"all-" + std::to_string(p) + "-" + std::to_string(r % 5), false, "T", 50 + r},
                     [&](bool stored) {
                       if (!stored) failed++;
                       answered++;
                     });
        }
      });
    }
    for (std::thread& t : pushers) t.join();
    ASSERT_TRUE(eventually([&] { return answered == kPushers * kRounds * (kDevices / kPushers + 2); }));
  }
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(early, 0) << "answered before its own commit";
  // Each device's best, the earliest sent of equals (one pusher per device).
  std::map<std::string, std::string> kept;
  for (const DailyEntry& e : reads->best(kDay, 1000)) kept[e.device] = e.name;
  for (int d = 0; d < kDevices; ++d) {
    const int p = d % kPushers;
    int best = 0;
    for (int r = 1; r < kRounds; ++r) {
      if (std::pair(moves_of(p, d, r), frames_of(p, d, r)) < std::pair(moves_of(p, d, best), frames_of(p, d, best))) best = r;
    }
    const std::string device = "dev" + std::to_string(d);
    EXPECT_EQ(kept[device], device + "/" + std::to_string(best));
  }
  std::vector<std::string> askers = {"", "_0", "nobody"};
  for (int d = 0; d < kDevices; ++d) askers.push_back("dev" + std::to_string(d));
  DailyRankings fresh(*reads, [](const std::string&) {});
  for (const std::string& asker : askers) {
    EXPECT_EQ(live.reply_now(kDay, asker), database_reply(*reads, asker)) << "asker " << asker;
    EXPECT_EQ(fresh.reply_now(kDay, asker), database_reply(*reads, asker)) << "asker " << asker;
  }
  EXPECT_EQ(writes->all().size(), static_cast<std::size_t>(kPushers * 5));
}

// Another instance on the same database stores a result: it reaches this
// one's ranking within moments (PostgreSQL's notifications), and so does
// a moderator's deletion there.
TEST_P(DailyRankingTest, WhatAnotherInstanceStoresArrives) {
  if (GetParam() == Backend::Sqlite) GTEST_SKIP() << "one instance writes an SQLite file";
  auto here = open_daily_store(db_url);
  DailyRankings rankings(*here, [](const std::string&) {});
  ASSERT_EQ(rankings.reply_now(kDay, "far"), "");
  auto elsewhere = open_store(db_url);
  elsewhere->commit({}, {result("far", 9, 100, "Far"), result("_7", 9, 120, "Alone")});
  const std::string both = "1___Far___9___100,,,2___Alone___9___120,,,you___1___9___100,,,";
  std::string seen;
  eventually([&] { return (seen = rankings.reply_now(kDay, "far")) == both; });
  EXPECT_EQ(seen, both);
  // A moderator there deletes it: it leaves this one's ranking too.
  auto moderation_store = open_moderation_store(db_url);
  std::int64_t total = 0;
  const std::int64_t far = moderation_store->daily_results(kDay, EntryQuery{}, total).at(0).id;
  ASSERT_TRUE(moderation_store->remove_daily_result(far));
  eventually([&] { return (seen = rankings.reply_now(kDay, "far")) == "1___Alone___9___120,,,"; });
  EXPECT_EQ(seen, "1___Alone___9___120,,,");
}

// A moderator deletes results: each leaves the ranking in memory at once,
// the top ten, the asker's own line and the run shown at each rank agreeing
// with the database; a deleted device's next, worse result counts; so many
// of the best deleted that the names kept run short is read anew.
TEST_P(DailyRankingTest, AModeratorsDeletionLeavesTheRankingAtOnce) {
  auto writes = open_store(db_url);
  auto reads = open_daily_store(db_url);
  DailyRankings live(*reads, [](const std::string&) {});
  auto moderation_store = open_moderation_store(db_url);
  Moderation moderation(*moderation_store, [](const std::string&) {});
  moderation.on_daily_removed([&live](const DailyChange& removed) { live.remove(removed); });
  DailyRuns runs(open_sql_connection(db_url), &live);
  std::vector<DailyResult> day;
  std::vector<std::string> askers = {"", "nobody"};
  for (int i = 0; i < 30; ++i) {
    const std::string device = i % 7 == 3 ? "_" + std::to_string(i) : "d" + std::to_string(i);
    day.push_back(result(device, 9 + i % 3, 100 + i % 4, "N" + std::to_string(i)));
    askers.push_back(device);
  }
  live.reply_now(kDay, "");
  live.apply(writes->commit({}, day));
  auto id_at = [&](std::int64_t rank) {
    std::int64_t total = 0;
    EntryQuery q;
    q.offset = rank - 1;
    q.limit = 1;
    return moderation_store->daily_results(kDay, q, total).at(0).id;
  };
  auto agrees = [&](const std::string& when) {
    for (const std::string& asker : askers) {
      std::optional<std::string> body = live.reply(kDay, asker);  // no wait for a read
      ASSERT_TRUE(body) << when;
      ASSERT_EQ(*body, database_reply(*reads, asker)) << when << ", asker " << asker;
    }
    const std::vector<DailyEntry> best = reads->best(kDay, 10);
    for (std::int64_t rank = 1; rank <= 10; ++rank) {
      std::optional<RankedRun> shown = runs.shown_at(kDay, rank);
      ASSERT_EQ(shown.has_value(), rank <= static_cast<std::int64_t>(best.size())) << when << ", rank " << rank;
      if (shown) {
        EXPECT_EQ(shown->name, best[static_cast<std::size_t>(rank - 1)].name) << when << ", rank " << rank;
        EXPECT_EQ(shown->rank, rank);
      }
    }
  };
  agrees("before");
  for (std::int64_t rank : {1, 5, 10, 17}) {
    ASSERT_EQ(moderation.remove_daily(id_at(rank), "test").status, 200);
    agrees("rank " + std::to_string(rank) + " deleted");
  }
  // The best result's device comes back with a worse one.
  const DailyEntry first = reads->best(kDay, 1).at(0);
  ASSERT_EQ(moderation.remove_daily(id_at(1), "test").status, 200);
  live.apply(writes->commit({}, {result(first.device, 12, 500, "Back")}));
  agrees("a deleted device's worse result");
  // Most of the best: fewer names kept than the ten to show; read anew.
  for (int i = 0; i < 12; ++i) ASSERT_EQ(moderation.remove_daily(id_at(1), "test").status, 200);
  std::string seen;
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
       std::chrono::steady_clock::now() < until && seen != database_reply(*reads, ""); ) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    seen = live.reply_now(kDay, "");
  }
  agrees("most of the best deleted");
}

ZV_ALL_BACKENDS(DailyRankingTest);

// A file whose results were numbered MAX(seq) + 1, ahead of the table's
// AUTOINCREMENT counter (improvements took numbers, not ids): new results
// still rank after the old ones with the same moves and frames.
TEST(DailySqliteUpgrade, NewResultsRankAfterTheOldOnes) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "zv-upgrade-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const std::string path = tmpl + "/leaderboard.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  const char* old = R"sql(
CREATE TABLE daily_entries (id INTEGER PRIMARY KEY AUTOINCREMENT, day TEXT NOT NULL, device TEXT NOT NULL,
  device_key TEXT, name TEXT NOT NULL, moves INTEGER NOT NULL, frames INTEGER NOT NULL, run TEXT NOT NULL,
  seq INTEGER NOT NULL, UNIQUE (day, device_key));
CREATE INDEX daily_rank ON daily_entries (day, moves, frames, seq);
INSERT INTO daily_entries (day, device, device_key, name, moves, frames, run, seq)
  VALUES ('2026-12-24', 'old1', 'old1', 'Old1', 9, 100, '1L', 1), ('2026-12-24', 'old2', 'old2', 'Old2', 9, 100, '1L', 2);
UPDATE daily_entries SET seq = 40 WHERE device = 'old2';
)sql";
  ASSERT_EQ(sqlite3_exec(db, old, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
  auto writes = open_store("sqlite:" + path);
  auto reads = open_daily_store("sqlite:" + path);
  auto changes = writes->commit({}, {result("new", 9, 100, "New")});
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_GT(changes[0].seq, 40);
  EXPECT_EQ(database_reply(*reads, "new"), "1___Old1___9___100,,,2___Old2___9___100,,,3___New___9___100,,,you___3___9___100,,,");
  writes.reset();
  reads.reset();
  std::filesystem::remove_all(tmpl);
}

}  // namespace
}  // namespace zv::server::testing
