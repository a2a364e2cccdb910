#include "tools/levels/maker.h"

#include "model/generator.h"

namespace zv::levels {

namespace {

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
  const int cells = static_cast<int>(level_blocks(file).size()) + 1;
  return "Level " + std::to_string(file.number) + ": " + std::to_string(entries) + " goal entries (" + colours +
         ") on " + shape_words(file.params, cells, file.board.cols, file.board.rows) + ".";
}

MadeLevel make_level(int number, std::uint64_t seed, const std::string& params_text, SolveLimits limits) {
  MadeLevel out;
  ParamsParse params = parse_params(params_text);
  if (!params.params) {
    out.error = params.error;
    return out;
  }
  GenerateResult made = generate(*params.params, seed);
  if (!made.level) {
    out.error = made.error;
    return out;
  }
  const Generated& g = *made.level;
  if (params.params->budget_millions) limits.max_expansions = params.params->budget_millions * 1'000'000;
  out.result = solve(g.board, g.goal, limits, g.unscramble);
  if (!out.result.solved) {
    out.error = "no solution found";
    return out;
  }

  LevelFile& file = out.file;
  file.number = number;
  file.origin_x = g.origin_x;
  file.origin_y = g.origin_y;
  file.seed = seed;
  file.params = params_text;
  file.solution = out.result.moves;
  file.optimal = out.result.optimal;
  file.lower_bound = file.optimal ? static_cast<int>(file.solution.size()) : out.result.lower_bound;
  file.board = g.board.to_grid();
  file.goal = LetterGrid{g.goal.cols, g.goal.rows, {}};
  for (const auto& e : g.goal.entries) file.goal.letters += e ? colour_letter(*e) : kNoCellLetter;
  file.heading = {describe_level(file), "Board on the left, goal on the right.",
                  "Made by zorvanta-levels (" + std::string(method_name(out.result.method)) + "); scripts/make-levels remakes it."};
  return out;
}

}  // namespace zv::levels
