#include "model/hint.h"

#include "model/solver.h"

namespace zv {

Hint next_slide(const Board& board, const GoalPattern& goal, std::uint64_t budget) {
  using namespace levels;
  Hint out;
  if (goal_met(board, goal)) {
    out.optimal = true;
    return out;
  }
  SolveLimits limits;
  limits.max_expansions = budget - budget / 2;
  limits.max_states = 16 * limits.max_expansions + 1024;   // about 4 children per board, with room
  SearchResult exact = search(board, goal, 1, 1, limits);
  out.expansions = exact.expansions;
  if (exact.solved || exact.exhausted) {
    out.optimal = exact.solved;
    out.solution = exact.moves;
  } else {
    // Weighted searches reach further; the lighter weight goes first and
    // the heavier one only gets what the lighter one left.
    for (auto [gw, hw] : {std::pair{2, 3}, std::pair{1, 3}}) {
      limits.max_expansions = budget - out.expansions;
      limits.max_states = 16 * limits.max_expansions + 1024;
      if (limits.max_expansions == 0) break;
      SearchResult r = search(board, goal, gw, hw, limits);
      out.expansions += r.expansions;
      if (r.solved && (out.solution.empty() || r.moves.size() < out.solution.size())) out.solution = r.moves;
      if (r.solved) break;
    }
  }
  if (!out.solution.empty()) out.slide = move_from_letter(out.solution.front());
  return out;
}

}  // namespace zv
