#pragma once
// Finds the fewest slides from a board to any board that meets its goal:
// breadth-first search when the boards are few, A* with the assignment bound
// otherwise, within node and memory budgets. When the budget runs out it
// keeps the proven lower bound and tries weighted A* for a good solution.
// Called by the level tool's generator and its `solve` command.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/board.h"
#include "model/packed.h"

namespace zv::levels {

struct SolveLimits {
  std::uint64_t max_expansions = 8'000'000;    // per search; keeps results the same on every machine
  std::uint64_t max_states = 60'000'000;       // boards kept in memory (about 60 bytes each)
  double max_seconds = 0;                      // 0: no wall-clock limit (results then depend on nothing else)
  double bfs_arrangements = 2e6;               // BFS when the board has at most this many arrangements
  Bound bound = Bound::Exits;                  // the lower bound A* is guided by
  std::uint64_t max_cached_bounds = 1u << 22;  // class bounds kept for reuse (speed only, never the result)
};

enum class Method { None, Trivial, Bfs, AStar, WeightedAStar, Scramble };
const char* method_name(Method m);

struct SolveResult {
  bool solved = false;                  // moves reach the goal
  bool optimal = false;                 // and no shorter solution exists
  std::string moves;                    // L R U D letters
  int lower_bound = 0;                  // proven: no solution is shorter
  Method method = Method::None;         // what found `moves`
  std::uint64_t expansions = 0;         // over all searches
  bool unsolvable = false;              // searched everything reachable: no board meets the goal
};

// One search with the given f = g_weight * g + h_weight * h ordering
// (1, 1 is A*; 1, 0 is breadth-first). Exposed for the tests.
struct SearchResult {
  bool solved = false;
  bool exhausted = false;               // every reachable board was expanded
  std::string moves;
  int min_open_f = 0;                   // smallest f still open when the budget ran out
  std::uint64_t expansions = 0;
};
SearchResult search(const Board& board, const GoalPattern& goal, int g_weight, int h_weight,
                    const SolveLimits& limits);

// The same search, advanced a slice of expanded boards at a time: the game
// checks a level made on the device a few thousand boards a frame, so that
// no frame waits for it. However it is sliced, it ends as search() does. The
// boards it keeps never move once stored, so no slice costs more than others.
class Search {
 public:
  Search(const Board& board, const GoalPattern& goal, int g_weight, int h_weight, const SolveLimits& limits);
  ~Search();
  Search(Search&&) noexcept;
  Search& operator=(Search&&) noexcept;

  // Expands at most `slice` more boards; true once the search is over
  // (solved, every board expanded, or a limit reached), and then its
  // memory is given back.
  bool advance(std::uint64_t slice);
  bool done() const { return done_; }
  const SearchResult& result() const { return result_; }   // expansions so far; the rest once done

 private:
  struct Work;
  std::unique_ptr<Work> work_;
  SearchResult result_;
  bool done_ = false;
};

// The whole strategy. fallback, if given, is a known solution (such as the
// generator's reversed scramble) used when nothing shorter is found.
SolveResult solve(const Board& board, const GoalPattern& goal, const SolveLimits& limits,
                  const std::optional<std::string>& fallback = std::nullopt);

// Removes detours from a known solution: cuts every loop between two equal
// boards and stops at the first board that meets the goal.
std::string shorten(const Board& board, const GoalPattern& goal, const std::string& moves);

}  // namespace zv::levels
