#pragma once
// A run on the board model: the slides of one play, each with the frame it
// started in, held to the game's timing rules, and the goal test on the
// board they leave. The level screens play through it (puzzle/level_play.h)
// and the replay check proves runs with it (run_check.h), so the game and
// the leaderboard service never disagree. Standard library only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/board.h"

namespace zv {

// The game's timing rules, in frames of 1/60 s counted from the frame in
// which the level screen starts (frame 0); frames in which the game is held
// (paused) count for nothing.
inline constexpr int kFramesPerSecond = 60;
inline constexpr int kSlideFrames = 15;       // a block glides this long before it rests
inline constexpr int kGoalCheckFrames = 20;   // the goal test waits this long after a release or a key's slide
inline constexpr int kCompletionFrames = 15;  // a level ends its screen this long after it was won

struct Slide {
  std::int64_t frame = 0;
  Move move = Move::Left;
  bool operator==(const Slide&) const = default;
};

class BoardRun {
 public:
  BoardRun() = default;
  explicit BoardRun(Board start);

  const Board& start() const { return start_; }
  const Board& board() const { return board_; }
  const std::vector<Slide>& slides() const { return slides_; }

  // Why `move` cannot start in `frame`, or nothing when it can. Slides start
  // from frame 1 on, in order and one a frame at most (a finger presses one
  // block a frame, and keys do no more); a block must stand where the slide
  // comes from, and a block that slid starts again only once it rests.
  std::optional<std::string> refusal(Move move, std::int64_t frame) const;
  // Makes the slide; false (and nothing changes) when refusal() has a reason.
  bool slide(Move move, std::int64_t frame);
  // Back to the start with no slides, every block at rest: a restart.
  void restart();

  // The block on the cell rests in `frame`: a gliding block stands on no cell.
  bool resting(int col, int row, std::int64_t frame) const;
  // The goal entry of the cell holds in `frame`: a resting block of its colour covers it.
  bool covers(const GoalPattern& goal, int col, int row, std::int64_t frame) const;
  // The goal test in `frame`: every entry holds.
  bool solved(const GoalPattern& goal, std::int64_t frame) const;
  // The first frame in which a goal test can find the board solved: after
  // the last slide, once every block on the goal rests, and never before
  // frame 21 (a release or a key's slide in frame 1 at the soonest, and the
  // 20-frame wait). Meaningful when the board meets the goal.
  std::int64_t earliest_goal_test(const GoalPattern& goal) const;

 private:
  int cell(int col, int row) const { return row * board_.cols() + col; }

  Board start_, board_;
  std::vector<Slide> slides_;
  std::vector<std::int64_t> rests_from_;   // by cell: the frame from which its block rests
};

}  // namespace zv
