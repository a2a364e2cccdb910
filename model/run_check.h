#pragma once
// Replays a run of the puzzle of the day on the board model with the game's
// timing rules and says what it proves: every slide with the frame of the
// level screen it started in, and the frame in which the goal test found the
// board solved. The game records runs in this form; the leaderboard service
// accepts a daily result only when its run proves it. Standard library only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/board.h"

namespace zv::daily {

// The game's timing rules (frames of 1/60 s, counted from the frame in
// which the level screen starts, frame 0): slides start from frame 1 on, in
// order (the pointer starts one a frame, keys may start several), and a
// block that slid starts again only once it rests.
inline constexpr int kSlideFrames = 15;      // a block glides this long before it rests
inline constexpr int kGoalCheckFrames = 20;  // the goal test waits this long after a release
inline constexpr int kFramesPerSecond = 60;
inline constexpr std::size_t kMaxRunSlides = 1000;
inline constexpr std::int64_t kMaxRunFrames = 60LL * 60 * 60 * 24;   // a day of play

struct Slide {
  std::int64_t frame = 0;
  Move move = Move::Left;
  bool operator==(const Slide&) const = default;
};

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

// The earliest frame in which the goal test can find the board solved after
// a last slide started in frame `last`: a slide by key starts the 20-frame
// wait itself (a pointer's release comes a frame later at the soonest).
std::int64_t earliest_finish(std::int64_t last_slide_frame);

// Whole seconds the level timer shows when the goal test runs in `frame`:
// its tick of that frame comes after the test.
std::int64_t seconds_at(std::int64_t frame);

RunResult check_run(const Board& start, const GoalPattern& goal, const std::vector<Slide>& slides,
                    std::int64_t finish_frame);

}  // namespace zv::daily
