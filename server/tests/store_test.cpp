// Storage behaviour, the same on SQLite and PostgreSQL: best time per device,
// standalone submits, ranking with ties, removal, reopening, two instances.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "server/store.h"
#include "server/tests/backends.h"

namespace zv::server::testing {
namespace {

Submission device(const std::string& id, const std::string& name, std::int64_t seconds) {
  return {id, false, name, seconds};
}
Submission standalone(const std::string& id, const std::string& name, std::int64_t seconds) {
  return {id, true, name, seconds};
}

// Name and time of each entry, in order.
std::vector<std::pair<std::string, std::int64_t>> ranking(const std::vector<Entry>& entries) {
  std::vector<std::pair<std::string, std::int64_t>> out;
  for (const Entry& e : entries) out.emplace_back(e.name, e.seconds);
  return out;
}

using Ranking = std::vector<std::pair<std::string, std::int64_t>>;

class StoreTest : public BackendTest {};

TEST_P(StoreTest, KeepsEachDevicesBestTimeWithTheNameSentWithIt) {
  auto store = open_store(db_url);
  store->submit(device("phone-1", "Ann", 300));
  store->submit(device("phone-1", "Slower", 400));  // worse: ignored
  store->submit(device("phone-1", "Faster", 200));  // better: time and name replaced
  store->submit(device("phone-1", "Same", 200));    // equal: the earlier submit stays
  EXPECT_EQ(ranking(store->all()), (Ranking{{"Faster", 200}}));
  EXPECT_EQ(store->all()[0].device, "phone-1");
}

TEST_P(StoreTest, DevicesWithoutIdentifierStandAlone) {
  auto store = open_store(db_url);
  store->submit(standalone("_17", "Ann", 300));
  store->submit(standalone("_17", "Ann", 300));  // the same drawn number again
  store->submit(standalone("_4", "Bob", 900));
  EXPECT_EQ(ranking(store->all()), (Ranking{{"Ann", 300}, {"Ann", 300}, {"Bob", 900}}));
}

TEST_P(StoreTest, RanksBySmallestTimeThenEarlierSubmit) {
  auto store = open_store(db_url);
  store->submit(device("a", "A", 50));
  store->submit(device("b", "B", 40));
  store->submit(standalone("_1", "C", 50));
  store->submit(device("d", "D", 60));
  store->submit(device("d", "D2", 50));  // improves now: counts as the latest of the 50s
  store->submit(device("e", "E", 0));
  EXPECT_EQ(ranking(store->all()), (Ranking{{"E", 0}, {"B", 40}, {"A", 50}, {"C", 50}, {"D2", 50}}));
  EXPECT_EQ(ranking(store->best(2)), (Ranking{{"E", 0}, {"B", 40}}));
}

TEST_P(StoreTest, BestHoldsAtMostTheLimit) {
  auto store = open_store(db_url);
  for (int i = 0; i < 12; ++i) store->submit(device("d" + std::to_string(i), "N", 100 - i));
  auto best = store->best(10);
  ASSERT_EQ(best.size(), 10u);
  EXPECT_EQ(best.front().seconds, 89);
  EXPECT_EQ(best.back().seconds, 98);
  EXPECT_EQ(store->all().size(), 12u);
}

// Every value goes in as a bound parameter: SQL in a name or id is just text.
TEST_P(StoreTest, StoresSqlShapedTextVerbatim) {
  auto store = open_store(db_url);
  const std::vector<std::string> texts = {
      "Robert'); DROP TABLE entries;--", "' OR '1'='1", "\"; DELETE FROM entries; --", "$1 \\x00 %s ?1"};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    store->submit(device(texts[i], texts[i], static_cast<std::int64_t>(i)));
  }
  auto all = store->all();
  ASSERT_EQ(all.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(all[i].name, texts[i]);
    EXPECT_EQ(all[i].device, texts[i]);
  }
}

TEST_P(StoreTest, RemovesOneEntryById) {
  auto store = open_store(db_url);
  store->submit(device("a", "A", 1));
  store->submit(device("b", "B", 2));
  auto id = store->all()[0].id;
  EXPECT_TRUE(store->remove(id));
  EXPECT_FALSE(store->remove(id));
  EXPECT_FALSE(store->remove(987654321));
  EXPECT_EQ(ranking(store->all()), (Ranking{{"B", 2}}));
  // The device may submit again and gets a new entry.
  store->submit(device("a", "A again", 3));
  EXPECT_EQ(ranking(store->all()), (Ranking{{"B", 2}, {"A again", 3}}));
}

TEST_P(StoreTest, KeepsEntriesAndIdsAcrossReopening) {
  std::vector<Entry> before;
  {
    auto store = open_store(db_url);
    store->submit(device("a", "A", 7));
    store->submit(standalone("_3", "B", 8));
    before = store->all();
  }
  auto store = open_store(db_url);  // the schema already exists
  EXPECT_EQ(store->all(), before);
  store->submit(device("a", "A", 6));
  EXPECT_EQ(store->all()[0].id, before[0].id);
}

// Several service instances on one database see one leaderboard.
TEST_P(StoreTest, TwoInstancesOnOneDatabaseShareTheList) {
  auto one = open_store(db_url);
  auto two = open_store(db_url);
  one->submit(device("a", "A", 30));
  two->submit(device("a", "A faster", 20));
  two->submit(device("b", "B", 25));
  one->submit(device("b", "B slower", 26));
  EXPECT_EQ(one->best(10), two->best(10));
  EXPECT_EQ(ranking(one->best(10)), (Ranking{{"A faster", 20}, {"B", 25}}));
}

TEST_P(StoreTest, PingAnswersOnAnOpenDatabase) { EXPECT_NO_THROW(open_store(db_url)->ping()); }

TEST_P(StoreTest, ProbeWriteCommitsOnAWritableDatabase) { EXPECT_NO_THROW(open_store(db_url)->probe_write()); }

// One transaction holds what submit-by-submit would have stored, quotes,
// backslashes and braces in text included.
TEST_P(StoreTest, ABatchStoresWhatSubmitsInTurnWould) {
  const std::vector<Submission> batch = {
      device("a", "A", 50),       device("b", "B \"q\" {x}", 40), device("a", "A better", 30),
      device("a", "A same", 30),  standalone("_1", "S \\ 1", 35), standalone("_1", "S,2", 35),
      device("b", "B worse", 45), device("c", "NULL", 60),
  };
  auto batched = open_store(db_url);
  batched->submit_batch(batch);
  EXPECT_EQ(ranking(batched->best(10)),
            (Ranking{{"A better", 30}, {"S \\ 1", 35}, {"S,2", 35}, {"B \"q\" {x}", 40}, {"NULL", 60}}));
  batched->submit_batch({});
  EXPECT_EQ(batched->all().size(), 5u);
}

// The moderation command or a second instance changes the entries; the
// service notices, and does not count its own writes.
TEST_P(StoreTest, NoticesChangesMadeElsewhere) {
  auto service = open_store(db_url);
  auto other = open_store(db_url);
  // PostgreSQL's notifications arrive a moment later.
  auto settles = [&] { return eventually([&] { return !service->changed_elsewhere(); }); };
  auto noticed = [&] { return eventually([&] { return service->changed_elsewhere(); }); };
  ASSERT_TRUE(settles());
  service->submit(device("own", "Own", 10));
  // A notice of its own write would come in this while; none must.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(service->changed_elsewhere()) << "its own write";
  other->submit(device("b", "B", 20));
  EXPECT_TRUE(noticed()) << "a submit elsewhere";
  ASSERT_TRUE(settles());
  EXPECT_TRUE(other->remove(service->all()[0].id));
  EXPECT_TRUE(noticed()) << "a removal elsewhere";
}

ZV_ALL_BACKENDS(StoreTest);

TEST(OpenStore, RefusesUnknownOrUnreachableDatabases) {
  EXPECT_THROW(open_store("mysql://localhost/x"), StoreError);
  EXPECT_THROW(open_store("sqlite:"), StoreError);
  EXPECT_THROW(open_store("sqlite:/nonexistent-folder/x/leaderboard.db"), StoreError);
  EXPECT_THROW(open_store("postgresql://nobody@127.0.0.1:1/none?connect_timeout=2"), StoreError);
}

}  // namespace
}  // namespace zv::server::testing
