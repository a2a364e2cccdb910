#pragma once
// Runs of the puzzle of the day that the service accepts, for the tests that
// store daily results through the service (daily_test.cpp, ops_test.cpp).

#include <cstdint>
#include <string>
#include <vector>

#include "model/daily.h"
#include "model/run_check.h"

namespace zv::server::testing {

struct PlayedRun {
  std::string run;
  std::int64_t frames;
};

inline PlayedRun as_run(const std::vector<daily::Slide>& slides, std::int64_t frames) {
  return {daily::format_run(slides), frames};
}

// The day's par solution, each slide once the block before rests, `wait`
// frames before the first; `detours` adds there-and-back pairs of slides.
inline PlayedRun play(const std::string& date, std::int64_t wait = 30, int detours = 0) {
  const daily::Puzzle p = daily::make_puzzle(*daily::parse_date(date));
  std::string moves = p.solution;
  // After the first slide, sliding that block back and forth again is always possible.
  for (int i = 0; i < detours; ++i)
    moves.insert(1, std::string(1, move_letter(opposite(*move_from_letter(moves[0])))) + moves[0]);
  std::vector<daily::Slide> slides;
  for (std::size_t i = 0; i < moves.size(); ++i)
    slides.push_back({wait + static_cast<std::int64_t>(i) * daily::kSlideFrames, *move_from_letter(moves[i])});
  return {daily::format_run(slides), daily::goal_test_after(slides.back().frame)};
}

}  // namespace zv::server::testing
