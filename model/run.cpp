/*
 * Plays slides on a board and keeps, by cell, the frame from which the block there stands still. A
 * slide is first judged by refusal(), then changes the board, the cell table and the slide list
 * together, so the three stay in step. The goal tests read the same table, so a gliding block does
 * not yet cover its goal cell, though the board already shows it there.
 */
#include "model/run.h"

#include <algorithm>

namespace zv {

BoardRun::BoardRun(Board start) : start_(std::move(start)) { restart(); }

void BoardRun::restart() {
  board_ = start_;
  slides_.clear();
  rests_from_.assign(static_cast<std::size_t>(std::max(0, board_.cols() * board_.rows())), 0);
}

std::optional<std::string> BoardRun::refusal(Move move, std::int64_t frame) const {
  // Frame 0 only builds the screen.
  if (frame < 1) return "starts in frame 0";
  if (!slides_.empty() && frame < slides_.back().frame) return "starts before the one before";
  if (!slides_.empty() && frame == slides_.back().frame) return "starts in the frame of the one before";
  const std::optional<Board> next = board_.apply(move);
  if (!next) return "no block can make it";
  // After the slide the empty cell is where the block came from.
  if (!resting(next->empty_col(), next->empty_row(), frame)) return "the block is still gliding";
  return std::nullopt;
}

bool BoardRun::slide(Move move, std::int64_t frame) {
  if (refusal(move, frame)) return false;
  // Read before the board changes: the cell that is empty now is where the block will land.
  const int to = cell(board_.empty_col(), board_.empty_row());
  board_ = *board_.apply(move);
  rests_from_[static_cast<std::size_t>(cell(board_.empty_col(), board_.empty_row()))] = 0;
  // A slide started in frame 10 gives 10 + 15 = 25: the block still glides in frame 24 and rests
  // in frame 25.
  rests_from_[static_cast<std::size_t>(to)] = frame + kSlideFrames;
  slides_.push_back({frame, move});
  return true;
}

bool BoardRun::resting(int col, int row, std::int64_t frame) const {
  if (col < 0 || row < 0 || col >= board_.cols() || row >= board_.rows()) return true;
  return frame >= rests_from_[static_cast<std::size_t>(cell(col, row))];
}

bool BoardRun::covers(const GoalPattern& goal, int col, int row, std::int64_t frame) const {
  if (col < 0 || row < 0 || col >= goal.cols || row >= goal.rows) return false;
  const std::optional<Colour>& want = goal.entries[static_cast<std::size_t>(row * goal.cols + col)];
  return want && colour_in(board_.at(col, row)) == want && resting(col, row, frame);
}

bool BoardRun::solved(const GoalPattern& goal, std::int64_t frame) const {
  for (int r = 0; r < goal.rows; ++r)
    for (int c = 0; c < goal.cols; ++c)
      if (goal.entries[static_cast<std::size_t>(r * goal.cols + c)] && !covers(goal, c, r, frame)) return false;
  return true;
}

std::int64_t BoardRun::earliest_goal_test(const GoalPattern& goal) const {
  // With the last slide in frame 40 the result is 55 when its block landed on a goal cell, or 41
  // when it landed elsewhere and the goal blocks rest by then.
  std::int64_t earliest = kGoalCheckFrames + 1;
  if (!slides_.empty()) earliest = std::max(earliest, slides_.back().frame + 1);
  for (int r = 0; r < std::min(goal.rows, board_.rows()); ++r)
    for (int c = 0; c < std::min(goal.cols, board_.cols()); ++c)
      if (goal.entries[static_cast<std::size_t>(r * goal.cols + c)])
        earliest = std::max(earliest, rests_from_[static_cast<std::size_t>(cell(c, r))]);
  return earliest;
}

}  // namespace zv
