#include "model/solver.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "model/packed.h"

namespace zv::levels {

namespace {

// Seen boards: open addressing on the packed board. Per board: the fewest
// slides found so far (g), the last slide of that path and whether the
// board has been expanded.
class StateTable {
 public:
  static constexpr std::uint16_t kExpanded = 1u << 14;

  StateTable() { rehash(1u << 16); }

  std::size_t size() const { return count_; }

  // Index of s, inserting it (with info 0) when new.
  std::size_t find_or_insert(const Packed& s, bool& inserted) {
    if (2 * (count_ + 1) > keys_.size()) rehash(keys_.size() * 2);
    std::size_t i = slot(s);
    inserted = false;
    if (keys_[i].w[0] == kFree) {
      keys_[i] = s;
      info_[i] = 0;
      ++count_;
      inserted = true;
    }
    return i;
  }
  std::size_t find(const Packed& s) const { return slot(s); }
  std::uint16_t& info(std::size_t i) { return info_[i]; }

  static int g_of(std::uint16_t info) { return info & 0x0fff; }
  static Move move_of(std::uint16_t info) { return kMoves[(info >> 12) & 3]; }
  static std::uint16_t make(int g, Move m) {
    return static_cast<std::uint16_t>(g | (static_cast<int>(PackedPuzzle::index_of(m)) << 12));
  }

 private:
  // No field holds 7, so an all-ones word is never a board.
  static constexpr std::uint64_t kFree = ~std::uint64_t{0};

  static std::uint64_t hash(const Packed& s) {
    std::uint64_t h = s.w[0] * 0x9e3779b97f4a7c15ull ^ (s.w[1] + 0x632be59bd9b4e019ull) * 0xbf58476d1ce4e5b9ull;
    h ^= h >> 31;
    h *= 0x94d049bb133111ebull;
    return h ^ (h >> 29);
  }
  std::size_t slot(const Packed& s) const {
    std::size_t i = hash(s) & (keys_.size() - 1);
    while (keys_[i].w[0] != kFree && !(keys_[i] == s)) i = (i + 1) & (keys_.size() - 1);
    return i;
  }
  void rehash(std::size_t capacity) {
    std::vector<Packed> old_keys = std::move(keys_);
    std::vector<std::uint16_t> old_info = std::move(info_);
    keys_.assign(capacity, Packed{{kFree, kFree}});
    info_.assign(capacity, 0);
    for (std::size_t i = 0; i < old_keys.size(); ++i)
      if (old_keys[i].w[0] != kFree) {
        const std::size_t j = slot(old_keys[i]);
        keys_[j] = old_keys[i];
        info_[j] = old_info[i];
      }
  }

  std::vector<Packed> keys_;
  std::vector<std::uint16_t> info_;
  std::size_t count_ = 0;
};

// Open boards by f, then by g; the deepest of the smallest f comes first.
class OpenList {
 public:
  void push(int f, int g, const Packed& s) {
    if (static_cast<std::size_t>(f) >= buckets_.size()) buckets_.resize(static_cast<std::size_t>(f) + 1);
    auto& by_g = buckets_[static_cast<std::size_t>(f)];
    if (static_cast<std::size_t>(g) >= by_g.size()) by_g.resize(static_cast<std::size_t>(g) + 1);
    by_g[static_cast<std::size_t>(g)].push_back(s);
    min_f_ = std::min(min_f_, f);
    ++count_;
  }
  bool pop(int& f, int& g, Packed& s) {
    if (count_ == 0) return false;
    while (true) {
      auto& by_g = buckets_[static_cast<std::size_t>(min_f_)];
      for (int k = static_cast<int>(by_g.size()) - 1; k >= 0; --k) {
        auto& list = by_g[static_cast<std::size_t>(k)];
        if (list.empty()) continue;
        s = list.back();
        list.pop_back();
        f = min_f_;
        g = k;
        --count_;
        return true;
      }
      ++min_f_;
    }
  }

