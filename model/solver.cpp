#include "model/solver.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "model/packed.h"

namespace zv::levels {

namespace {

// Seen boards, chained from buckets, their nodes in chunks that never move.
// The buckets double as the boards grow, a few at a time with every board
// stored: bucket i of one table splits into buckets 2i and 2i + 1 of the
// next, and the next is written only as buckets split. No one board ever
// pays for a whole rehash or a whole table's first fill, so a search
// advanced a slice at a time (the game's check of a level made on the
// device) takes about the same time in every slice. Per board: the fewest
// slides found so far (g), the last slide of that path and whether the
// board has been expanded.
class StateTable {
 public:
  static constexpr std::uint16_t kExpanded = 1u << 14;
  static constexpr std::uint32_t kNone = ~std::uint32_t{0};

  StateTable() : heads_(new std::uint32_t[std::size_t{1} << kFirstBits]) {
    std::fill(heads_.get(), heads_.get() + (std::size_t{1} << kFirstBits), kNone);
  }

  std::size_t size() const { return count_; }

  // Node of s, inserting it (with info 0) when new.
  std::uint32_t find_or_insert(const Packed& s, bool& inserted) {
    grow();
    std::uint32_t& head = head_of(hash(s));
    for (std::uint32_t i = head; i != kNone; i = node(i).next)
      if (node(i).key == s) {
        inserted = false;
        return i;
      }
    if ((count_ & (kChunk - 1)) == 0) chunks_.push_back(std::unique_ptr<Node[]>(new Node[kChunk]));
    const auto i = static_cast<std::uint32_t>(count_++);
    node(i) = Node{s, head, 0};
    head = i;
    inserted = true;
    return i;
  }
  std::uint32_t find(const Packed& s) {
    std::uint32_t i = head_of(hash(s));
    while (i != kNone && !(node(i).key == s)) i = node(i).next;
    return i;
  }
  const Packed& key(std::uint32_t i) const { return node(i).key; }
  std::uint16_t& info(std::uint32_t i) { return node(i).info; }

  static int g_of(std::uint16_t info) { return info & 0x0fff; }
  static Move move_of(std::uint16_t info) { return kMoves[(info >> 12) & 3]; }
  static std::uint16_t make(int g, Move m) {
    return static_cast<std::uint16_t>(g | (static_cast<int>(PackedPuzzle::index_of(m)) << 12));
  }

 private:
  struct Node {
    Packed key;
    std::uint32_t next;
    std::uint16_t info;
  };
  static constexpr std::size_t kChunk = std::size_t{1} << 16;
  static constexpr int kFirstBits = 10;
  static constexpr int kSplitsPerBoard = 2;   // splits the next table before the boards double again

  static std::uint64_t hash(const Packed& s) {
    std::uint64_t h = s.w[0] * 0x9e3779b97f4a7c15ull ^ (s.w[1] + 0x632be59bd9b4e019ull) * 0xbf58476d1ce4e5b9ull;
    h ^= h >> 31;
    h *= 0x94d049bb133111ebull;
    return h ^ (h >> 29);
  }
  // The top bits choose the bucket: those of the table, or of the next one
  // for a bucket that has split already.
  std::uint32_t& head_of(std::uint64_t h) {
    const std::size_t at = static_cast<std::size_t>(h >> (64 - bits_));
    if (next_ && at < split_) return next_[static_cast<std::size_t>(h >> (63 - bits_))];
    return heads_[at];
  }
  // At one board a bucket the next table starts; each board stored splits
  // a few more buckets into it, and once all have split it is the table.
  void grow() {
    const std::size_t buckets = std::size_t{1} << bits_;
    if (!next_) {
      if (count_ < buckets || bits_ >= 30) return;
      next_.reset(new std::uint32_t[2 * buckets]);
      split_ = 0;
    }
    for (int k = 0; k < kSplitsPerBoard && split_ < buckets; ++k, ++split_) {
      std::uint32_t* low = &next_[2 * split_];
      low[0] = low[1] = kNone;
      for (std::uint32_t i = heads_[split_], after; i != kNone; i = after) {
        after = node(i).next;
        std::uint32_t& head = low[(hash(node(i).key) >> (63 - bits_)) & 1];
        node(i).next = head;
        head = i;
      }
    }
    if (split_ < buckets) return;
    heads_ = std::move(next_);
    ++bits_;
  }
  Node& node(std::uint32_t i) { return chunks_[i / kChunk][i % kChunk]; }
  const Node& node(std::uint32_t i) const { return chunks_[i / kChunk][i % kChunk]; }

