#pragma once
// The check of a level made on a device: can its board reach its goal, and
// in how few slides at the fewest? The answer is proven within a fixed
// number of expanded boards, the same on every machine, and the search can
// be advanced a slice at a time so that the game runs it beside its frames.
// The editor's "Check", the reading of a shared code (its par must hold) and
// the level tool's codes all ask it. Standard library only.

#include <cstdint>
#include <optional>
#include <string>

#include "model/board.h"
#include "model/solver.h"

namespace zv {

// Every one of the 45 levels proves within this (level 44 takes 898,603).
inline constexpr std::uint64_t kProofExpansions = 1'000'000;
// Boards the game's check expands in one frame: its slowest slice stays far
// inside a frame on the desktop and in the browser (bench/proof_bench.cpp).
inline constexpr std::uint64_t kProofSlice = 500;

enum class Verdict {
  Checking,       // not done yet
  Proven,         // par and an optimal solution
  NoEmptyCell,
  NoGoal,         // the goal has no entry
  TooFewBlocks,   // the goal needs more blocks of a colour than the board has
  AlreadySolved,  // the board meets the goal before any slide
  Unsolvable,     // every board the slides reach was seen: none meets the goal
  OverBudget,     // neither proven nor disproven within the budget
};

struct ProofResult {
  Verdict verdict = Verdict::Checking;
  int par = 0;                  // Proven: the fewest slides
  std::string solution;         // Proven: slides (L R U D) of that length
  Colour short_of = Colour::Blue;   // TooFewBlocks: the colour
  int needed = 0, present = 0;      // TooFewBlocks: entries and blocks of it
  std::uint64_t expansions = 0;
  std::uint64_t budget = kProofExpansions;
};

class LevelProof {
 public:
  LevelProof(const Board& board, const GoalPattern& goal, std::uint64_t budget = kProofExpansions);

  // Expands at most `slice` more boards; true once the verdict is in.
  bool advance(std::uint64_t slice);
  bool done() const { return result_.verdict != Verdict::Checking; }
  const ProofResult& result() const { return result_; }
  // How far the search has come against its budget, 0 … 1.
  double progress() const;

 private:
  std::uint64_t budget_;
  std::optional<levels::Search> search_;
  ProofResult result_;
};

// The whole check at once (the level tool; tests).
ProofResult prove_level(const Board& board, const GoalPattern& goal, std::uint64_t budget = kProofExpansions);

// What the maker is told: "Proven: par 12", "The goal needs 3 red blocks, the board has 2", …
std::string verdict_text(const ProofResult& result);

}  // namespace zv
