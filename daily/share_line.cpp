/*
 * Builds the text of a shared result from values its caller has worked out. goal_picture asks
 * `met` about each goal cell, so it needs no board.
 */
#include "daily/share_line.h"

#include "game/text.h"
#include "model/run_check.h"

namespace zv {

std::string goal_picture(const GoalPattern& goal, const std::function<bool(int col, int row)>& met) {
  std::string out;
  for (int r = 0; r < goal.rows; ++r) {
    std::string row;
    for (int c = 0; c < goal.cols; ++c)
      if (goal.entries[static_cast<std::size_t>(r * goal.cols + c)]) row += met(c, r) ? kMetCell : kUnmetCell;
    // A row without goal cells adds nothing, not even a space, so spaces never double.
    if (row.empty()) continue;
    if (!out.empty()) out += ' ';
    out += row;
  }
  return out;
}

std::string share_line(const SharedResult& r) {
  std::string stars;
  // Three marks whatever the score: 2 stars give ★★☆.
  for (int i = 0; i < 3; ++i) stars += i < r.stars ? kStarEarned : kStarMissed;
  return "Zorvanta " + daily::format_date(r.date) + ": " + std::to_string(r.moves) + (r.moves == 1 ? " move" : " moves") +
         ", par " + std::to_string(r.par) + ", " + String_Timer(static_cast<double>(daily::seconds_at(r.frames))) +
         ", " + stars + ", streak " + std::to_string(r.streak) + ", " + r.picture;
}

}  // namespace zv
