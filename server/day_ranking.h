#pragma once
// One day's ranking of the puzzle of the day, in memory: every stored
// result's key in an order-statistic tree, each device's current key, and
// the names of the best kListSize, so that the reply to any device (the top
// ten and its own rank) needs no database: the top ten's records are built
// once per change, a device's rank is a walk down the tree. Results come in
// as DailyChange, from this instance's commits, from the database when the
// day is read, and from other instances; applying one is idempotent and the
// order does not matter (a device's row only ever changes to a strictly
// better result). Not thread-safe: DailyRankings guards each day. About 90
// bytes a result with 32-character device ids.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/daily_result.h"
#include "server/rank_tree.h"

namespace zv::server {

// Device ids to their current keys, compactly: the ids in an append-only
// arena, a table of (hash, record) slots probed linearly, keyed with a hash
// of a random key per process so that chosen ids cannot pile up in one run.
class DeviceIndex {
 public:
  DeviceIndex();
  // The key of the device, or null.
  const RankKey* find(std::string_view device) const;
  // Sets the device's key, adding the device when new.
  void set(std::string_view device, const RankKey& key);
  // The device has no result any more (its id stays in the arena).
  void forget(std::string_view device);
  std::size_t size() const { return count_; }
  std::size_t bytes() const;

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t record = 0;  // index + 1; 0: empty
  };
  struct Record {
    std::uint64_t at;  // where the id starts in the arena: a 2-byte length, then the bytes
    RankKey key;
  };
  static constexpr std::size_t kRecordsPerChunk = 1 << 16;
  static constexpr std::size_t kArenaChunk = 1 << 20;
  static constexpr RankKey kForgotten{~std::uint64_t{0}, -1};

  std::uint64_t hash(std::string_view device) const;
  std::string_view device_at(std::uint64_t at) const;
  Record& record(std::uint32_t index) const;
  std::size_t probe(std::string_view device, std::uint32_t h) const;  // slot of the device or the empty one
  void grow();

  std::uint64_t key0_, key1_;
  std::vector<Slot> slots_;
  std::vector<std::unique_ptr<Record[]>> records_;
  std::vector<std::unique_ptr<char[]>> arena_;
  std::size_t arena_used_ = kArenaChunk;  // in the last chunk
  std::size_t count_ = 0;
};

class DayRanking {
 public:
  static constexpr std::size_t kTop = 10;
  // Names kept of the best results: more than the ten shown, so that a
  // moderator's deletion among them leaves ten to show without a read.
  static constexpr std::size_t kNamed = 2 * kTop;

  // Applies a stored result; false when it changes nothing (already known,
  // or not better than the device's result).
  bool apply(const DailyChange& change);
  // Takes out a stored result a moderator deleted; false when it was not here.
  bool remove(const DailyChange& change);
  // Fewer names kept than results to show: the day must be read anew.
  bool short_of_names() const { return top_.size() < std::min(kTop, tree_.size()); }

  // Reading a day from the database: each row (no name needed; fastest in
  // ranking order), then the names of the best kNamed of the same read.
  void add_loaded(const DailyChange& row);
  void set_top(const std::vector<DailyChange>& best);

  // The reply's body: the top ten, then the device's own record when it has
  // a result ("" asks for none); the format of protocol/daily_format.h.
  std::string reply(std::string_view device) const;

  // The device's rank (1 = best), if it has a result.
  std::optional<std::size_t> rank_of(std::string_view device) const;
  // The key of the result at `rank` (1 = best), if there is one.
  std::optional<RankKey> key_at(std::size_t rank) const;

  std::size_t size() const { return tree_.size(); }
  std::size_t devices() const { return devices_.size(); }

 private:
  void enter_top(const RankKey& key, const std::string& name);
  void rebuild_top_text();

  RankTree tree_;
  DeviceIndex devices_;
  std::map<RankKey, std::string> top_;  // the best keys (kNamed at most, no gap) and their names
  std::string top_text_;
};

}  // namespace zv::server
