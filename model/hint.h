#pragma once
// The next slide towards the goal, for a player who asks: the first slide of
// a shortest solution when the search proves one within its budget,
// otherwise the first slide of the shortest solution it found (every slide
// offered leads to a solution). The budget counts expanded boards, so the
// same board and budget always give the same answer on every machine.
// Standard library only: the game and the leaderboard service can both call it.

#include <cstdint>
#include <optional>
#include <string>

#include "model/board.h"

namespace zv {

struct Hint {
  std::optional<Move> slide;      // none when the goal already holds or nothing was found
  std::string solution;           // the whole solution the slide begins
  bool optimal = false;           // no shorter solution exists
  std::uint64_t expansions = 0;   // boards expanded, at most the budget
};

// budget: expanded boards over all searches (about 0.1 to 1 µs each);
// half goes to the proof, the rest to finding a short solution without one.
Hint next_slide(const Board& board, const GoalPattern& goal, std::uint64_t budget);

}  // namespace zv
