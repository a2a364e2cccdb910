/*
 * Builds one level from a parameter text and a seed. make_level generates a layout for each start,
 * solves it, ranks the proven starts with better_start and copies the winner's boards, moves and
 * proof into a LevelFile; describe_level then words the heading from that file. The detour used
 * for ranking and the public detour() both go through detour_of, so they measure alike. Failures
 * come back as text in MadeLevel::error, with the file left unfilled.
 */
#include "tools/levels/maker.h"

#include <optional>

#include "model/generator.h"
#include "model/packed.h"

namespace zv::levels {

namespace {

// Falls back to "rect" when the parameters do not parse, so such a level is described as a plain
// board. Rectangles leave out the cell count because the frame already gives it; an L of 12 cells
// reads "an L-shaped board of 12 cells in a 4x5 frame".
std::string shape_words(const std::string& params, int cells, int cols, int rows) {
  ParamsParse p = parse_params(params);
  const std::string kind = p.params ? p.params->shape.kind : "rect";
  const std::string size = std::to_string(cols) + "x" + std::to_string(rows);
  if (kind == "rect") return "a " + size + " board";
  const std::string count = " board of " + std::to_string(cells) + " cells in a " + size + " frame";
  if (kind == "L" || kind == "T" || kind == "U") return std::string(kind == "L" ? "an " : "a ") + kind + "-shaped" + count;
  if (kind == "plus") return "a cross-shaped" + count;
  if (kind == "ring") return "a ring-shaped" + count;
  if (kind == "holes") return "a" + count + " with holes";
  return "a" + count;
}

}  // namespace

std::string describe_level(const LevelFile& file) {
  int counts[kColourCount] = {};
  for (const PlacedColour& e : level_goal(file)) ++counts[static_cast<int>(e.colour)];
  std::string colours;
  int entries = 0;
  for (int k = 0; k < kColourCount; ++k) {
    entries += counts[k];
    if (counts[k] == 0) continue;
    if (!colours.empty()) colours += ", ";
    colours += std::to_string(counts[k]) + " " + std::string(colour_name(static_cast<Colour>(k)));
  }
  // The blocks fill every cell but the empty one, hence the added 1: 15 blocks make a board of 16
  // cells.
  const int cells = static_cast<int>(level_blocks(file).size()) + 1;
  const std::string picture = file.picture.empty() ? "" : " (" + file.picture + ")";
  return "Level " + std::to_string(file.number) + picture + ": " + std::to_string(entries) + " goal entries (" + colours +
         ") on " + shape_words(file.params, cells, file.board.cols, file.board.rows) + ".";
}

namespace {

// The start's own measure of difficulty: the slides beyond each goal block's
// shortest trip home (the assignment bound over paths inside the board).
int detour_of(const Board& board, const GoalPattern& goal, std::size_t length) {
  const PackedPuzzle puzzle(board, goal, Bound::Assignment);
  // A solution of 20 slides with a bound of 16 at the start has a detour of 4.
  return static_cast<int>(length) - puzzle.heuristic(puzzle.start());
}

// Starts whose optimum lies in shortest..longest fit; among them the longest
// detour wins, then the longer optimum. Without shortest, the longest optimum
// up to the cap wins, then the longer detour. When no start fits: the longest
// below the range, else the shortest above it. Last, the cheaper proof, then
// the first start.
struct StartRank {
  int length = 0;
  int detour = 0;
  std::uint64_t expansions = 0;
};
// Tells whether a is strictly better, so two equal starts give false and the one already kept
// stays. A longest of 0 means no cap. With a range of 20 to 30, lengths 18 and 31 both miss it and
// 18 wins for lying below; 18 also beats 15, and 31 beats 33.
bool better_start(const StartRank& a, const StartRank& b, int shortest, int longest) {
  auto fits = [&](const StartRank& x) { return (!longest || x.length <= longest) && x.length >= shortest; };
  if (fits(a) != fits(b)) return fits(a);
  if (fits(a)) {
    const bool by_detour = shortest > 0;
    const int first_a = by_detour ? a.detour : a.length, first_b = by_detour ? b.detour : b.length;
    const int second_a = by_detour ? a.length : a.detour, second_b = by_detour ? b.length : b.detour;
    if (first_a != first_b) return first_a > first_b;
    if (second_a != second_b) return second_a > second_b;
  } else if (a.length != b.length) {
    const bool below_a = a.length < shortest, below_b = b.length < shortest;
    if (below_a != below_b) return below_a;
    return below_a ? a.length > b.length : a.length < b.length;
  }
  return a.expansions < b.expansions;
}

}  // namespace

int detour(const LevelFile& file) {
  return detour_of(Board::from_grid(file.board), GoalPattern::from_grid(file.goal), file.solution.size());
}

MadeLevel make_level(int number, std::uint64_t seed, const std::string& params_text, SolveLimits limits) {
  MadeLevel out;
  ParamsParse params = parse_params(params_text);
  if (!params.params) {
    out.error = params.error;
    return out;
  }
  const LevelParams& p = *params.params;
  // An explicit budget replaces the caller's limit whatever the number of starts. Without one,
  // several starts get kStartBudget each, and a single start keeps the limit the caller passed.
  if (p.budget_millions)
    limits.max_expansions = p.budget_millions * 1'000'000;
  else if (p.starts > 1)
    limits.max_expansions = kStartBudget;
  // Each start is a fresh layout and walk, and each is proven by A*.
  std::optional<Generated> chosen;
  int chosen_start = 0;
  StartRank chosen_rank;
  for (int k = 0; k < p.starts; ++k) {
    // Start k uses seed + k, so seed 40 with 12 starts runs through seeds 40 to 51. A start that
    // cannot be generated ends the whole call, while one that is merely not proven is skipped.
    GenerateResult made = generate(p, seed + static_cast<std::uint64_t>(k));
    if (!made.level) {
      out.error = made.error;
      return out;
    }
    SolveResult r = p.starts == 1 ? solve(made.level->board, made.level->goal, limits, made.level->unscramble)
                                  : SolveResult{};
    if (p.starts > 1) {
      const SearchResult exact = search(made.level->board, made.level->goal, 1, 1, limits);
      if (!exact.solved) continue;
      r.solved = r.optimal = true;
      r.moves = exact.moves;
      r.lower_bound = static_cast<int>(exact.moves.size());
      r.method = Method::AStar;
      r.expansions = exact.expansions;
      const StartRank rank{static_cast<int>(r.moves.size()), detour_of(made.level->board, made.level->goal, r.moves.size()),
                           r.expansions};
      // A losing start must leave chosen, chosen_start and out.result untouched, since the three
      // have to describe the same start.
      if (chosen && !better_start(rank, chosen_rank, p.shortest, p.longest)) continue;
      chosen_rank = rank;
    }
    if (!r.solved) continue;
    chosen = std::move(*made.level);
    chosen_start = k;
    out.result = std::move(r);
  }
  if (!chosen) {
    out.error = p.starts > 1 ? "no start proven within the budget" : "no solution found";
    return out;
  }
  const Generated& g = *chosen;

  LevelFile& file = out.file;
  file.number = number;
  file.picture = p.picture;
  file.origin_x = g.origin_x;
  file.origin_y = g.origin_y;
  file.seed = seed;
  file.params = params_text;
  file.solution = out.result.moves;
  file.optimal = out.result.optimal;
  // A proven optimum is its own lower bound; otherwise the solver's bound is kept.
  file.lower_bound = file.optimal ? static_cast<int>(file.solution.size()) : out.result.lower_bound;
  file.board = g.board.to_grid();
  file.goal = LetterGrid{g.goal.cols, g.goal.rows, {}};
  for (const auto& e : g.goal.entries) file.goal.letters += e ? colour_letter(*e) : kNoCellLetter;
  std::string how = method_name(out.result.method);
  if (p.starts > 1) how += ", start " + std::to_string(chosen_start + 1) + " of " + std::to_string(p.starts);
  // describe_level reads the number, picture, parameters, board and goal from file, so the heading
  // has to come after those are set.
  file.heading = {describe_level(file), "Board on the left, goal on the right.",
                  "Made by zorvanta-levels (" + how + "); scripts/make-levels remakes it."};
  return out;
}

}  // namespace zv::levels
