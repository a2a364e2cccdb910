#include "tools/levels/report.h"

#include <algorithm>
#include <cstdio>

#include "model/generator.h"

namespace zv::levels {

namespace {

std::string counts_text(const std::vector<PlacedColour>& placed) {
  int counts[kColourCount] = {};
  for (const PlacedColour& p : placed) ++counts[static_cast<int>(p.colour)];
  std::string out;
  for (int k = 0; k < kColourCount; ++k) out += (k ? " " : "") + std::to_string(counts[k]);
  return out;
}

std::string board_text(const LevelFile& level) {
  ParamsParse p = parse_params(level.params);
  const std::string kind = p.params ? p.params->shape.kind : "rect";
  return std::to_string(level.board.cols) + "x" + std::to_string(level.board.rows) + " " + kind + ", " +
         std::to_string(level_blocks(level).size() + 1) + " cells";
}

}  // namespace

double group_median(const std::vector<LevelFile>& levels, int first) {
  std::vector<std::size_t> lengths;
  for (const LevelFile& level : levels)
    if (level.number >= first && level.number < first + 5) lengths.push_back(level.solution.size());
  if (lengths.empty()) return 0;
  std::sort(lengths.begin(), lengths.end());
  const std::size_t mid = lengths.size() / 2;
  return lengths.size() % 2 ? static_cast<double>(lengths[mid]) : (lengths[mid - 1] + lengths[mid]) / 2.0;
}

std::string levels_table(const std::vector<LevelFile>& levels) {
  std::string out =
      "| Level | Board | Blocks B Y R P G | Goal B Y R P G | Entries | Solution | Proven | Seed |\n"
      "|---:|---|---|---|---:|---:|---|---:|\n";
  for (const LevelFile& level : levels) {
    const std::vector<PlacedColour> goal = level_goal(level);
    const std::string proven = level.optimal ? "optimal" : "lower bound " + std::to_string(level.lower_bound);
    out += "| " + std::to_string(level.number) + " | " + board_text(level) + " | " + counts_text(level_blocks(level)) +
           " | " + counts_text(goal) + " | " + std::to_string(goal.size()) + " | " +
           std::to_string(level.solution.size()) + " | " + proven + " | " +
           (level.seed ? std::to_string(*level.seed) : std::string("hand-made")) + " |\n";
  }
  out += "\n| Group | Levels | Median solution length |\n|---:|---|---:|\n";
  for (int first = 1; first <= 41; first += 5) {
    char median[32];
    std::snprintf(median, sizeof median, "%g", group_median(levels, first));
    out += "| " + std::to_string((first + 4) / 5) + " | " + std::to_string(first) + "-" + std::to_string(first + 4) +
           " | " + median + " |\n";
  }
  return out;
}

}  // namespace zv::levels
