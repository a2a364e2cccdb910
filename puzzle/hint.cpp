#include "puzzle/hint.h"

#include "model/hint.h"
#include "model/solver.h"

namespace zv {

std::optional<HintAnswer> hint_move(const Board& board, const GoalPattern& goal, const std::string& known_way,
                                    std::uint64_t budget) {
  const Hint h = next_slide(board, goal, budget);
  if (h.slide) return HintAnswer{*h.slide, h.optimal, static_cast<int>(h.solution.size())};
  // Nothing found within the budget: the known way, without its detours,
  // still leads to the goal.
  const std::string way = levels::shorten(board, goal, known_way);
  std::optional<Board> end = board.apply_all(way);
  if (way.empty() || !end || !goal_met(*end, goal)) return std::nullopt;
  auto first = move_from_letter(way.front());
  if (!first) return std::nullopt;
  return HintAnswer{*first, false, static_cast<int>(way.size())};
}

}  // namespace zv
