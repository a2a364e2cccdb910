#pragma once
// Replays a run of the puzzle of the day on the board model with the game's
// timing rules (model/run.h) and says what it proves: every slide with the
// frame of the level screen it started in, and the frame in which the goal
// test found the board solved. The game records runs in this form; the
// leaderboard service accepts a daily result only when its run proves it.
// Standard library only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/board.h"
#include "model/run.h"

namespace zv::daily {

// The game's timing rules and its slides, as the service names them.
using zv::kFramesPerSecond;
using zv::kGoalCheckFrames;
using zv::kSlideFrames;
using zv::Slide;

inline constexpr std::size_t kMaxRunSlides = 1000;
inline constexpr std::int64_t kMaxRunFrames = 60LL * 60 * 60 * 24;   // a day of play

// A run on the wire: for each slide the frames since the previous slide's
// start (the first: since frame 0) and its letter, e.g. "31L16U40R".
std::string format_run(const std::vector<Slide>& slides);
std::optional<std::vector<Slide>> parse_run(std::string_view text);

struct RunResult {
  bool proven = false;
  std::string refusal;         // why not, when not proven
  int moves = 0;
  std::int64_t frames = 0;     // the frame of the goal test that solved it
  std::int64_t seconds = 0;    // the level timer's whole seconds at that moment
};

// The frame of the goal test that a release or a key's slide in `frame`
// starts: a run that solves the board with its last slide there is proven
// in that frame.
std::int64_t goal_test_after(std::int64_t frame);

// Whole seconds the level timer shows when the goal test runs in `frame`:
// its tick of that frame comes after the test.
std::int64_t seconds_at(std::int64_t frame);

// The run replayed through zv::BoardRun, its goal test asked in `finish_frame`.
RunResult check_run(const Board& start, const GoalPattern& goal, const std::vector<Slide>& slides,
                    std::int64_t finish_frame);

}  // namespace zv::daily