  std::unique_ptr<std::uint32_t[]> heads_, next_;
  int bits_ = kFirstBits;
  std::size_t split_ = 0;   // buckets of heads_ already split into next_
  std::vector<std::unique_ptr<Node[]>> chunks_;
  std::size_t count_ = 0;
};

// Open boards (their nodes) by f, then by g; the deepest of the smallest f comes first.
class OpenList {
 public:
  void push(int f, int g, std::uint32_t s) {
    if (static_cast<std::size_t>(f) >= buckets_.size()) buckets_.resize(static_cast<std::size_t>(f) + 1);
    auto& by_g = buckets_[static_cast<std::size_t>(f)];
    if (static_cast<std::size_t>(g) >= by_g.size()) by_g.resize(static_cast<std::size_t>(g) + 1);
    by_g[static_cast<std::size_t>(g)].push_back(s);
    min_f_ = std::min(min_f_, f);
    ++count_;
  }
  bool pop(int& f, int& g, std::uint32_t& s) {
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
  std::vector<std::vector<std::vector<std::uint32_t>>> buckets_;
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

struct Search::Work {
  Work(const Board& board, const GoalPattern& goal, int gw, int hw, const SolveLimits& lim)
      : puzzle(board, goal, lim.bound),
        limits(lim),
        g_weight(gw),
        h_weight(hw),
        // Room for about as many class sets as the search can meet, no more.
        costs(std::min({puzzle.ok() ? puzzle.arrangements() : 0.0, 4.0 * static_cast<double>(lim.max_expansions),
                        static_cast<double>(lim.max_cached_bounds)})) {}

  const PackedPuzzle puzzle;
  const SolveLimits limits;
  const int g_weight, h_weight;
  const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  StateTable table;
  OpenList open;
  CostCache costs;
};

Search::Search(const Board& board, const GoalPattern& goal, int g_weight, int h_weight, const SolveLimits& limits)
    : work_(std::make_unique<Work>(board, goal, g_weight, h_weight, limits)) {
  const PackedPuzzle& puzzle = work_->puzzle;
  if (!puzzle.ok()) {
    done_ = true;
    return;
  }
  bool inserted = false;
  const std::uint32_t start = work_->table.find_or_insert(puzzle.start(), inserted);
  const int h0 = h_weight ? puzzle.heuristic(puzzle.start()) : 0;
  work_->open.push(h_weight * h0, 0, start);
}

Search::~Search() = default;
Search::Search(Search&&) noexcept = default;
Search& Search::operator=(Search&&) noexcept = default;

bool Search::advance(std::uint64_t slice) {
  if (done_) return true;
  const PackedPuzzle& puzzle = work_->puzzle;
  const SolveLimits& limits = work_->limits;
  const int g_weight = work_->g_weight, h_weight = work_->h_weight;
  StateTable& table = work_->table;
  OpenList& open = work_->open;
  SearchResult& out = result_;
  const std::uint64_t slice_end = out.expansions + slice;
  bool inserted = false;
  int f = 0, g = 0;
  std::uint32_t at = 0;
  auto finish = [&] {
    done_ = true;
    work_.reset();   // the boards it kept are no longer needed
    return true;
  };
  while (out.expansions < slice_end) {
    if (!open.pop(f, g, at)) {
      out.exhausted = true;
      return finish();
    }
    const Packed s = table.key(at);
    std::uint16_t& info = table.info(at);
    if (StateTable::g_of(info) != g || (info & StateTable::kExpanded)) continue;   // a stale copy
    if (puzzle.goal_met(s)) {
      out.solved = true;
      out.moves = path_to(puzzle, table, s);
      return finish();
    }
    const bool out_of_time = limits.max_seconds > 0 && (out.expansions & 0xffff) == 0 &&
                             std::chrono::duration<double>(std::chrono::steady_clock::now() - work_->started).count() >
                                 limits.max_seconds;
    if (out.expansions >= limits.max_expansions || table.size() >= limits.max_states || out_of_time) {
      out.min_open_f = f;
      return finish();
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
        h1 = h - work_->costs.get(puzzle, parent_mask[cls], cls) + work_->costs.get(puzzle, moved, cls);
      }
      const std::uint32_t child_at = table.find_or_insert(child, inserted);
      std::uint16_t& child_info = table.info(child_at);
      if (inserted || g + 1 < StateTable::g_of(child_info)) {
        child_info = StateTable::make(g + 1, m);
        open.push(g_weight * (g + 1) + h_weight * h1, g + 1, child_at);
      }
    }
  }
  return false;
}

SearchResult search(const Board& board, const GoalPattern& goal, int g_weight, int h_weight,
                    const SolveLimits& limits) {
  Search s(board, goal, g_weight, h_weight, limits);
  while (!s.advance(~std::uint64_t{0} >> 1)) {
  }
  return s.result();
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
