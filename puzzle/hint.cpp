#include "puzzle/hint.h"

#include "model/solver.h"

namespace zv {

std::optional<HintAnswer> hint_move(const Board& board, const GoalPattern& goal, const std::string& known_way,
                                    std::uint64_t budget) {
  levels::SolveLimits limits;
  // The strategy runs up to four searches; the budget is for all of them.
  limits.max_expansions = budget / 4 > 0 ? budget / 4 : 1;
  limits.max_states = 4 * budget + 1024;
  limits.max_seconds = 0;
  const levels::SolveResult r = levels::solve(board, goal, limits, known_way);
  if (!r.solved || r.moves.empty()) return std::nullopt;
  auto first = move_from_letter(r.moves.front());
  if (!first) return std::nullopt;
  return HintAnswer{*first, r.optimal, static_cast<int>(r.moves.size())};
}

}  // namespace zv
