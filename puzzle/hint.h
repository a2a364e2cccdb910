#pragma once
// The hint's search: the one place the level screens ask the solver
// (model/hint.h). Given the board as it stands and a way to the goal already
// known (the player's slides undone, then the level's recorded solution), it
// answers the first slide of the shortest way the model proves within a
// fixed number of expansions, or of the shortest it found, or, when it found
// none, of the known way without its detours. The budget is a count, not a
// clock, so a hint is the same on every device.

#include <cstdint>
#include <optional>
#include <string>

#include "model/board.h"

namespace zv {

// About 20 ms on the desktop for the busiest level (bench/hint_bench.cpp).
inline constexpr std::uint64_t kHintExpansions = 24'000;

struct HintAnswer {
  Move first;
  bool optimal = false;  // the slide begins a proven shortest solution
  int length = 0;        // of the solution it begins
};

std::optional<HintAnswer> hint_move(const Board& board, const GoalPattern& goal, const std::string& known_way,
                                    std::uint64_t budget = kHintExpansions);

}  // namespace zv