 private:
  std::vector<std::vector<std::vector<Packed>>> buckets_;
  int min_f_ = 1 << 30;
  std::size_t count_ = 0;
};

// Assignment bounds of one class by the cells its blocks hold. Most slides
// move another class's block, so the same sets come back again and again.
class CostCache {
 public:
  // Room for about `boards` entries, within 2^12..2^22.
  explicit CostCache(double boards) {
    while (bits_ < 22 && static_cast<double>(std::size_t{1} << bits_) < boards) ++bits_;
    keys_.assign(std::size_t{1} << bits_, ~std::uint64_t{0});
    costs_.assign(std::size_t{1} << bits_, 0);
  }
  int get(const PackedPuzzle& puzzle, std::uint64_t mask, int cls) {
    const std::uint64_t key = mask | static_cast<std::uint64_t>(cls) << 56;
    const std::size_t i = static_cast<std::size_t>((key * 0x9e3779b97f4a7c15ull) >> (64 - bits_));
    if (keys_[i] != key) {
      keys_[i] = key;
      costs_[i] = static_cast<std::int16_t>(puzzle.mask_cost(mask, cls));
    }
    return costs_[i];
  }

 private:
  int bits_ = 12;
  std::vector<std::uint64_t> keys_;
  std::vector<std::int16_t> costs_;
};

std::string path_to(const PackedPuzzle& puzzle, StateTable& table, Packed s) {
  std::string moves;
  while (true) {
    const std::uint16_t info = table.info(table.find(s));
    if (StateTable::g_of(info) == 0) break;
    const Move m = StateTable::move_of(info);
    moves += move_letter(m);
    s = puzzle.apply(s, puzzle.empty_of(s), opposite(m));
  }
  std::reverse(moves.begin(), moves.end());
  return moves;
}

}  // namespace

const char* method_name(Method m) {
  switch (m) {
    case Method::Trivial: return "trivial";
    case Method::Bfs: return "bfs";
    case Method::AStar: return "astar";
    case Method::WeightedAStar: return "weighted-astar";
    case Method::Scramble: return "scramble";
    default: return "none";
  }
}

SearchResult search(const Board& board, const GoalPattern& goal, int g_weight, int h_weight,
                    const SolveLimits& limits) {
  SearchResult out;
  const PackedPuzzle puzzle(board, goal, limits.bound);
  if (!puzzle.ok()) return out;
  const auto started = std::chrono::steady_clock::now();
  StateTable table;
  OpenList open;
  // Room for about as many class sets as the search can meet, no more.
  CostCache costs(std::min(puzzle.arrangements(), 4.0 * static_cast<double>(limits.max_expansions)));
  bool inserted = false;
  table.find_or_insert(puzzle.start(), inserted);
  const int h0 = h_weight ? puzzle.heuristic(puzzle.start()) : 0;
  open.push(h_weight * h0, 0, puzzle.start());

  int f = 0, g = 0;
  Packed s;
  while (open.pop(f, g, s)) {
    std::uint16_t& info = table.info(table.find(s));
    if (StateTable::g_of(info) != g || (info & StateTable::kExpanded)) continue;   // a stale copy
    if (puzzle.goal_met(s)) {
      out.solved = true;
      out.moves = path_to(puzzle, table, s);
      return out;
    }
    const bool out_of_time = limits.max_seconds > 0 && (out.expansions & 0xffff) == 0 &&
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() >
                                 limits.max_seconds;
    if (out.expansions >= limits.max_expansions || table.size() >= limits.max_states || out_of_time) {
      out.min_open_f = f;
      return out;
    }
    info |= StateTable::kExpanded;
    ++out.expansions;
    const int h = h_weight ? (f - g_weight * g) / h_weight : 0;
    const int e = puzzle.empty_of(s);
    const bool has_parent = g > 0;
    const Move back = has_parent ? opposite(StateTable::move_of(info)) : Move::Left;
    std::uint64_t parent_mask[8] = {};
    bool have_mask[8] = {};
    for (Move m : kMoves) {
      const int b = puzzle.slider(e, m);
      if (b < 0 || (has_parent && m == back)) continue;
      const Packed child = puzzle.apply(s, e, m);
      int h1 = h;
      const int cls = s.get(b);
      if (h_weight && puzzle.bounded(cls)) {
        if (!have_mask[cls]) {
          parent_mask[cls] = puzzle.class_mask(s, cls);
          have_mask[cls] = true;
        }
        const std::uint64_t moved = parent_mask[cls] ^ (std::uint64_t{1} << b) ^ (std::uint64_t{1} << e);
        h1 = h - costs.get(puzzle, parent_mask[cls], cls) + costs.get(puzzle, moved, cls);
      }
      const std::size_t at = table.find_or_insert(child, inserted);
      std::uint16_t& child_info = table.info(at);
      if (inserted || g + 1 < StateTable::g_of(child_info)) {
        child_info = StateTable::make(g + 1, m);
        open.push(g_weight * (g + 1) + h_weight * h1, g + 1, child);
      }
    }
  }
  out.exhausted = true;
  return out;
}

std::string shorten(const Board& board, const GoalPattern& goal, const std::string& moves) {
  std::vector<Board> seen{board};
  std::string kept;
  for (char letter : moves) {
    if (goal_met(seen.back(), goal)) break;
    std::optional<Move> m = move_from_letter(letter);
    std::optional<Board> next = m ? seen.back().apply(*m) : std::nullopt;
    if (!next) return moves;   // not a solution; leave it as it is
    auto again = std::find(seen.begin(), seen.end(), *next);
    if (again != seen.end()) {
      const std::size_t keep = static_cast<std::size_t>(again - seen.begin());
      seen.resize(keep + 1);
      kept.resize(keep);
    } else {
      seen.push_back(std::move(*next));
      kept += letter;
    }
  }
  return kept;
}

SolveResult solve(const Board& board, const GoalPattern& goal, const SolveLimits& limits,
                  const std::optional<std::string>& fallback) {
  SolveResult out;
  const PackedPuzzle puzzle(board, goal, limits.bound);
  if (!puzzle.ok()) return out;
  if (puzzle.goal_met(puzzle.start())) {
    out.solved = out.optimal = true;
    out.method = Method::Trivial;
    return out;
  }
  out.lower_bound = puzzle.heuristic(puzzle.start());
  const bool small = puzzle.arrangements() <= limits.bfs_arrangements;
  SearchResult exact = search(board, goal, 1, small ? 0 : 1, limits);
  out.expansions += exact.expansions;
  if (exact.solved) {
    out.solved = out.optimal = true;
    out.moves = exact.moves;
    out.lower_bound = static_cast<int>(exact.moves.size());
    out.method = small ? Method::Bfs : Method::AStar;
    return out;
  }
  if (exact.exhausted) {
    out.unsolvable = true;
    return out;
  }
  out.lower_bound = std::max(out.lower_bound, exact.min_open_f);

  auto offer = [&](const std::string& moves, Method method) {
    if (!out.solved || moves.size() < out.moves.size()) {
      out.solved = true;
      out.moves = moves;
      out.method = method;
    }
  };
  // Weighted A* gives up optimality for reach; lighter weights first.
  for (auto [gw, hw] : {std::pair{2, 3}, std::pair{1, 2}, std::pair{1, 3}}) {
    SearchResult r = search(board, goal, gw, hw, limits);
    out.expansions += r.expansions;
    if (r.solved) offer(r.moves, Method::WeightedAStar);
  }
  if (fallback) {
    const std::string moves = shorten(board, goal, *fallback);
    std::optional<Board> end = board.apply_all(moves);
    if (end && goal_met(*end, goal)) offer(moves, Method::Scramble);
  }
  out.optimal = out.solved && static_cast<int>(out.moves.size()) == out.lower_bound;
  return out;
}

}  // namespace zv::levels
