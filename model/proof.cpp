/*
 * Finds out whether a board can reach its goal and in how few slides, searching only when the
 * board alone does not settle it. The constructor runs the cheap checks and creates the search if
 * the verdict is still Checking. advance drives that search in slices and translates its end into
 * a verdict. The search exists only while the verdict is Checking, which is why advance asks
 * done() before touching it.
 */
#include "model/proof.h"

#include <algorithm>

#include "model/packed.h"

namespace zv {

namespace {

// What the board itself rules out, before any search.
Verdict first_look(const Board& board, const GoalPattern& goal, ProofResult& out) {
  // The order decides which verdict is given when several apply; a missing empty cell comes before
  // a missing goal.
  if (!board.has_empty()) return Verdict::NoEmptyCell;
  if (goal.entry_count() == 0) return Verdict::NoGoal;
  for (Colour colour : kColours) {
    int needed = 0, present = 0;
    for (int r = 0; r < board.rows(); ++r)
      for (int c = 0; c < board.cols(); ++c) {
        // Indexing with board coordinates is valid because the constructor has already compared
        // the two sizes. A cell without a colour equals none and adds 0 to either count.
        needed += goal.entries[static_cast<std::size_t>(r * goal.cols + c)] == colour;
        present += colour_in(board.at(c, r)) == colour;
      }
    if (needed > present) {
      out.short_of = colour;
      out.needed = needed;
      out.present = present;
      return Verdict::TooFewBlocks;
    }
  }
  if (goal_met(board, goal)) return Verdict::AlreadySolved;
  return Verdict::Checking;
}

}  // namespace

LevelProof::LevelProof(const Board& board, const GoalPattern& goal, std::uint64_t budget) : budget_(budget) {
  result_.budget = budget;
  if (goal.cols != board.cols() || goal.rows != board.rows()) {
    result_.verdict = Verdict::Unsolvable;
    return;
  }
  result_.verdict = first_look(board, goal, result_);
  if (done()) return;
  levels::SolveLimits limits;
  limits.max_expansions = budget;
  // For a budget of 1,000,000 this allows 4,001,024 boards, above the 3,000,000 or so that the
  // expansions can add, so the expansion limit is met first.
  limits.max_states = 4 * budget + 1024;   // at most three new boards an expansion
  limits.max_cached_bounds = 1u << 16;     // a small cache: the game keeps its memory for the boards
  // The search the level tool proves its levels with: breadth-first when the boards are few, A* otherwise.
  const bool small = levels::PackedPuzzle(board, goal, limits.bound).arrangements() <= limits.bfs_arrangements;
  search_.emplace(board, goal, 1, small ? 0 : 1, limits);
}

bool LevelProof::advance(std::uint64_t slice) {
  if (done()) return true;
  const bool over = search_->advance(slice);
  const levels::SearchResult& r = search_->result();
  result_.expansions = r.expansions;
  if (!over) return false;
  if (r.solved) {
    result_.verdict = Verdict::Proven;
    result_.par = static_cast<int>(r.moves.size());
    result_.solution = r.moves;
  } else {
    // A goal entry off the board ends the search at once, with nothing seen.
    result_.verdict = r.exhausted || r.expansions == 0 ? Verdict::Unsolvable : Verdict::OverBudget;
  }
  // Comes last because r may refer to data inside the search; the moves have been copied by now.
  search_.reset();
  return true;
}

double LevelProof::progress() const {
  if (done()) return 1;
  // A budget of zero reports 0 instead of dividing by it.
  return budget_ ? std::min(1.0, static_cast<double>(result_.expansions) / static_cast<double>(budget_)) : 0;
}

ProofResult prove_level(const Board& board, const GoalPattern& goal, std::uint64_t budget) {
  LevelProof proof(board, goal, budget);
  // The extra 1 keeps the slice above zero when the budget is zero.
  while (!proof.advance(budget + 1)) {
  }
  return proof.result();
}

std::string verdict_text(const ProofResult& r) {
  switch (r.verdict) {
    case Verdict::Checking: return "Checking...";
    case Verdict::Proven: return "Proven: par " + std::to_string(r.par);
    case Verdict::NoEmptyCell: return "The board needs an empty cell";
    case Verdict::NoGoal: return "Draw the goal first";
    case Verdict::TooFewBlocks:
      // The plural follows the needed count: "The goal needs 1 red block, the board has 0".
      return "The goal needs " + std::to_string(r.needed) + " " + std::string(colour_name(r.short_of)) +
             (r.needed == 1 ? " block" : " blocks") + ", the board has " + std::to_string(r.present);
    case Verdict::AlreadySolved: return "The board already shows the goal";
    case Verdict::Unsolvable: return "No slides reach the goal";
    case Verdict::OverBudget: return "Not proven within " + std::to_string(r.budget) + " boards";
  }
  // Reached only by a value outside the enumerators, since each of them has a case.
  return "";
}

}  // namespace zv
