#pragma once
// An ordered set of daily ranking keys that also answers how many keys come
// before a given one (an order-statistic B+ tree: every inner node keeps
// the size and the largest key of each child), so that a player's rank among
// millions of results is a walk down a few nodes, not a count. Keys are
// unique. Not thread-safe; DayRanking guards it. Used by day_ranking.h.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zv::server {

// A result's place in the ranking: fewest moves, then fewest frames (packed
// into `order`), then the earlier submit (the database's sequence number).
struct RankKey {
  std::uint64_t order = 0;
  std::int64_t seq = 0;
  auto operator<=>(const RankKey&) const = default;
};

inline RankKey rank_key(int moves, std::int64_t frames, std::int64_t seq) {
  return {(static_cast<std::uint64_t>(moves) << 32) | static_cast<std::uint32_t>(frames), seq};
}

class RankTree {
 public:
  RankTree();
  ~RankTree();
  RankTree(const RankTree&) = delete;
  RankTree& operator=(const RankTree&) = delete;

  bool insert(const RankKey& key);  // false when it was there
  bool erase(const RankKey& key);   // false when it was not
  std::size_t rank(const RankKey& key) const;  // how many keys are smaller
  std::size_t size() const;
  std::vector<RankKey> first(std::size_t n) const;  // the n smallest, in order

 private:
  struct Node;
  struct Leaf;
  struct Inner;
  Node* insert_into(Node* node, const RankKey& key, bool& added);
  bool erase_from(Node* node, const RankKey& key);
  static void destroy(Node* node);
  static std::uint64_t node_size(const Node* node);
  static RankKey largest(const Node* node);

  Node* root_;
};

}  // namespace zv::server
