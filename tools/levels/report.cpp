/*
 * Renders the levels as two Markdown tables in one string: a row per level, then a row per group
 * of five. Small helpers format the cell texts, and the group rows take their medians from
 * group_median and group_detour_median, which callers can also use directly. Groups are picked by
 * level number, not by position in the vector. The table calls detour() for a level twice, once
 * for its row and once for its group, and each call computes the bound afresh.
 */
#include "tools/levels/report.h"

#include <algorithm>
#include <cstdio>

#include "model/generator.h"
#include "tools/levels/maker.h"

namespace zv::levels {

namespace {

// Prints the counts in the order of Colour's values, zeros included, so that they line up with the
// fixed "B Y R P G" headings; a change to that order needs a change to the headings.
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

// The goal picture for a Markdown table cell: one line per row, the goal's
// letters, a dot for a board cell without an entry, a blank off the board.
std::string picture_cell(const LevelFile& level) {
  // Rows are joined with HTML breaks because a Markdown table row must stay on one line of text.
  std::string out = (level.picture.empty() ? std::string("(worked example)") : level.picture) + "<br><code>";
  for (int r = 0; r < level.goal.rows; ++r) {
    if (r) out += "<br>";
    for (int c = 0; c < level.goal.cols; ++c) {
      const char goal = level.goal.at(c, r);
      if (goal != kNoCellLetter)
        out += goal;
      else
        out += level.board.at(c, r) == kNoCellLetter ? "&nbsp;" : "&middot;";
    }
  }
  return out + "</code>";
}

// Takes a copy, so sorting leaves the caller's list alone. An even count averages the middle two,
// and dividing by 2.0 keeps the half: 20 and 23 give 21.5. An empty list gives 0.
double median(std::vector<int> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

// %g drops trailing zeros, so a median of 21.0 prints as 21 and 21.5 stays 21.5.
std::string number_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

double group_median(const std::vector<LevelFile>& levels, int first) {
  std::vector<int> lengths;
  for (const LevelFile& level : levels)
    if (level.number >= first && level.number < first + 5) lengths.push_back(static_cast<int>(level.solution.size()));
  return median(lengths);
}

double group_detour_median(const std::vector<LevelFile>& levels, int first) {
  std::vector<int> detours;
  for (const LevelFile& level : levels)
    if (level.number >= first && level.number < first + 5) detours.push_back(detour(level));
  return median(detours);
}

std::string levels_table(const std::vector<LevelFile>& levels) {
  std::string out =
      "| Level | Picture | Board | Blocks B Y R P G | Goal B Y R P G | Entries | Solution | Detour | Proven | Seed |\n"
      "|---:|---|---|---|---|---:|---:|---:|---|---:|\n";
  for (const LevelFile& level : levels) {
    const std::vector<PlacedColour> goal = level_goal(level);
    const std::string proven = level.optimal ? "optimal" : "lower bound " + std::to_string(level.lower_bound);
    // A level without a seed is shown as hand-made; a stored seed of 0 still prints as 0.
    out += "| " + std::to_string(level.number) + " | " + picture_cell(level) + " | " + board_text(level) + " | " +
           counts_text(level_blocks(level)) + " | " + counts_text(goal) + " | " + std::to_string(goal.size()) + " | " +
           std::to_string(level.solution.size()) + " | " + std::to_string(detour(level)) + " | " + proven + " | " +
           (level.seed ? std::to_string(*level.seed) : std::string("hand-made")) + " |\n";
  }
  out += "\n| Group | Levels | Median solution length | Shortest | Median detour |\n|---:|---|---:|---:|---:|\n";
  // Nine groups, starting at levels 1, 6 and so on up to 41; (first + 4) / 5 turns 6 into group 2.
  for (int first = 1; first <= 41; first += 5) {
    std::size_t shortest = 1000;
    for (const LevelFile& level : levels)
      if (level.number >= first && level.number < first + 5) shortest = std::min(shortest, level.solution.size());
    out += "| " + std::to_string((first + 4) / 5) + " | " + std::to_string(first) + "-" + std::to_string(first + 4) +
           " | " + number_text(group_median(levels, first)) + " | " + std::to_string(shortest) + " | " +
           number_text(group_detour_median(levels, first)) + " |\n";
  }
  return out;
}

}  // namespace zv::levels
